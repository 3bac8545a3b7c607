// The tests' property-sheet extension: reads "ISM_SNAPIN_META_PATH" from the host's data object the
// way a real extension does and shows it on its page.
#include "TestExtension.h"

#include <Common/SnapinInterfaces.h>
#include <Framework/ClassFactory.h>
#include <Framework/ComObject.h>
#include <Framework/Handles.h>

#include <prsht.h>

#include <new>
#include <string>

namespace {

using namespace OrvanedockTest;

// Set once in DllMain; each page's template 100 is looked up in this module's resources through
// it.
HINSTANCE g_instance = nullptr;
// Every CreatePropertyPages and every Kept page's WM_INITDIALOG overwrites this, so
// TestExtensionLastPath reports whichever ran last.
std::wstring g_lastPath;
constexpr int kPageTemplate = 100;

// Page parameters live as long as the module; their texts are fixed.
struct PageText {
    const wchar_t* title;
    std::wstring text;
};
// Kinds 0 and 1 use slots 0 and 1, and Kind 3 maps onto slot 2. Each page points into this array,
// so a slot is rewritten when the same kind creates pages again.
PageText g_pages[3];

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // For WM_INITDIALOG on a property page, lParam is the page's PROPSHEETPAGEW, whose own
        // lParam is the PageText pointer set in MakePage.
        auto* sheetPage = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
        auto* text = reinterpret_cast<PageText*>(sheetPage->lParam);
        ::SetDlgItemTextW(page, kPageTextId, text->text.c_str());
        return TRUE;
    }
    return FALSE;
}

std::wstring ReadPath(IDataObject* data)
{
    // The same name yields the same format id in the host and here, which is how both sides agree
    // on the format.
    const UINT format = ::RegisterClipboardFormatW(L"ISM_SNAPIN_META_PATH");
    FORMATETC description{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    // GetDataHere fills a medium the caller supplies, so the block is allocated first. It is
    // zeroed, so a shorter string stays terminated.
    Framework::ScopedGlobal block(::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 512));
    medium.hGlobal = block.Get();
    if (!data || !block || FAILED(data->GetDataHere(&description, &medium)))
        return L"(none)";
    const wchar_t* text = static_cast<const wchar_t*>(::GlobalLock(block.Get()));
    // 512 bytes hold 256 wide characters. Capping the length at 255 keeps the read inside the
    // block even if all 256 are non-zero.
    std::wstring path(text, wcsnlen(text, 255));
    ::GlobalUnlock(block.Get());
    return path;
}

// The page of the extension that keeps the data object: the page owns the reference it took and
// reads the path when its window is made.
struct KeptData {
    Framework::ComPtr<IDataObject> data;
};

INT_PTR CALLBACK KeptPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The pointer is the KeptData allocated in AddKeptPage, which is still alive because only
        // PSPCB_RELEASE deletes it.
        auto* kept = reinterpret_cast<KeptData*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
        g_lastPath = ReadPath(kept->data.Get());
        ::SetDlgItemTextW(page, kPageTextId, (L"Kept: " + g_lastPath).c_str());
        return TRUE;
    }
    return FALSE;
}

UINT CALLBACK KeptPageCallback(HWND, UINT message, PROPSHEETPAGEW* page)
{
    // PSPCB_RELEASE comes when the page is destroyed, including through DestroyPropertySheetPage
    // below. Deleting here drops the kept data object reference with the page.
    if (message == PSPCB_RELEASE && page)
        delete reinterpret_cast<KeptData*>(page->lParam);
    // For PSPCB_CREATE, a non-zero answer lets the page be created.
    return 1;
}

HRESULT AddKeptPage(IPropertySheetCallback* callback, IDataObject* data)
{
    auto* kept = new (std::nothrow) KeptData{Framework::ComPtr<IDataObject>(data)};
    if (!kept)
        return E_OUTOFMEMORY;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_USETITLE | PSP_USECALLBACK;
    page.hInstance = g_instance;
    page.pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
    page.pszTitle = L"Kept";
    page.pfnDlgProc = KeptPageProc;
    page.pfnCallback = KeptPageCallback;
    page.lParam = reinterpret_cast<LPARAM>(kept);
    HPROPSHEETPAGE handle = ::CreatePropertySheetPageW(&page);
    if (!handle) {
        // No page exists, so no release callback will run; the allocation is freed here instead.
        delete kept;
        return E_FAIL;
    }
    HRESULT added = callback->AddPage(handle);
    if (FAILED(added))
        ::DestroyPropertySheetPage(handle);
    return added;
}

HPROPSHEETPAGE MakePage(PageText& text)
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_USETITLE;
    page.hInstance = g_instance;
    page.pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
    page.pszTitle = text.title;
    page.pfnDlgProc = PageProc;
    page.lParam = reinterpret_cast<LPARAM>(&text);
    return ::CreatePropertySheetPageW(&page);
}

template <int Kind>
class TestExtension final : public Framework::ComObject<TestExtension<Kind>, IExtendPropertySheet> {
public:
    static const Framework::InterfaceEntry* InterfaceTable() noexcept
    {
        static const Framework::InterfaceEntry table[] = {
            Framework::InterfaceOf<TestExtension, IExtendPropertySheet>(IID_IExtendPropertySheet), {nullptr, nullptr}};
        return table;
    }
    // Only Kind 2 turns the sheet down; the others accept any data object, including null.
    HRESULT STDMETHODCALLTYPE QueryPagesFor(IDataObject*) override { return Kind == 2 ? S_FALSE : S_OK; }
    HRESULT STDMETHODCALLTYPE CreatePropertyPages(IPropertySheetCallback* callback, LONG_PTR, IDataObject* data) override
    {
        if constexpr (Kind == 4) {
            return AddKeptPage(callback, data);
        } else {
            static const wchar_t* const titles[] = {L"One", L"Two", L"", L"Partial"};
            g_lastPath = ReadPath(data);
            // For example, Kind 3 writes "Partial: " plus the path into g_pages[2].
            PageText& text = g_pages[Kind == 3 ? 2 : Kind];
            text.title = titles[Kind];
            text.text = std::wstring(titles[Kind]) + L": " + g_lastPath;
            HPROPSHEETPAGE page = MakePage(text);
            if (!page)
                return E_FAIL;
            HRESULT added = callback->AddPage(page);
            if (FAILED(added))
                ::DestroyPropertySheetPage(page);
            // Kind 3 reports failure even though its page may already be added and stays with the
            // sheet.
            return Kind == 3 ? E_FAIL : added;
        }
    }
};

template <int Kind>
HRESULT Create(REFIID iid, void** out)
{
    return Framework::CreateComObject<TestExtension<Kind>>(iid, out);
}

// The null pair ends the table. kMissingExtension has no entry, so asking for it finds no class
// here.
const Framework::ClassEntry kClasses[] = {
    {&kPageExtension, &Create<0>},
    {&kSecondPageExtension, &Create<1>},
    {&kRefusingExtension, &Create<2>},
    {&kFailingExtension, &Create<3>},
    {&kKeepingExtension, &Create<4>},
    {nullptr, nullptr},
};

}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

extern "C" HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    return Framework::GetClassObject(kClasses, clsid, iid, out);
}

extern "C" HRESULT STDMETHODCALLTYPE DllCanUnloadNow()
{
    return Framework::ServerCounts::CanUnloadNow();
}

// The path that the last CreatePropertyPages read from its data object.
extern "C" const wchar_t* TestExtensionLastPath()
{
    // The pointer stays valid only until g_lastPath is next assigned.
    return g_lastPath.c_str();
}
