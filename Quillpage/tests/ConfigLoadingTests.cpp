// Configuration objects loaded from files on disk, and the page's choice of a site folder's file
// asked of the disk.
#include "ConfigLoading.h"
#include "ImportFileDialog.h"

#include <Framework/Handles.h>
#include <RewriteConfig/Htaccess.h>
#include <RewriteConfig/QuillonConfig.h>
#include <TestSupport/HeldFile.h>
#include <TestSupport/SiteFiles.h>
#include <TestSupport/TestFiles.h>

#include <gtest/gtest.h>

using namespace Orvane;
using namespace Orvane::Quillon;
using TestSupport::SiteFiles;

namespace {

// Engine on and two rules: the load tests expect rewriteEngine 1 and two rules from it.
const char kTwoRules[] = "RewriteEngine On\nRewriteRule ^a$ /b\nRewriteRule ^c$ /d\n";

class LoadingTest : public ::testing::Test {
protected:
    // Ends with a backslash so that a name joins straight on.
    std::wstring Folder() const { return files_.Base() + L"\\"; }
    std::wstring Write(const std::wstring& name, const std::string& bytes) const
    {
        // EXPECT, not ASSERT: gtest's fatal assertions need a void function, so a failed write is
        // reported and the path is still returned.
        EXPECT_TRUE(TestSupport::WriteWholeFile(Folder() + name, bytes));
        return Folder() + name;
    }

    SiteFiles files_{L"quillpage-loading"};
};

TEST_F(LoadingTest, LoadFromFileParsesTheFileNamedAtConstruction)
{
    // The NUL case gives its string an explicit length so the bytes after the NUL reach the file;
    // only the rule before the NUL should load.
    const struct {
        const char* what;
        std::string bytes;
        unsigned char engine;
        size_t rules;
    } cases[] = {
        {"two rules", kTwoRules, 1, 2},
        {"a NUL byte ends the text", std::string("RewriteEngine On\nRewriteRule ^a$ /b\n\0RewriteRule ^c$ /d\n", 54),
         1, 1},
        {"parse errors are dropped", "RewriteEngine On\nNoSuchDirective x\nRewriteRule ^a$ /b\n", 1, 1},
        {"engine off in the file", "RewriteEngine Off\n", 0, 0},
    };
    for (const auto& c : cases) {
        // The same name each round: every case overwrites the file with its own bytes.
        const std::wstring path = Write(L"site.conf", c.bytes);
        // The path is given at construction; LoadFromFile reads that path.
        Htaccess config(path);
        EXPECT_EQ(config.LoadFromFile(), FileReadResult::Read) << c.what;
        EXPECT_EQ(config.rewriteEngine, c.engine) << c.what;
        EXPECT_EQ(config.rules.size(), c.rules) << c.what;
    }
}

// The load reads as the page reads: a file another program writes, sharing it, is loaded; one that
// no reader gets into is Unreadable, not Missing, and like a missing one keeps the defaults.
TEST_F(LoadingTest, LoadTellsAMissingFileFromOneThatCannotBeRead)
{
    ASSERT_TRUE(files_.Folders({L"a folder"}));
    const struct {
        const char* what;
        bool exists;
        DWORD holderShare;  // of a writer holding the file, when it exists
        FileReadResult result;
    } cases[] = {
        {"missing", false, 0, FileReadResult::Missing},
        {"held by a writer that shares it", true, FILE_SHARE_READ | FILE_SHARE_WRITE, FileReadResult::Read},
        {"held by a writer that shares it with nobody", true, 0, FileReadResult::Unreadable},
    };
    for (const auto& c : cases) {
        // The missing case names a file that is never written, inside the fixture's folder.
        const std::wstring path = c.exists ? Write(L"busy.conf", kTwoRules) : Folder() + L"missing.conf";
        // Declared inside the loop, so each holder closes before the next case rewrites busy.conf.
        Framework::ScopedFile writer;
        if (c.exists) {
            writer = TestSupport::HoldFile(path, GENERIC_WRITE, c.holderShare);
            ASSERT_TRUE(writer) << c.what;
        }
        QuillonConfig config(path);
        // Never loaded, so it carries the defaults that the failed loads must leave untouched.
        const QuillonConfig defaults(path);
        EXPECT_EQ(config.LoadFromFile(), c.result) << c.what;
        if (c.result == FileReadResult::Read) {
            EXPECT_EQ(config.rewriteEngine, 1) << c.what;
            EXPECT_EQ(config.rules.size(), 2u) << c.what;
            // A read file holds the file's values, so the default checks below would fail for it.
            continue;
        }
        EXPECT_EQ(config.rewriteEngine, 0) << c.what;
        EXPECT_TRUE(config.rules.empty()) << c.what;
        EXPECT_EQ(config.repeatLimit, defaults.repeatLimit) << c.what;
        EXPECT_EQ(config.accessFileNames, defaults.accessFileNames) << c.what;
        EXPECT_EQ(config.fileName, path) << c.what;
    }
    // A folder's path is Unreadable, not Missing.
    Htaccess folder(Folder() + L"a folder");
    EXPECT_EQ(folder.LoadFromFile(), FileReadResult::Unreadable);
}

// A site's file as the page chooses it on disk: a folder named like an access file is no file.
TEST_F(LoadingTest, SiteFileIsTheFirstNameThatIsAFileOnDisk)
{
    // Names in files are written as files and names in folders are made as directories, each
    // inside the case's own folder; chosen is a name there.
    const struct {
        const char* what;
        std::vector<std::wstring> names;
        std::vector<std::wstring> files;
        std::vector<const wchar_t*> folders;
        std::wstring chosen;
    } cases[] = {
        {"a folder named like the file", {L".htaccess"}, {}, {L".htaccess"}, L".htaccess"},
        {"the folder is skipped for the next name", {L"httpd.ini", L"site.ini"}, {L"site.ini"}, {L"httpd.ini"},
         L"site.ini"},
        {"only the second exists", {L"first.ini", L"second.ini"}, {L"second.ini"}, {}, L"second.ini"},
        {"both exist: list order", {L"second.ini", L"first.ini"}, {L"first.ini", L"second.ini"}, {}, L"second.ini"},
        {"none exists: the first name", {L"one.ini", L"two.ini"}, {}, {}, L"one.ini"},
        {"no names: the default name", {}, {L".htaccess"}, {}, L".htaccess"},
    };
    int round = 0;
    for (const auto& c : cases) {
        // The round number gives each case a base of its own, so no case sees another's files.
        SiteFiles site{L"quillpage-access-" + std::to_wstring(round++)};
        const std::wstring folder = site.Base() + L"\\";
        for (const std::wstring& name : c.files)
            ASSERT_TRUE(TestSupport::WriteWholeFile(folder + name, kTwoRules));
        for (const wchar_t* name : c.folders)
            ASSERT_TRUE(::CreateDirectoryW((folder + name).c_str(), nullptr));
        ShownFileSource source;
        source.siteFolder = folder;
        source.accessFileNames = c.names;
        // Expected as folder plus name: the choice is a full path.
        EXPECT_EQ(ChooseShownFileOnDisk(source), folder + c.chosen) << c.what;
    }
}

TEST_F(LoadingTest, SiteFileNamesComeFromTheLoadedServerFile)
{
    // a.ini is listed first but never written, so b.ini, the second name and the only file, is
    // chosen.
    const std::wstring server = Write(L"httpd.conf", "AccessFileName a.ini b.ini\n");
    Write(L"b.ini", kTwoRules);
    QuillpageConfig config(server);
    ASSERT_EQ(config.LoadFromFile(), FileReadResult::Read);
    ShownFileSource source;
    source.siteFolder = Folder();
    // The list goes over as loaded, in the server file's order.
    source.accessFileNames = config.accessFileNames;
    EXPECT_EQ(ChooseShownFileOnDisk(source), Folder() + L"b.ini");
}

}

namespace {

TEST(ImportFileDialog, AnOpenDialogForIniFilesStartingAtHttpdIni)
{
    CImportFileDialog dialog;
    const OPENFILENAMEW& ofn = dialog.Structure();
    EXPECT_EQ(ofn.lStructSize, static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400W));
    EXPECT_EQ(ofn.Flags, 0x880020u);
    EXPECT_EQ(ofn.hwndOwner, nullptr);
    // The file buffer starts with the name the dialog offers.
    EXPECT_EQ(std::wstring(ofn.lpstrFile), L"httpd.ini");
    EXPECT_EQ(ofn.nMaxFile, 260u);
    EXPECT_EQ(ofn.nMaxFileTitle, 256u);
    EXPECT_EQ(std::wstring(ofn.lpstrDefExt), L"ini");
    // The explicit length keeps the embedded NULs: the filter is display text and pattern, each
    // ending in NUL, closed by an empty string.
    const std::wstring filter(L"Ini files \0*.ini\0\0", 18);
    // Reading lpstrFilter with the same length compares past its first NUL, where a plain wstring
    // would stop.
    EXPECT_EQ(std::wstring(ofn.lpstrFilter, filter.size()), filter);
}

}
