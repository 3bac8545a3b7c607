// The site page's wiring: the file it shows for each kind of node, what it enables, its commands
// (but Import) and the extension's COM answers. The choice of the file itself is tested on core/.
#include "SitePageFixture.h"

#include "Strings.h"
#include "resource.h"

#include <Framework/Resources.h>
#include <TestSupport/IisStoreStandIn.h>
#include <TestSupport/QuillpenCommands.h>

#include <string>

namespace {

using namespace PageTest;
using TestSupport::WaitUntil;
using TestSupport::kQuillpenApplyCommand;
using TestSupport::WindowText;

// The sheet's Apply button.
constexpr int kApplyButton = 0x3021;
// How long the editor is given to open, and to save what it was given.
constexpr DWORD kEditorMs = 30000;
constexpr DWORD kEditorSaveMs = 20000;
// How long the help library is given to load.
constexpr DWORD kHelpLoadMs = 5000;

// At the server node, the page shows serverFile_ as its path and the file's bytes as its text, and
// it enables all four commands. The sleep and the message pump let the sheet paint before its
// screenshot is saved.
TEST_F(SitePageTest, ServerLevelShowsTheServerFileBesideTheModule)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine On\r\nRewriteRule ^/a$ /b\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    EXPECT_EQ(PathField(), serverFile_);
    EXPECT_EQ(TextField(), L"RewriteEngine On\r\nRewriteRule ^/a$ /b\r\n");
    for (int id : {IDC_EDIT, IDC_IMPORT, IDC_PROXY, IDC_ABOUT})
        EXPECT_TRUE(Enabled(id)) << id;
    // The open page keeps the library loaded, also after the extension is gone.
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    // The page sits in the fixture's sheet, which is recognised by its caption.
    EXPECT_EQ(WindowText(::GetParent(page_)), L"Quillon test sheet");
    ::Sleep(kPaintMs);
    // Pending paint messages are handled here, after the sleep, so the screenshot below shows the
    // finished page.
    TestSupport::PumpMessages();
    TestSupport::SaveWindowScreenshot(sheet_->GetHwnd(), ScreenshotPath(L"quillpage-page-server.bmp"));
}

// With no server file on disk, the page still opens at the server node: the path field keeps the
// file's path and the text stays empty.
TEST_F(SitePageTest, MissingServerFileShowsItsPathWithAnEmptyText)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    EXPECT_EQ(PathField(), serverFile_);
    EXPECT_EQ(TextField(), L"");
}

// metaPath is the node that is opened. serverLevel tells whether the case expects the server file
// and the enabled commands (true) or the no-folder message (false).
struct NodeCase {
    const wchar_t* metaPath;
    bool serverLevel;
};

class SitePageNodeTest : public SitePageTest, public ::testing::WithParamInterface<NodeCase> {};

// Without an IIS configuration store no site's folder can be found: the page still opens, says so,
// and offers no command that would create a file somewhere else.
TEST_P(SitePageNodeTest, ServerLevelOrASiteWhoseFolderIsUnknown)
{
    ASSERT_EQ(TestSupport::RegisterIisStoreStandIn(), S_OK);
    TestSupport::SiteFiles files(L"quillpage-no-store");
    ASSERT_TRUE(TestSupport::UseSiteDescription(files.Description(L"absent metabase\nabsent apphost\n")));
    // The server file lists only .config. If a folder resolved to an empty path, the page would
    // look for "\.config" in the drive root, which the last check rules out.
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "AccessFileName .config\r\n"));
    ASSERT_TRUE(OpenPage(GetParam().metaPath));
    if (GetParam().serverLevel) {
        EXPECT_EQ(PathField(), serverFile_);
        EXPECT_EQ(TextField(), L"AccessFileName .config\r\n");
    } else {
        EXPECT_EQ(PathField(), Framework::LoadResourceString(IDS_NO_FOLDER, library_.Get()));
        EXPECT_EQ(TextField(), L"");
    }
    // Edit, Import and Proxy are enabled only when a file path is known, which is only at server
    // level here. About is enabled in every case.
    for (int id : {IDC_EDIT, IDC_IMPORT, IDC_PROXY})
        EXPECT_EQ(Enabled(id), GetParam().serverLevel) << id;
    EXPECT_TRUE(Enabled(IDC_ABOUT));
    // Nothing named by the access-file list appears in the root of the current drive.
    EXPECT_EQ(::GetFileAttributesW(L"\\.config"), INVALID_FILE_ATTRIBUTES);
}

// The empty path and "/LM/W3SVC/1/" count as server level. A site root with or without its
// trailing slash, and a lower-case path below site 12, count as site nodes.
INSTANTIATE_TEST_SUITE_P(MetabasePaths, SitePageNodeTest, ::testing::Values(
    NodeCase{L"/LM/W3SVC//", true},
    NodeCase{L"/LM/W3SVC/1/", true},
    NodeCase{L"", true},
    NodeCase{L"/LM/W3SVC/1/ROOT/", false},
    NodeCase{L"/LM/W3SVC/1/ROOT", false},
    NodeCase{L"/lm/w3svc/12/root/x", false}));

// At a site root, the page shows that site's access file and enables its commands. A screenshot is
// then saved after painting.
TEST_F(SitePageSiteTest, SiteRootShowsItsAccessFile)
{
    const std::wstring file = Folder(L"site1") + L".htaccess";
    ASSERT_TRUE(TestSupport::WriteWholeFile(file, "RewriteEngine On\r\nRewriteRule ^/shop$ /shop/ [R]\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/1/ROOT/"));
    EXPECT_EQ(PathField(), file);
    EXPECT_EQ(TextField(), L"RewriteEngine On\r\nRewriteRule ^/shop$ /shop/ [R]\r\n");
    for (int id : {IDC_EDIT, IDC_IMPORT, IDC_PROXY})
        EXPECT_TRUE(Enabled(id)) << id;
    ::Sleep(kPaintMs);
    TestSupport::PumpMessages();
    TestSupport::SaveWindowScreenshot(sheet_->GetHwnd(), ScreenshotPath(L"quillpage-page-site.bmp"));
    ::DeleteFileW(file.c_str());
}

// Each case pairs a metabase path with the folder that the page is expected to resolve for it.
struct FolderCase {
    const wchar_t* metaPath;
    const wchar_t* folder;  // below the test's base folder
};

class SitePageFolderTest : public SitePageSiteTest, public ::testing::WithParamInterface<FolderCase> {};

// Without an access file in the folder, the path is the folder plus .htaccess and the text is
// empty.
TEST_P(SitePageFolderTest, FolderWithoutAccessFileShowsFolderAndFirstName)
{
    ASSERT_TRUE(OpenPage(GetParam().metaPath));
    EXPECT_EQ(PathField(), Folder(GetParam().folder) + L".htaccess");
    EXPECT_EQ(TextField(), L"");
}

// For example, "/lm/w3svc/1/root/shop/images/" maps, despite its lower case, to shop\images below
// the base folder. "/LM/W3SVC/1/ROOT" maps the same as the root with its trailing slash.
INSTANTIATE_TEST_SUITE_P(Nodes, SitePageFolderTest, ::testing::Values(
    FolderCase{L"/LM/W3SVC/1/ROOT/", L"site1"},
    FolderCase{L"/LM/W3SVC/1/ROOT", L"site1"},
    FolderCase{L"/lm/w3svc/1/root/shop/images/", L"shop\\images"},
    FolderCase{L"/LM/W3SVC/2/ROOT/", L"site2"}));

// name becomes the test's suffix. config and htaccess say which of the two files exist in site1,
// and shown is the name expected after the folder.
struct AccessFileCase {
    const char* name;
    bool config;
    bool htaccess;
    const wchar_t* shown;
};

class SitePageAccessFileTest : public SitePageSiteTest, public ::testing::WithParamInterface<AccessFileCase> {};

// The server file lists .config before .htaccess. The first name that exists wins, and when
// neither exists the first name of the list is shown.
TEST_P(SitePageAccessFileTest, FirstExistingNameOfTheServerFilesListWins)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "AccessFileName .config .htaccess\r\n"));
    const std::wstring folder = Folder(L"site1");
    if (GetParam().config) {
        ASSERT_TRUE(TestSupport::WriteWholeFile(folder + L".config", "# config\r\n"));
    }
    if (GetParam().htaccess) {
        ASSERT_TRUE(TestSupport::WriteWholeFile(folder + L".htaccess", "# htaccess\r\n"));
    }
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/1/ROOT/"));
    EXPECT_EQ(PathField(), folder + GetParam().shown);
    // The sheet is closed first, so the deletions below are not followed by an open page.
    CloseSheet();
    ::DeleteFileW((folder + L".config").c_str());
    ::DeleteFileW((folder + L".htaccess").c_str());
}

// The lambda names each case after its name field, for example ".../OnlyTheSecond".
INSTANTIATE_TEST_SUITE_P(Lists, SitePageAccessFileTest, ::testing::Values(
    AccessFileCase{"Both", true, true, L".config"},
    AccessFileCase{"OnlyTheSecond", false, true, L".htaccess"},
    AccessFileCase{"Neither", false, false, L".config"}),
    [](const ::testing::TestParamInfo<AccessFileCase>& info) { return std::string(info.param.name); });

// Site 9 is not in the fixture's description, so the page shows the no-folder message and keeps
// Edit disabled.
TEST_F(SitePageSiteTest, UnknownSiteOpensWithoutAFolder)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC/9/ROOT/"));
    EXPECT_EQ(PathField(), Framework::LoadResourceString(IDS_NO_FOLDER, library_.Get()));
    EXPECT_FALSE(Enabled(IDC_EDIT));
}

// The data object answers DV_E_FORMATETC for the path. CreatePages passes that code back and adds
// no page, and a null data object gives E_POINTER.
TEST_F(SitePageTest, DataObjectWithoutThePathGivesNoPage)
{
    Framework::ComPtr<TestDataObject> data(new TestDataObject(L"/LM/W3SVC//", DV_E_FORMATETC));
    Framework::ComPtr<TestCallback> callback(new TestCallback());
    EXPECT_EQ(CreatePages(data.Get(), callback.Get()), DV_E_FORMATETC);
    EXPECT_TRUE(callback->pages.empty());
    EXPECT_EQ(CreatePages(nullptr, callback.Get()), E_POINTER);
    EXPECT_TRUE(callback->pages.empty());
}

// QueryPagesFor accepts even a null data object. The extension gives IUnknown but not
// ISnapinAbout, and a null out-pointer gets E_FAIL.
TEST_F(SitePageTest, ExtensionAnswersEveryNodeAndItsOwnInterfaces)
{
    Framework::ComPtr<IExtendPropertySheet> extension = Extension();
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->QueryPagesFor(nullptr), S_OK);
    Framework::ComPtr<IUnknown> unknown;
    EXPECT_EQ(extension.QueryInterface(IID_IUnknown, unknown), S_OK);
    Framework::ComPtr<ISnapinAbout> about;
    EXPECT_EQ(extension.QueryInterface(IID_ISnapinAbout, about), E_NOINTERFACE);
    EXPECT_FALSE(about);
    EXPECT_EQ(extension->QueryInterface(IID_IUnknown, nullptr), E_FAIL);
}

// Apply is enabled after a refresh, yet it leaves the file as it is.
TEST_F(SitePageTest, ApplyChangesNothingOnDisk)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine On\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    // A refresh marks the page changed, which enables Apply.
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(WaitForText(L"RewriteEngine Off\r\n"));
    // The refresh from the watcher is what enabled Apply here.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(sheet_->GetHwnd(), kApplyButton)));
    // A nonzero write time makes the comparison after Apply mean something.
    const unsigned long long before = LastWriteTime(serverFile_);
    ASSERT_NE(before, 0u);
    ::SendMessageW(sheet_->GetHwnd(), PSM_APPLY, 0, 0);
    TestSupport::PumpMessages();
    // Apply must leave both the write time and the bytes of the file unchanged.
    EXPECT_EQ(LastWriteTime(serverFile_), before);
    EXPECT_EQ(FileBytes(serverFile_), "RewriteEngine Off\r\n");
}

// Edit starts Quillpen as a child process. Its frame is found by class and caption, and its save
// reaches the page through the watcher.
TEST_F(SitePageTest, EditStartsTheEditorAndItsSaveShowsInThePage)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    Click(IDC_EDIT);
    // The editor's caption names the file it opened from the whole, unquoted parameter string.
    HWND frame = TestSupport::WaitForChildProcessWindow(::GetCurrentProcessId(), Orvane::Quillpen::kFrameClassName,
                                                        L"httpd.conf - Orvane Quillpen", kEditorMs);
    ASSERT_TRUE(frame) << "Quillpen did not open the shown file";
    HWND view = ::FindWindowExW(frame, nullptr, Orvane::Quillpen::kViewClassName, nullptr);
    ASSERT_TRUE(view);
    // The text is set and marked modified, so the posted Apply command makes the editor save it.
    const std::wstring typed = L"RewriteEngine On\r\nRewriteRule ^/old$ /new [R=301]\r\n";
    ::SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    ::SendMessageW(view, EM_SETMODIFY, TRUE, 0);
    ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(kQuillpenApplyCommand, 0), 0);
    // The page's text is polled until the saved rule appears, and kEditorSaveMs bounds the wait.
    ASSERT_TRUE(WaitUntil([&] { return TextField().find(L"RewriteRule ^/old$ /new [R=301]") != std::wstring::npos; },
                          kEditorSaveMs))
        << TestSupport::Narrow(TextField());
    // Once refreshed, the page's text matches the file's bytes exactly.
    EXPECT_EQ(TextField(), TestSupport::Widen(FileBytes(serverFile_)));
}

// With Quillpen.exe deleted from the install folder, Edit cannot start the editor. The BoxAnswerer
// answers the resulting Error box with OK.
TEST_F(SitePageTest, EditWithoutTheEditorSaysSo)
{
    ASSERT_TRUE(::DeleteFileW(install_->File(L"Quillpen.exe").c_str()));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    TestSupport::BoxAnswerer box(L"Error", IDOK);
    Click(IDC_EDIT);
    EXPECT_TRUE(WaitUntil([&] { return box.Answered(); }, kShowMs));
    EXPECT_EQ(box.Text(), L"Can't open rule editor.");
    // Owned by the page's window, that is by the sheet it stands in.
    EXPECT_EQ(box.Owner(), sheet_->GetHwnd());
}

// Setting the connect timeout to 90 appends a blank line and an <Orvane> section after the
// existing text, with no line break after the closing tag. The page then shows the same bytes.
TEST_F(SitePageTest, ProxySettingsWriteTheSectionAndThePageShowsIt)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine On\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    ASSERT_TRUE(SetProxyTimeout(IDC_CONNECT_TIMEOUT, L"90"));
    const std::string expected = "RewriteEngine On\r\n\r\n<Orvane>\r\nProxyConnectTimeout 90\r\n</Orvane>";
    EXPECT_EQ(FileBytes(serverFile_), expected);
    EXPECT_EQ(TextField(), TestSupport::Widen(expected));
}

// hhctrl.ocx must not be loaded before Help is pressed. The wait's result is ignored because the
// next line checks the same condition.
TEST_F(SitePageTest, HelpButtonTakesTheHtmlHelpLibraryOnFirstUse)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    // A library loaded earlier in the process would make the later check meaningless.
    ASSERT_EQ(::GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    ::SendMessageW(sheet_->GetHwnd(), PSM_PRESSBUTTON, PSBTN_HELP, 0);
    WaitUntil([] { return ::GetModuleHandleW(L"hhctrl.ocx") != nullptr; }, kHelpLoadMs);
    EXPECT_NE(::GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    // A help file that is not there opens nothing and reports nothing.
    EXPECT_EQ(TestSupport::FindTopWindows(0, nullptr, nullptr).size(), 1u);
}

// The driver waits for the "About Quillon" dialog, saves its screenshot and clicks OK. Join must
// succeed, and the dialog must be closed afterwards.
TEST_F(SitePageTest, AboutButtonOpensTheAboutBox)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    PageTest::ModalDriver driver(L"About Quillon", [&](HWND dialog) {
        ::Sleep(kPaintMs);
        TestSupport::SaveWindowScreenshot(dialog, ScreenshotPath(L"quillpage-about.bmp"));
        PageTest::PostClick(dialog, IDOK);
    });
    Click(IDC_ABOUT);
    ASSERT_TRUE(driver.Join());
    EXPECT_TRUE(driver.Closed());
}

// An accelerator's command (notification code 1) runs the command of its control id, as a click does.
TEST_F(SitePageTest, AcceleratorRunsTheCommandOfItsControl)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    // Here the driver only clicks OK, since the test checks only that the command opened the box.
    PageTest::ModalDriver driver(L"About Quillon", [&](HWND dialog) { PageTest::PostClick(dialog, IDOK); });
    ::SendMessageW(page_, WM_COMMAND, MAKEWPARAM(IDC_ABOUT, 1), 0);
    ASSERT_TRUE(driver.Join());
    EXPECT_TRUE(driver.Closed());
}

}
