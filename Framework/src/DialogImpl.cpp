#include "Framework/DialogImpl.h"

#include "Framework/Module.h"
#include "MessageDispatch.h"

namespace Framework {

namespace {

const wchar_t kDialogProperty[] = L"Framework.DialogObject";
thread_local CDialogImplRoot* t_creatingDialog = nullptr;

}

CDialogImplRoot::~CDialogImplRoot()
{
    HWND window = binding_.Window();
    if (window && FromHandle(window) == this)
        ::RemovePropW(window, kDialogProperty);
}

CDialogImplRoot* CDialogImplRoot::FromHandle(HWND window) noexcept
{
    return static_cast<CDialogImplRoot*>(::GetPropW(window, kDialogProperty));
}

void CDialogImplRoot::Bind(HWND window)
{
    HandleRef() = window;
    binding_.Bind(window);
    ::SetPropW(window, kDialogProperty, this);
}

// The system's call makes the dialog and, for a modal one, runs it until EndDialog; the dialog may
// end inside it (a modal dialog at any point of its run, a modeless one destroyed during
// WM_INITDIALOG). Its final call waits until makeDialog, which still uses the object, is done, and
// then comes last.
template <class MakeDialog>
auto CDialogImplRoot::WhileMakingOrRunningDialog(MakeDialog makeDialog) -> decltype(makeDialog())
{
    decltype(makeDialog()) result{};
    {
        WindowBinding::Handling making(binding_, kCreatingOrRunningModally);
        CDialogImplRoot* previous = t_creatingDialog;
        t_creatingDialog = this;
        result = makeDialog();
        t_creatingDialog = previous;
    }
    if (HWND gone = binding_.TakeFinalCall())
        OnFinalMessage(gone);
    return result;
}

INT_PTR CDialogImplRoot::DoModalImpl(UINT templateId, HWND owner, LPARAM initParam)
{
    if (HandleRef())
        return -1;
    return WhileMakingOrRunningDialog([&] {
        modal_ = true;
        INT_PTR result = ::DialogBoxParamW(Module().GetResourceInstance(), MAKEINTRESOURCEW(templateId), owner,
                                           &CDialogImplRoot::DialogProc, initParam);
        modal_ = false;
        return result;
    });
}

HWND CDialogImplRoot::CreateImpl(UINT templateId, HWND owner, LPARAM initParam)
{
    if (HandleRef())
        return nullptr;
    return WhileMakingOrRunningDialog([&] {
        modal_ = false;
        HWND window = ::CreateDialogParamW(Module().GetResourceInstance(), MAKEINTRESOURCEW(templateId), owner,
                                           &CDialogImplRoot::DialogProc, initParam);
        // A dialog that has gone already is not handed out.
        if (!window || !binding_.IsMine(window)) {
            HandleRef() = nullptr;
            window = nullptr;
        }
        return window;
    });
}

bool CDialogImplRoot::EndDialogImpl(INT_PTR result)
{
    HWND window = HandleRef();
    if (!window)
        return false;
    if (modal_)
        return ::EndDialog(window, result) != FALSE;
    return ::DestroyWindow(window) != FALSE;
}

INT_PTR CALLBACK CDialogImplRoot::DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CDialogImplRoot* self = FromHandle(window);
    if (!self) {
        self = t_creatingDialog;
        if (!self)
            return FALSE;
        t_creatingDialog = nullptr;
        self->Bind(window);
    }

    const MSG current{window, msg, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    bool handled = false;
    {
        WindowBinding::Handling handling(self->binding_, current);
        // A handler that threw has not handled the message: the dialog manager does the default.
        ProcessWithoutThrowing(*self, window, msg, wParam, lParam, result, handled);
    }

    if (msg == WM_NCDESTROY) {
        ::RemovePropW(window, kDialogProperty);
        self->HandleRef() = nullptr;
        self->binding_.Destroyed(window);
    }
    // A dialog destroyed while its handler ran (in a modal loop, say) answers nothing.
    const bool answers = handled && self->binding_.IsMine(window);
    if (HWND gone = self->binding_.TakeFinalCall())
        self->OnFinalMessage(gone);
    return answers ? DialogAnswer(window, msg, result) : FALSE;
}

}
