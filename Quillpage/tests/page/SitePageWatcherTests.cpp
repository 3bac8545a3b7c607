// The site page's watcher: a save, a replacement (also one that keeps the file's times), a creation
// or a deletion of the file the page would show now shows in the page, a change to another file of
// the folder does not, a watcher that stops is started again, and a folder written with "/" is
// followed as well.
#include "SitePageFixture.h"

#include "resource.h"

#include <TestSupport/IisStoreStandIn.h>
#include <win/ShownFileWatcher.h>

#include <functional>
#include <string>

namespace {

using namespace PageTest;
using Orvane::Quillon::ShownFileWatcher;
using TestSupport::WaitUntil;

// The shown file is whichever name of the access-file list the folder's files choose now: the page
// follows deletions, creations and saves of any of them.
TEST_F(SitePageSiteTest, PageFollowsTheFileItShowsAcrossTheAccessFileNames)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "AccessFileName .config .htaccess\r\n"));
    const std::wstring config = Folder(L"site1") + L".config";
    const std::wstring htaccess = Folder(L"site1") + L".htaccess";
    ASSERT_TRUE(TestSupport::WriteWholeFile(config, "# config\r\n"));
    ASSERT_TRUE(TestSupport::WriteWholeFile(htaccess, "# htaccess\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/1/ROOT/"));
    ASSERT_EQ(PathField(), config);
    ASSERT_EQ(TextField(), L"# config\r\n");

    const struct {
        const char* step;
        std::function<bool()> change;
        std::wstring path;
        std::wstring text;
    } steps[] = {
        {"the first name deleted", [&] { return ::DeleteFileW(config.c_str()) != FALSE; }, htaccess, L"# htaccess\r\n"},
        {"the second one saved",
         [&] {
             if (!WaitForLaterWriteTime(htaccess))
                 return false;
             ReplaceFile(htaccess, "# htaccess saved\r\n");
             return true;
         },
         htaccess, L"# htaccess saved\r\n"},
        {"the second one written in place",
         [&] { return WaitForLaterWriteTime(htaccess) && TestSupport::WriteWholeFile(htaccess, "# in place\r\n"); },
         htaccess, L"# in place\r\n"},
        {"the first name created again", [&] { return TestSupport::WriteWholeFile(config, "# config again\r\n"); },
         config, L"# config again\r\n"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.change()) << step.step;
        EXPECT_TRUE(WaitUntil([&] { return PathField() == step.path && TextField() == step.text; }, kShowMs))
            << step.step << ": " << TestSupport::Narrow(PathField()) << " / " << TestSupport::Narrow(TextField());
    }
    CloseSheet();
    ::DeleteFileW(config.c_str());
    ::DeleteFileW(htaccess.c_str());
}

TEST_F(SitePageSiteTest, AccessFileCreatedLaterIsShown)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/2/ROOT/"));
    const std::wstring file = Folder(L"site2") + L".htaccess";
    ASSERT_EQ(PathField(), file);
    ASSERT_TRUE(TestSupport::WriteWholeFile(file, "RewriteEngine On\r\n"));
    EXPECT_TRUE(WaitForText(L"RewriteEngine On\r\n"));
    CloseSheet();
    ::DeleteFileW(file.c_str());
}

// A folder the store names with "/" alone gives a shown path without "\": the page opens, shows the
// file, runs its commands and follows the file all the same.
TEST_F(SitePageSiteTest, PathWithSlashesAloneLeavesThePageWorking)
{
    std::wstring folder = Folder(L"site1");
    for (wchar_t& c : folder) {
        if (c == L'\\')
            c = L'/';
    }
    ASSERT_TRUE(TestSupport::UseSiteDescription(files_.Description(L"site 3 Slashes\nroot " + folder + L"\n")));
    const std::wstring file = Folder(L"site1") + L".htaccess";
    ASSERT_TRUE(TestSupport::WriteWholeFile(file, "RewriteEngine On\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/3/ROOT/"));
    ASSERT_EQ(PathField(), folder + L".htaccess");
    EXPECT_EQ(TextField(), L"RewriteEngine On\r\n");
    ASSERT_TRUE(SetProxyTimeout(IDC_SEND_TIMEOUT, L"7"));
    const std::string expected = "RewriteEngine On\r\n\r\n<Orvane>\r\nProxySendTimeout 7\r\n</Orvane>";
    EXPECT_EQ(FileBytes(file), expected);
    EXPECT_EQ(TextField(), TestSupport::Widen(expected));
    ReplaceFile(file, "RewriteEngine Off\r\n");
    EXPECT_TRUE(WaitForText(L"RewriteEngine Off\r\n")) << TestSupport::Narrow(TextField());
    CloseSheet();
    ::DeleteFileW(file.c_str());
}

TEST_F(SitePageTest, WatcherShowsTheFileReplacedByAnotherProgram)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    ASSERT_EQ(TextField(), L"RewriteEngine Off\r\n");

    // Another file of the folder changes: no refresh.
    MarkText();
    ASSERT_TRUE(TestSupport::WriteWholeFile(install_->File(L"other.txt"), "x"));
    WaitUntil([] { return false; }, kNoRefreshMs);
    EXPECT_EQ(TextField(), L"<marker>");

    ASSERT_TRUE(WaitForLaterWriteTime(serverFile_));
    ReplaceFile(serverFile_, "RewriteEngine On\r\n");
    EXPECT_TRUE(WaitForText(L"RewriteEngine On\r\n")) << TestSupport::Narrow(TextField());

    // Written in place, too.
    ASSERT_TRUE(WaitForLaterWriteTime(serverFile_));
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteBase /x\r\n"));
    EXPECT_TRUE(WaitForText(L"RewriteBase /x\r\n")) << TestSupport::Narrow(TextField());
}

// A new text of the same size under the shown name with the old file's times, as a copy tool
// that keeps times leaves it.
TEST_F(SitePageTest, WatcherShowsANewTextThatKeepsTheFilesTimes)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteBase /a\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    ASSERT_EQ(TextField(), L"RewriteBase /a\r\n");
    const std::wstring elsewhere = install_->File(L"new.conf");
    ASSERT_TRUE(WaitForLaterWriteTime(serverFile_));
    ASSERT_TRUE(TestSupport::WriteWholeFile(elsewhere, "RewriteBase /b\r\n"));
    ASSERT_TRUE(GiveTimesOf(serverFile_, elsewhere));
    ASSERT_TRUE(::MoveFileExW(elsewhere.c_str(), serverFile_.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(WaitForText(L"RewriteBase /b\r\n")) << TestSupport::Narrow(TextField());
}

// A watcher whose watch ends on its own is started again: the page keeps what it shows meanwhile,
// and a change made before the new watcher starts is shown once it does.
TEST_F(SitePageTest, WatcherThatStopsIsStartedAgain)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    ASSERT_TRUE(::PostMessageW(page_, ShownFileWatcher::kMessage, ShownFileWatcher::Stopped, 0));
    TestSupport::PumpMessages();
    EXPECT_EQ(TextField(), L"RewriteEngine Off\r\n");
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine On\r\n"));
    EXPECT_TRUE(WaitForText(L"RewriteEngine On\r\n")) << TestSupport::Narrow(TextField());
    ASSERT_TRUE(WaitForLaterWriteTime(serverFile_));
    ReplaceFile(serverFile_, "RewriteBase /x\r\n");
    EXPECT_TRUE(WaitForText(L"RewriteBase /x\r\n")) << TestSupport::Narrow(TextField());
}

TEST_F(SitePageTest, WatcherShowsAFileCreatedAfterThePageOpened)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    ASSERT_EQ(TextField(), L"");
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine On\r\n"));
    EXPECT_TRUE(WaitForText(L"RewriteEngine On\r\n"));
    ASSERT_TRUE(::DeleteFileW(serverFile_.c_str()));
    EXPECT_TRUE(WaitForText(L""));
}

}
