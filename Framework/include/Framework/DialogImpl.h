#pragma once
// Dialogs from resources, modal and modeless, driven by a message map. T names its template
// with `enum { IDD = ... };`. The first messages (WM_SETFONT before WM_INITDIALOG) already reach
// the object.
#include "Framework/MessageMap.h"
#include "Framework/Window.h"
#include "Framework/WindowBinding.h"

namespace Framework {

class CDialogImplRoot : public CMessageMap {
public:
    CDialogImplRoot(const CDialogImplRoot&) = delete;
    CDialogImplRoot& operator=(const CDialogImplRoot&) = delete;

    // The message being processed, or null outside a handler.
    const MSG* GetCurrentMessage() const noexcept { return binding_.CurrentMessage(); }
    static CDialogImplRoot* FromHandle(HWND window) noexcept;

protected:
    CDialogImplRoot() = default;
    virtual ~CDialogImplRoot();

    virtual HWND& HandleRef() noexcept = 0;
    // The object's final call: once its window has had WM_NCDESTROY (the handle is already cleared)
    // and every handler of the object on the stack, and the DoModal or Create call that made the
    // window, has returned. The object may free itself here; the framework does not touch it
    // afterwards.
    virtual void OnFinalMessage(HWND) {}

    INT_PTR DoModalImpl(UINT templateId, HWND owner, LPARAM initParam);
    HWND CreateImpl(UINT templateId, HWND owner, LPARAM initParam);
    bool EndDialogImpl(INT_PTR result);
    bool IsModal() const noexcept { return modal_; }

    static INT_PTR CALLBACK DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    void Bind(HWND window);
    template <class MakeDialog>
    auto WhileMakingOrRunningDialog(MakeDialog makeDialog) -> decltype(makeDialog());

    bool modal_ = false;
    WindowBinding binding_;
};

template <class T, class TBase = CWindow>
class CDialogImpl : public TBase, public CDialogImplRoot {
public:
    // Runs the dialog modally; the result of EndDialog, or -1 when it could not be created.
    INT_PTR DoModal(HWND owner = ::GetActiveWindow(), LPARAM initParam = 0)
    {
        return DoModalImpl(static_cast<UINT>(T::IDD), owner, initParam);
    }
    // Creates the dialog modeless; the owner's loop must offer it its messages (IsDialogMessage).
    HWND Create(HWND owner, LPARAM initParam = 0) { return CreateImpl(static_cast<UINT>(T::IDD), owner, initParam); }
    bool EndDialog(INT_PTR result) { return EndDialogImpl(result); }

protected:
    HWND& HandleRef() noexcept override { return this->m_hWnd; }
};

}
