/*
 * Binds C++ objects to windows and routes each message through the object's map. CreateImpl
 * registers the class once, then leaves the object in a thread-local slot, and WindowProc binds it
 * on the window's first message. SubclassImpl binds an existing window by swapping its procedure.
 * Each bound window carries two properties, the object and the procedure beneath it. On
 * WM_NCDESTROY both are cleared, and the binding decides when OnFinalMessage runs.
 */
#include "Framework/WindowImpl.h"

#include "Framework/Module.h"
#include "MessageDispatch.h"

namespace Framework {

namespace {

const wchar_t kObjectProperty[] = L"Framework.WindowObject";
// This is kept on the window as well as in the object, so messages that arrive after the
// destructor has removed the object property still reach the procedure that was underneath.
const wchar_t kBaseProcProperty[] = L"Framework.BaseProc";

// The object whose window is being created on this thread; the window's first message binds it.
thread_local CWindowImplRoot* t_creating = nullptr;

}

CWndClassInfo::CWndClassInfo(const wchar_t* className, UINT style, HBRUSH background, UINT iconId) noexcept
    : className_(className), baseClassName_(nullptr), style_(style), background_(background), iconId_(iconId)
{
}

CWndClassInfo::CWndClassInfo(const wchar_t* className, const wchar_t* baseClassName) noexcept
    : className_(className), baseClassName_(baseClassName), style_(0), background_(nullptr), iconId_(0)
{
}

ATOM CWndClassInfo::Register(HINSTANCE instance)
{
    // Window threads create their first windows at the same time; the class is registered once.
    std::call_once(once_, [&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        if (baseClassName_) {
            // The base class is looked up first among system classes (null instance), then among
            // this module's.
            if (!::GetClassInfoExW(nullptr, baseClassName_, &wc) && !::GetClassInfoExW(instance, baseClassName_, &wc))
                return;
            // Its procedure becomes baseProc_, which CreateImpl copies into superProc_ for
            // DefaultProc.
            baseProc_ = wc.lpfnWndProc;
            wc.cbSize = sizeof(wc);
        } else {
            wc.style = style_;
            wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.hbrBackground = background_;
            if (iconId_) {
                wc.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(iconId_), IMAGE_ICON,
                                                           ::GetSystemMetrics(SM_CXICON),
                                                           ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
                wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(iconId_), IMAGE_ICON,
                                                             ::GetSystemMetrics(SM_CXSMICON),
                                                             ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
            }
        }
        wc.lpfnWndProc = &CWindowImplRoot::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = className_;
        // CS_GLOBALCLASS is cleared, even when it was copied from the base class.
        wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
        atom_ = ::RegisterClassExW(&wc);
        // When the name is already registered for this instance, that class's atom is used instead
        // of failing.
        if (!atom_ && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
            atom_ = static_cast<ATOM>(::GetClassInfoExW(instance, className_, &wc));
    });
    // Each later call returns the first attempt's atom, 0 included: a failed registration is not
    // retried.
    return atom_;
}

CWindowImplRoot::~CWindowImplRoot()
{
    // A window that outlives its object no longer reaches it; its messages go to the procedure
    // under the object's map.
    HWND window = binding_.Window();
    if (window && FromHandle(window) == this) {
        if (subclassed_)
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
        ::RemovePropW(window, kObjectProperty);
    }
}

CWindowImplRoot* CWindowImplRoot::FromHandle(HWND window) noexcept
{
    return static_cast<CWindowImplRoot*>(::GetPropW(window, kObjectProperty));
}

void CWindowImplRoot::Bind(HWND window)
{
    HandleRef() = window;
    binding_.Bind(window);
    ::SetPropW(window, kObjectProperty, this);
    ::SetPropW(window, kBaseProcProperty, reinterpret_cast<HANDLE>(superProc_));
}

HWND CWindowImplRoot::CreateImpl(CWndClassInfo& info, HWND parent, const RECT* rect, const wchar_t* name,
                                 DWORD style, DWORD exStyle, HMENU menuOrId, void* param)
{
    // An object holds one window at a time; an object that is already bound gets null.
    if (HandleRef())
        return nullptr;
    HINSTANCE instance = Module().GetModuleInstance();
    if (!info.Register(instance))
        return nullptr;
    // This is set before CreateWindowExW because the first message binds the object, and Bind
    // stores superProc_ on the window.
    superProc_ = info.BaseProc();
    subclassed_ = false;
    // Without rect, every value is CW_USEDEFAULT; with {10,20,110,70} the window is placed at
    // 10,20 and sized 100 by 50.
    RECT area = rect ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    int width = rect ? area.right - area.left : CW_USEDEFAULT;
    int height = rect ? area.bottom - area.top : CW_USEDEFAULT;
    HWND window = nullptr;
    {
        // A window that fails its creation is destroyed inside CreateWindowExW; its final call waits
        // until this call no longer uses the object.
        WindowBinding::Handling creating(binding_, kCreatingOrRunningModally);
        CWindowImplRoot* previous = t_creating;
        t_creating = this;
        window = ::CreateWindowExW(exStyle, info.ClassName(), name, style, area.left, area.top, width, height,
                                   parent, menuOrId, instance, param);
        t_creating = previous;
        if (!window)
            HandleRef() = nullptr;
    }
    // The final call of a window destroyed during creation runs here, once t_creating is restored
    // and the creation mark is gone.
    if (HWND gone = binding_.TakeFinalCall())
        OnFinalMessage(gone);
    return window;
}

bool CWindowImplRoot::SubclassImpl(HWND window)
{
    // Refused when the object already has a window, or when the window already has an object of
    // this framework.
    if (HandleRef() || !::IsWindow(window) || FromHandle(window))
        return false;
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (!old)
        return false;
    superProc_ = old;
    subclassed_ = true;
    // The object is bound before the procedure is swapped, so the first message through WindowProc
    // finds the object.
    Bind(window);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowImplRoot::WindowProc));
    return true;
}

HWND CWindowImplRoot::UnsubclassImpl()
{
    HWND window = HandleRef();
    // Only subclassed windows can be given back; a window this object created stays bound.
    if (!subclassed_ || !window)
        return nullptr;
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(superProc_));
    ::RemovePropW(window, kObjectProperty);
    ::RemovePropW(window, kBaseProcProperty);
    subclassed_ = false;
    superProc_ = ::DefWindowProcW;
    HandleRef() = nullptr;
    binding_.Unbind();
    return window;
}

LRESULT CWindowImplRoot::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(superProc_, HandleRef(), msg, wParam, lParam);
}

LRESULT CWindowImplRoot::DefaultProc()
{
    const MSG* current = GetCurrentMessage();
    if (!current)
        return 0;
    return DefaultProc(current->message, current->wParam, current->lParam);
}

LRESULT CALLBACK CWindowImplRoot::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A bound object is found by the property; otherwise the window is the one CreateImpl is
    // making on this thread, and this first message binds it.
    CWindowImplRoot* self = FromHandle(window);
    if (!self) {
        self = t_creating;
        if (!self) {
            // A window whose object is gone: the procedure it had before us, if any.
            WNDPROC base = reinterpret_cast<WNDPROC>(::GetPropW(window, kBaseProcProperty));
            return ::CallWindowProcW(base ? base : ::DefWindowProcW, window, msg, wParam, lParam);
        }
        // The slot is cleared at once, so a window created from a handler of this one is not bound
        // to this object.
        t_creating = nullptr;
        self->Bind(window);
    }

    const MSG current{window, msg, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    {
        WindowBinding::Handling handling(self->binding_, current);
        bool handled = false;
        if (!ProcessWithoutThrowing(*self, window, msg, wParam, lParam, result, handled)) {
            // A handler that threw answers for itself: creation fails, anything else is done.
            handled = true;
            // An exception in WM_CREATE, for example, returns -1, which makes CreateWindowExW fail
            // and return null.
            result = (msg == WM_CREATE) ? -1 : 0;
        }
        // A window destroyed while its handler ran (in a modal loop, say) has no procedure left.
        if (!handled && self->binding_.IsMine(window))
            result = self->DefaultProc(msg, wParam, lParam);
    }

    // The saved procedure is put back only while WindowProc is still the window's procedure. Both
    // properties are removed, so the handle no longer leads to this object.
    if (msg == WM_NCDESTROY) {
        if (self->subclassed_ && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)) ==
                                     &CWindowImplRoot::WindowProc)
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->superProc_));
        ::RemovePropW(window, kObjectProperty);
        ::RemovePropW(window, kBaseProcProperty);
        self->subclassed_ = false;
        self->HandleRef() = nullptr;
        self->binding_.Destroyed(window);
    }
    // This is null while an outer handler or CreateImpl's mark is still on the stack; that outer
    // frame makes the call later.
    if (HWND gone = self->binding_.TakeFinalCall())
        self->OnFinalMessage(gone);
    return result;
}

}
