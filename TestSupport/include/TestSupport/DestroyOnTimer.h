#pragma once
// Destroying a window from a timer of this thread: the timer fires inside whatever message loop
// the thread runs then, as when a host destroys a window while one of its handlers runs a modal
// loop (a dialog, a message box, a loop of the test's own).
#include <windows.h>

#include <functional>

namespace TestSupport {

class DestroyOnTimer {
public:
    // How often the timer asks whether to destroy the window.
    static constexpr UINT kTickMs = 10;

    // At each tick asks ready (null: ready at once); at the first tick that it answers true the
    // timer stops, the window is destroyed and then afterwards runs (when given).
    explicit DestroyOnTimer(HWND window, std::function<bool()> ready = nullptr,
                            std::function<void()> afterwards = nullptr);
    // Stops a timer that has not fired.
    ~DestroyOnTimer();
    DestroyOnTimer(const DestroyOnTimer&) = delete;
    DestroyOnTimer& operator=(const DestroyOnTimer&) = delete;

    // Whether the timer could be set.
    bool Armed() const noexcept { return armed_; }
    // Whether it destroyed the window.
    bool Fired() const noexcept { return fired_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD);
    void Stop() noexcept;

    HWND window_;
    std::function<bool()> ready_;
    std::function<void()> afterwards_;
    UINT_PTR timer_ = 0;
    bool armed_ = false;
    bool fired_ = false;
};

// Pumps this thread's messages until the window is gone, as a modal loop does.
void PumpUntilGone(HWND window);

}
