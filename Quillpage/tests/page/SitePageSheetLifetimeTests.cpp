// How long the site page lives: a page that is refused or never shown frees itself, an open page
// keeps the library loaded, and a page whose sheet the host destroys during a command's modal
// window lives until the command is back, which then touches no window.
#include "SitePageFixture.h"

#include "resource.h"

#include <TestSupport/DestroyOnTimer.h>

#include <string>
#include <vector>

namespace {

using namespace PageTest;
using TestSupport::WaitUntil;

TEST_F(SitePageTest, RefusedPageIsDestroyedAndItsResultPassedOn)
{
    Framework::ComPtr<TestDataObject> data(new TestDataObject(L"/LM/W3SVC//"));
    Framework::ComPtr<TestCallback> callback(new TestCallback(E_ABORT));
    EXPECT_EQ(CreatePages(data.Get(), callback.Get()), E_ABORT);
    // The page description that never reached a sheet took its page object with it.
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(SitePageTest, PageThatIsNeverShownDoesNotLeak)
{
    Framework::ComPtr<TestDataObject> data(new TestDataObject(L"/LM/W3SVC//"));
    Framework::ComPtr<TestCallback> callback(new TestCallback());
    ASSERT_EQ(CreatePages(data.Get(), callback.Get()), S_OK);
    ASSERT_EQ(callback->pages.size(), 1u);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    EXPECT_TRUE(::DestroyPropertySheetPage(callback->pages.front()));
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(SitePageTest, OpenPageKeepsTheLibraryLoaded)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    // The page's dialog procedure and its watcher run in the library.
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    CloseSheet();
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

// The host destroys the sheet while a command's modal window is up (a node removed, the host
// ending). The page lives until the command is back, which then touches nothing of the page's
// window: nothing crashes, the file stays as it was, and then the page is gone.
struct SheetGoneCase {
    const char* name;
    int command;
    const wchar_t* modalCaption;
    bool withoutEditor;
};

class SitePageSheetGoneTest : public SitePageTest, public ::testing::WithParamInterface<SheetGoneCase> {};

TEST_P(SitePageSheetGoneTest, PageOutlivesItsCommandButTouchesNoWindowAfterIt)
{
    const std::string original = "RewriteEngine On\r\n";
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, original));
    if (GetParam().withoutEditor) {
        ASSERT_TRUE(::DeleteFileW(install_->File(L"Quillpen.exe").c_str()));
    }
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    // In the command's modal loop, once the command's window shows: the sheet goes, the module is
    // asked whether it still holds an object, and the command's window is closed should it have
    // outlived the sheet.
    HWND modal = nullptr;
    HRESULT unloadWhileRunning = E_PENDING;
    TestSupport::DestroyOnTimer destroy(
        sheet_->GetHwnd(),
        [&] {
            const std::vector<HWND> found = TestSupport::FindTopWindows(0, L"#32770", GetParam().modalCaption);
            modal = found.empty() ? nullptr : found.front();
            return modal != nullptr;
        },
        [&] {
            unloadWhileRunning = canUnloadNow_();
            if (::IsWindow(modal))
                ::PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    ASSERT_TRUE(destroy.Armed());
    Click(GetParam().command);

    EXPECT_TRUE(destroy.Fired());
    EXPECT_EQ(unloadWhileRunning, S_FALSE) << "the page was freed while its command ran";
    EXPECT_FALSE(sheet_->IsWindow());
    EXPECT_EQ(FileBytes(serverFile_), original);
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "<missing>");
    TestSupport::PumpMessages();
    EXPECT_EQ(canUnloadNow_(), S_OK);
    page_ = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Commands, SitePageSheetGoneTest, ::testing::Values(
    SheetGoneCase{"ProxySettings", IDC_PROXY, L"Proxy settings", false},
    SheetGoneCase{"ImportFileDialog", IDC_IMPORT, L"Open", false},
    SheetGoneCase{"EditErrorBox", IDC_EDIT, L"Error", true}),
    [](const ::testing::TestParamInfo<SheetGoneCase>& info) { return std::string(info.param.name); });

}
