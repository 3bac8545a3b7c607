#include "PageTestSupport.h"

#include <Framework/FileAttributes.h>
#include <Framework/Handles.h>
#include <TestSupport/TestFiles.h>
#include <TestSupport/WindowDriver.h>

#include <cwchar>

namespace PageTest {

namespace {

// How often a wait for a window looks again.
constexpr DWORD kPollMs = 20;
// How long a dialog that has just appeared is given to finish its initialisation.
constexpr DWORD kInitialisationMs = 100;

}

const Framework::InterfaceEntry* TestDataObject::InterfaceTable() noexcept
{
    static const Framework::InterfaceEntry table[] = {Framework::InterfaceOf<TestDataObject, IDataObject>(IID_IDataObject),
                                                      {nullptr, nullptr}};
    return table;
}

// calls counts every call, including one with a null pointer; the asked fields are written only
// past that check, so after a null call they keep the previous call's values.
HRESULT STDMETHODCALLTYPE TestDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium)
{
    ++calls;
    if (!format || !medium)
        return E_POINTER;
    askedFormat = *format;
    askedTymed = medium->tymed;
    askedWithReleaseObject = medium->pUnkForRelease != nullptr;
    askedBlockSize = medium->hGlobal ? ::GlobalSize(medium->hGlobal) : 0;
    // A chosen failure is returned after recording but before the format and medium checks, so it
    // wins over them.
    if (FAILED(result_))
        return result_;
    if (format->cfFormat != static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"ISM_SNAPIN_META_PATH")))
        return DV_E_FORMATETC;
    if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
        return DV_E_TYMED;
    auto* block = static_cast<wchar_t*>(::GlobalLock(medium->hGlobal));
    if (!block)
        return E_UNEXPECTED;
    // Capacity counts wide characters in the block: a 10-byte block holds 5, so a 6-character path
    // fills all 5 without a terminator, while a 4-character path gets one at index 4.
    const size_t capacity = askedBlockSize / sizeof(wchar_t);
    const size_t length = path_.size() < capacity ? path_.size() : capacity;
    std::wmemcpy(block, path_.data(), length);
    if (length < capacity)
        block[length] = L'\0';
    ::GlobalUnlock(medium->hGlobal);
    return result_;
}

const Framework::InterfaceEntry* TestCallback::InterfaceTable() noexcept
{
    static const Framework::InterfaceEntry table[] = {
        Framework::InterfaceOf<TestCallback, IPropertySheetCallback>(IID_IPropertySheetCallback), {nullptr, nullptr}};
    return table;
}

HRESULT STDMETHODCALLTYPE TestCallback::AddPage(HPROPSHEETPAGE page)
{
    if (SUCCEEDED(result_))
        pages.push_back(page);
    return result_;
}

TestSheet::TestSheet()
{
    Header().dwSize = sizeof(PROPSHEETHEADERW);
    Header().pszCaption = L"Quillon test sheet";
}

HWND TestSheet::CurrentPage() const
{
    return reinterpret_cast<HWND>(::SendMessageW(GetHwnd(), PSM_GETCURRENTPAGEHWND, 0, 0));
}

ModalDriver::ModalDriver(const wchar_t* caption, std::function<void(HWND)> action, DWORD timeoutMs)
    : caption_(caption), action_(std::move(action)), timeoutMs_(timeoutMs)
{
    // Polls for a standard dialog (class "#32770") with the caption until one appears or timeoutMs
    // passes; with none, found_ stays false and the thread ends without acting.
    thread_ = std::thread([this] {
        HWND dialog = nullptr;
        const ULONGLONG end = ::GetTickCount64() + timeoutMs_;
        while (!dialog && ::GetTickCount64() < end) {
            std::vector<HWND> found = TestSupport::FindTopWindows(0, L"#32770", caption_.c_str());
            if (!found.empty())
                dialog = found.front();
            else
                ::Sleep(kPollMs);
        }
        if (!dialog)
            return;
        ::Sleep(kInitialisationMs);
        found_ = true;
        action_(dialog);
        // The dialog gets a second timeoutMs to close after the action, so the whole thread can
        // take up to twice timeoutMs plus the pauses.
        if (WaitUntilGone(dialog, timeoutMs_)) {
            closed_ = true;
            return;
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

ModalDriver::~ModalDriver()
{
    // Joining here keeps the thread, which uses this object's fields, from outliving it;
    // destroying a joinable std::thread would terminate the program.
    if (thread_.joinable())
        thread_.join();
}

bool ModalDriver::Join()
{
    if (thread_.joinable())
        thread_.join();
    return found_;
}

void PostClick(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

std::wstring ItemText(HWND dialog, int id)
{
    return TestSupport::WindowText(::GetDlgItem(dialog, id));
}

// WM_SETTEXT is sent, not posted, so when this returns on the driver thread the dialog's thread
// has already taken the text.
void SetItemText(HWND dialog, int id, const std::wstring& text)
{
    ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool WaitUntilGone(HWND window, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (::IsWindow(window)) {
        if (::GetTickCount64() >= end)
            return false;
        ::Sleep(kPollMs);
    }
    return true;
}

std::string FileBytes(const std::wstring& path)
{
    std::string bytes;
    return TestSupport::TryReadWholeFile(path, bytes) ? bytes : "<missing>";
}

unsigned long long LastWriteTime(const std::wstring& path)
{
    Framework::FileAttributes attributes;
    return Framework::QueryFileAttributes(path, attributes) == 0 ? attributes.lastWriteTime : 0;
}

bool WaitForLaterWriteTime(const std::wstring& path)
{
    const unsigned long long before = LastWriteTime(path);
    TestSupport::TempFolder folder(L"quillpage write time");
    const std::wstring probe = folder.File(L"probe");
    // The probe is rewritten on every poll so each try gets a fresh write time; when the file
    // cannot be queried, before is 0 and the first write that succeeds ends the wait.
    return TestSupport::WaitUntil(
        [&] { return TestSupport::WriteWholeFile(probe, "x") && LastWriteTime(probe) > before; }, kShowMs);
}

bool GiveTimesOf(const std::wstring& from, const std::wstring& to)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Framework::ScopedFile source(
        ::CreateFileW(from.c_str(), FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING, 0, nullptr));
    Framework::ScopedFile target(
        ::CreateFileW(to.c_str(), FILE_WRITE_ATTRIBUTES, share, nullptr, OPEN_EXISTING, 0, nullptr));
    FILETIME created{}, accessed{}, written{};
    // Each step runs only when every one before it succeeded; attribute access alone is enough to
    // read and to set the times.
    return source && target && ::GetFileTime(source.Get(), &created, &accessed, &written) &&
           ::SetFileTime(target.Get(), &created, &accessed, &written);
}

}
