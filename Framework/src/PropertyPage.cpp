#include "Framework/PropertyPage.h"

#include "Framework/ComObject.h"
#include "MessageDispatch.h"

namespace Framework {

CPropertyPage::CPropertyPage() noexcept : references_(1)
{
    ServerCounts::AddObject();
}

CPropertyPage::~CPropertyPage()
{
    ServerCounts::RemoveObject();
}

void CPropertyPage::AddReference() noexcept
{
    ::InterlockedIncrement(&references_);
}

void CPropertyPage::Release() noexcept
{
    if (::InterlockedDecrement(&references_) == 0)
        delete this;
}

HPROPSHEETPAGE CPropertyPage::Create(PROPSHEETPAGEW& description)
{
    description.dwFlags |= PSP_USECALLBACK;
    description.pfnDlgProc = &CPropertyPage::DialogProc;
    description.pfnCallback = &CPropertyPage::PageCallback;
    description.lParam = reinterpret_cast<LPARAM>(this);
    AddReference();
    HPROPSHEETPAGE page = ::CreatePropertySheetPageW(&description);
    if (!page)
        Release();
    return page;
}

void CPropertyPage::SetModified() const noexcept
{
    if (HWND window = PageWindow())
        ::SendMessageW(::GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT msg, PROPSHEETPAGEW* page)
{
    if (msg == PSPCB_RELEASE && page && page->lParam)
        reinterpret_cast<CPropertyPage*>(page->lParam)->Release();
    return 1;
}

INT_PTR CALLBACK CPropertyPage::DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CPropertyPage* page = nullptr;
    if (msg == WM_INITDIALOG) {
        auto* description = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
        page = description ? reinterpret_cast<CPropertyPage*>(description->lParam) : nullptr;
        if (!page)
            return FALSE;
        page->AddReference();
        page->binding_.Bind(window);
        // Known to the window before initialisation, so that a page destroyed during it still sees
        // its window go.
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
    } else {
        page = reinterpret_cast<CPropertyPage*>(::GetWindowLongPtrW(window, DWLP_USER));
        if (!page)
            return FALSE;
        if (msg == WM_NCDESTROY) {
            ::SetWindowLongPtrW(window, DWLP_USER, 0);
            page->binding_.Destroyed(window);
            // The window's reference goes with the final call: now, or when the handler under
            // which the window went returns.
            if (page->binding_.TakeFinalCall())
                page->Release();
            return FALSE;
        }
        const MSG* current = page->binding_.CurrentMessage();
        if (current && current->message == WM_INITDIALOG && msg != WM_DESTROY)
            return FALSE;
    }
    const MSG current{window, msg, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    bool handled = false;
    {
        WindowBinding::Handling handling(page->binding_, current);
        ProcessWithoutThrowing(*page, window, msg, wParam, lParam, result, handled);
    }
    // A page destroyed while its handler ran (the host destroyed the sheet in a modal loop, say)
    // answers nothing, and its final call comes now.
    const bool answers = handled && page->binding_.IsMine(window);
    if (page->binding_.TakeFinalCall())
        page->Release();
    return answers ? DialogAnswer(window, msg, result) : FALSE;
}

}
