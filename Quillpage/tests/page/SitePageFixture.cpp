/*
 * Runs the site page's tests against a private copy of the built library and its two programs.
 * SetUp copies them into a fresh folder, loads the library and takes its two COM entry points.
 * TearDown ends the programs the page started, closes the sheet, and checks that the library can
 * unload before it frees the library and the folder. OpenPage reaches the page through Extension
 * and CreatePages and shows it in a sheet. The field helpers and clicks then act on page_, so they
 * need an open page.
 */
#include "SitePageFixture.h"

#include "resource.h"

#include <Framework/FileReplace.h>
#include <TestSupport/IisStoreStandIn.h>

namespace PageTest {

namespace {

// The class id that Extension hands to the library's DllGetClassObject to get the extension's
// factory.
const CLSID kExtension = {0x8BC324A4, 0x8A49, 0x4E7A, {0xB2, 0xBF, 0x6E, 0xD3, 0xE5, 0x63, 0x0C, 0x2F}};

}

std::wstring ScreenshotPath(const wchar_t* name)
{
    return TestSupport::BuildFolder() + L"\\screenshots\\" + name;
}

void ReplaceFile(const std::wstring& path, const std::string& bytes)
{
    Framework::FileReplacement replacement;
    // Begin and Commit give 0 on success; the bytes go through the replacement's handle, and
    // Commit puts them at path.
    ASSERT_EQ(replacement.Begin(path, FILE_ATTRIBUTE_NORMAL), 0u);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(replacement.Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(replacement.Commit(), 0u);
}

void SitePageTest::SetUpTestSuite()
{
    ::CreateDirectoryW((TestSupport::BuildFolder() + L"\\screenshots").c_str(), nullptr);
}

void SitePageTest::SetUp()
{
    // A blank in the folder's name: paths with blanks must reach the programs whole.
    install_ = std::make_unique<TestSupport::TempFolder>(L"quillpage install");
    for (const wchar_t* name : {L"Quillpage.dll", L"Quillpen.exe", L"Quillshift.exe"}) {
        const std::wstring from = TestSupport::BuildFolder() + L"\\bin\\" + name;
        ASSERT_TRUE(::CopyFileW(from.c_str(), install_->File(name).c_str(), FALSE)) << TestSupport::Narrow(from);
    }
    library_.Reset(::LoadLibraryW(install_->File(L"Quillpage.dll").c_str()));
    ASSERT_TRUE(library_) << ::GetLastError();
    // Casting through void* turns the FARPROC into the entry point's own signature.
    getClassObject_ = reinterpret_cast<GetClassObjectFunction>(
        reinterpret_cast<void*>(::GetProcAddress(library_.Get(), "DllGetClassObject")));
    canUnloadNow_ =
        reinterpret_cast<EntryFunction>(reinterpret_cast<void*>(::GetProcAddress(library_.Get(), "DllCanUnloadNow")));
    ASSERT_NE(getClassObject_, nullptr);
    ASSERT_NE(canUnloadNow_, nullptr);
    serverFile_ = install_->File(L"httpd.conf");
}

void SitePageTest::TearDown()
{
    // Clears any site description that a test set, so the next test starts without one.
    TestSupport::UseSiteDescription(L"");
    // Programs the page started hold the test's output pipe open if they outlive it.
    TestSupport::EndChildProcesses();
    // The sheet holds the page's objects, so it is closed before DllCanUnloadNow is asked for
    // S_OK.
    CloseSheet();
    if (canUnloadNow_) {
        EXPECT_EQ(canUnloadNow_(), S_OK) << "the page left an object or a lock";
    }
    // The library is freed before its folder goes, because a loaded module's file cannot be
    // deleted.
    library_.Reset();
    install_.reset();
}

Framework::ComPtr<IExtendPropertySheet> SitePageTest::Extension()
{
    Framework::ComPtr<IClassFactory> factory;
    Framework::ComPtr<IExtendPropertySheet> extension;
    // EXPECT rather than ASSERT lets a failure return a null extension, which CreatePages turns
    // into E_UNEXPECTED.
    EXPECT_EQ(getClassObject_(kExtension, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IExtendPropertySheet, extension.ReceiveVoid()), S_OK);
    }
    return extension;
}

HRESULT SitePageTest::CreatePages(IDataObject* data, TestCallback* callback)
{
    Framework::ComPtr<IExtendPropertySheet> extension = Extension();
    if (!extension)
        return E_UNEXPECTED;
    return extension->CreatePropertyPages(callback, 0, data);
}

HWND SitePageTest::OpenPage(const std::wstring& metaPath)
{
    Framework::ComPtr<TestDataObject> data(new TestDataObject(metaPath));
    Framework::ComPtr<TestCallback> callback(new TestCallback());
    EXPECT_EQ(CreatePages(data.Get(), callback.Get()), S_OK);
    EXPECT_EQ(callback->pages.size(), 1u);
    // A count other than one, or a sheet that fails to create, gives nullptr, which the tests
    // assert on.
    if (callback->pages.size() != 1)
        return nullptr;
    sheet_ = std::make_unique<TestSheet>();
    EXPECT_EQ(sheet_->AddPage(callback->pages.front()), S_OK);
    if (!sheet_->Create(nullptr))
        return nullptr;
    page_ = sheet_->CurrentPage();
    // Lets the page handle the messages it posted on creation before the tests read its fields.
    TestSupport::PumpMessages();
    return page_;
}

void SitePageTest::CloseSheet()
{
    if (sheet_) {
        sheet_->DestroyWindow();
        sheet_.reset();
        // Handles what destruction posted. page_ is cleared even without a sheet, so a second
        // call, as in TearDown, does nothing.
        TestSupport::PumpMessages();
    }
    page_ = nullptr;
}

std::wstring SitePageTest::PathField() const
{
    return TestSupport::WindowText(::GetDlgItem(page_, IDC_PATH));
}

std::wstring SitePageTest::TextField() const
{
    return TestSupport::WindowText(::GetDlgItem(page_, IDC_TEXT));
}

bool SitePageTest::Enabled(int id) const
{
    return ::IsWindowEnabled(::GetDlgItem(page_, id)) != FALSE;
}

void SitePageTest::MarkText() const
{
    ::SetWindowTextW(::GetDlgItem(page_, IDC_TEXT), L"<marker>");
}

void SitePageTest::Click(int id) const
{
    ::SendMessageW(::GetDlgItem(page_, id), BM_CLICK, 0, 0);
}

bool SitePageTest::WaitForText(const std::wstring& text, DWORD timeoutMs) const
{
    return TestSupport::WaitUntil([&] { return TextField() == text; }, timeoutMs);
}

bool SitePageTest::SetProxyTimeout(int field, const wchar_t* seconds) const
{
    // The driver must wait before Click: BM_CLICK is sent, and SendMessage returns only after the
    // modal dialog closes.
    ModalDriver driver(L"Proxy settings", [&](HWND dialog) {
        SetItemText(dialog, field, seconds);
        PostClick(dialog, IDOK);
    });
    Click(IDC_PROXY);
    return driver.Join() && driver.Closed();
}

void SitePageSiteTest::SetUp()
{
    SitePageTest::SetUp();
    ASSERT_EQ(TestSupport::RegisterIisStoreStandIn(), S_OK);
    ASSERT_TRUE(files_.Folders({L"site1", L"shop\\images", L"site2"}));
    // Site 1 has /shop as a virtual directory with /shop/images below it; site 2's root is written
    // with a trailing backslash.
    ASSERT_TRUE(TestSupport::UseSiteDescription(
        files_.Description(L"site 1 Default\nroot {B}\\site1\nvdir /shop {B}\\shop\ndir /shop/images\n"
                           L"site 2 Second\nroot {B}\\site2\\\n")));
}

std::wstring SitePageSiteTest::Folder(const wchar_t* relative) const
{
    // Ends in a backslash, so Folder(L"site1") + L".htaccess" names a file inside the folder.
    return files_.Base() + L"\\" + relative + L"\\";
}

}
