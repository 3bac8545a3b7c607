#pragma once
// The real Quillpage.dll, copied with the real Quillpen.exe and Quillshift.exe into a folder of its
// own (where its "httpd.conf" lies), driven as a host drives it: the extension is created by class
// id, given a data object of the test's own, and its page is shown in a real property sheet. The
// fixtures of the site page's tests and what several of them use.
#include "PageTestSupport.h"

#include <Framework/Handles.h>
#include <TestSupport/SiteFiles.h>
#include <TestSupport/WindowDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PageTest {

// How long a refresh that must not come is given to come all the same.
constexpr DWORD kNoRefreshMs = 1500;
// How long a sheet is given to paint before its screenshot.
constexpr DWORD kPaintMs = 300;

std::wstring ScreenshotPath(const wchar_t* name);
// Replaces a file as the editor saves it: a temporary file moved over it.
void ReplaceFile(const std::wstring& path, const std::string& bytes);

class SitePageTest : public ::testing::Test {
protected:
    using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    using EntryFunction = HRESULT(STDAPICALLTYPE*)();

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    Framework::ComPtr<IExtendPropertySheet> Extension();
    // Asks a fresh extension for its pages on a node with the metabase path.
    HRESULT CreatePages(IDataObject* data, TestCallback* callback);
    // Shows the page for the node in a property sheet; the page window.
    HWND OpenPage(const std::wstring& metaPath);
    void CloseSheet();

    std::wstring PathField() const;
    std::wstring TextField() const;
    bool Enabled(int id) const;
    // Puts a marker into the text field that only a refresh replaces.
    void MarkText() const;
    void Click(int id) const;
    bool WaitForText(const std::wstring& text, DWORD timeoutMs = kShowMs) const;
    // Clicks "Proxy settings" and enters seconds into one time-out field and OK; true once the
    // dialog came and closed.
    bool SetProxyTimeout(int field, const wchar_t* seconds) const;

    // The page asks the IIS configuration store through COM on the host's thread.
    Framework::ComInitialization com_;
    std::unique_ptr<TestSupport::TempFolder> install_;
    Framework::ScopedLibrary library_;
    GetClassObjectFunction getClassObject_ = nullptr;
    EntryFunction canUnloadNow_ = nullptr;
    std::wstring serverFile_;
    std::unique_ptr<TestSheet> sheet_;
    HWND page_ = nullptr;
};

// Sites through the IIS store stand-in: the folder the store maps the node to, and the access file
// the server file's AccessFileName list chooses there.
class SitePageSiteTest : public SitePageTest {
protected:
    void SetUp() override;
    std::wstring Folder(const wchar_t* relative) const;

    TestSupport::SiteFiles files_{L"quillpage-page-sites"};
};

}
