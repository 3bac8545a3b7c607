#pragma once
// The tie between an object of this framework and its window: the window it is bound to, the
// message of it being handled, and whether the window has gone. Every procedure of the framework
// asks it the same two questions after a handler: is this window still mine, and may the object's
// final call (which may free it) come now.
#include <windows.h>

namespace Framework {

// What a framework call records as its current message for as long as it creates a window
// (CreateWindowExW, CreateDialogParamW) or runs a modal dialog, from DialogBoxParamW's start until
// it returns after EndDialog, so that the final call waits for the call's end; it is no message of
// the window.
inline constexpr MSG kCreatingOrRunningModally{nullptr, WM_NULL, 0, 0, 0, {0, 0}};

class WindowBinding {
public:
    HWND Window() const noexcept { return window_; }
    // Whether window is the one the object is bound to; false once it has gone.
    bool IsMine(HWND window) const noexcept { return window && window == window_; }
    // The message being handled, or null when none is (the mark of a creation or a modal run is no
    // message).
    const MSG* CurrentMessage() const noexcept
    {
        return current_ == &kCreatingOrRunningModally ? nullptr : current_;
    }

    void Bind(HWND window) noexcept { window_ = window; }
    // The object lets its window go while the window lives on (a subclassed window given back).
    void Unbind() noexcept { window_ = nullptr; }
    // The window has had its WM_NCDESTROY.
    void Destroyed(HWND window) noexcept
    {
        gone_ = window;
        window_ = nullptr;
    }

    // The window that has gone, once (and only once) no message of the object is being handled any
    // more: the final call is due now, and it must be the caller's last use of the object. Null
    // until then.
    HWND TakeFinalCall() noexcept
    {
        if (!gone_ || current_)
            return nullptr;
        HWND gone = gone_;
        gone_ = nullptr;
        return gone;
    }

    // Records a message as the one being handled for as long as it lives, and restores the outer
    // one (a handler may send messages to its own window). A framework call that creates the window
    // or runs it modally holds one too, with kCreatingOrRunningModally, so that the final call waits
    // until that call is done.
    class Handling {
    public:
        Handling(WindowBinding& binding, const MSG& message) noexcept : binding_(binding), outer_(binding.current_)
        {
            binding_.current_ = &message;
        }
        ~Handling() { binding_.current_ = outer_; }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        WindowBinding& binding_;
        const MSG* outer_;
    };

private:
    HWND window_ = nullptr;
    const MSG* current_ = nullptr;
    HWND gone_ = nullptr;
};

}
