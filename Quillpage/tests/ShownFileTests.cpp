// The site page's choice of the file it shows and of the folders it watches, on a made-up disk.
#include <core/ShownFile.h>

#include <gtest/gtest.h>

#include <set>

using namespace Orvane::Quillon;

namespace {

// Every source shares this server file; a server-level choice returns it, and its folder
// "C:\Quillon\" is the one watched at server level.
const std::wstring kServerFile = L"C:\\Quillon\\httpd.conf";
// The trailing backslash lets the cases build expected paths by plain concatenation: kSite +
// L".htaccess" is "C:\sites\one\.htaccess".
const std::wstring kSite = L"C:\\sites\\one\\";

// Builds a site's source whose names are the candidate file names, tried in list order;
// ServerLevel sets serverLevel on top of this.
ShownFileSource Site(std::wstring folder, std::vector<std::wstring> names)
{
    ShownFileSource source;
    source.serverFile = kServerFile;
    source.siteFolder = std::move(folder);
    source.accessFileNames = std::move(names);
    return source;
}

ShownFileSource ServerLevel()
{
    ShownFileSource source = Site(std::wstring(), {L".htaccess"});
    source.serverLevel = true;
    return source;
}

TEST(ShownFile, ChoiceByTheNodeTheSiteFolderAndTheFilesThere)
{
    // Each case's files set is the made-up disk: the callback below calls a path a file only when
    // the set holds it exactly.
    const struct {
        const char* what;
        ShownFileSource source;
        std::set<std::wstring> files;
        std::wstring shown;
        bool needsServerFile;
    } cases[] = {
        {"server level: the server file, also when it is missing", ServerLevel(), {}, kServerFile, false},
        {"server level with a site folder given", [] {
             // Starts from ServerLevel and adds a site folder that holds .htaccess, to show that
             // the server level still picks kServerFile.
             ShownFileSource source = ServerLevel();
             source.siteFolder = kSite;
             return source;
         }(), {kSite + L".htaccess"}, kServerFile, false},
        {"a site: the first name that is a file", Site(kSite, {L".config", L".htaccess"}), {kSite + L".htaccess"},
         kSite + L".htaccess", true},
        {"a site: both are files, list order", Site(kSite, {L".config", L".htaccess"}),
         {kSite + L".config", kSite + L".htaccess"}, kSite + L".config", true},
        {"a site without its file: where the first name would be", Site(kSite, {L".config", L".htaccess"}), {},
         kSite + L".config", true},
        {"a site with an empty list: the default name", Site(kSite, {}), {}, kSite + L".htaccess", true},
        {"a site whose folder is not known: none, not a file in the drive's root", Site(std::wstring(), {L".config"}),
         {L".config", L"\\.config"}, L"", false},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> asked;
        // Records every path asked about, so the check below can tell whether the choice touched
        // the disk.
        const std::wstring shown = ChooseShownFile(c.source, [&](const std::wstring& path) {
            asked.push_back(path);
            return c.files.count(path) > 0;
        });
        EXPECT_EQ(shown, c.shown) << c.what;
        // A site whose folder is unknown expects false here and an empty choice, so it asks the
        // disk no more than the server level does.
        EXPECT_EQ(ChoiceNeedsServerFile(c.source), c.needsServerFile) << c.what;
        // Only a site's choice asks the disk.
        if (!c.needsServerFile) {
            EXPECT_TRUE(asked.empty()) << c.what;
        }
    }
}

TEST(ShownFile, WatchedFoldersAreThoseOfEveryFileThatMayBeShownEachOnce)
{
    const struct {
        const char* what;
        ShownFileSource source;
        std::vector<std::wstring> folders;
    } cases[] = {
        {"server level: the server file's folder", ServerLevel(), {L"C:\\Quillon\\"}},
        {"a site: its folder once for all names", Site(kSite, {L".config", L".htaccess"}), {kSite}},
        {"a name with a folder of its own", Site(kSite, {L"conf\\site.conf", L".htaccess", L"conf\\other.conf"}),
         {kSite + L"conf\\", kSite}},
        {"an empty list: the default name's folder", Site(kSite, {}), {kSite}},
        {"a site whose folder is not known", Site(std::wstring(), {L".htaccess"}), {}},
        {"a name whose folder is written with \"/\"", Site(kSite, {L"conf/site.conf"}), {kSite + L"conf/"}},
        {"a site folder written with \"/\" alone", Site(L"C:/sites/one/", {L".htaccess"}), {L"C:/sites/one/"}},
        {"a server file without a folder", [] {
             ShownFileSource source = ServerLevel();
             source.serverFile = L"httpd.conf";
             return source;
         }(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WatchedFolders(c.source), c.folders) << c.what;
}

}
