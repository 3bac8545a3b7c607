/*
 * Sets a thread timer whose ticks, dispatched by whatever message loop this thread runs, poll
 * ready; once it agrees, the tick stops the timer, destroys the window and runs afterwards. A
 * thread-local map routes each timer id back to its object, and PumpUntilGone is one such loop.
 */
#include "TestSupport/DestroyOnTimer.h"

#include <map>

namespace TestSupport {

namespace {

// A thread timer's callback gets no pointer of its own: the objects of this thread by their timer.
thread_local std::map<UINT_PTR, DestroyOnTimer*> t_timers;

}

DestroyOnTimer::DestroyOnTimer(HWND window, std::function<bool()> ready, std::function<void()> afterwards)
    : window_(window), ready_(std::move(ready)), afterwards_(std::move(afterwards))
{
    // With no window, the system picks the timer id.
    timer_ = ::SetTimer(nullptr, 0, kTickMs, &DestroyOnTimer::Tick);
    armed_ = timer_ != 0;
    if (armed_)
        t_timers[timer_] = this;
}

DestroyOnTimer::~DestroyOnTimer()
{
    Stop();
}

void DestroyOnTimer::Stop() noexcept
{
    if (timer_ == 0)
        return;
    ::KillTimer(nullptr, timer_);
    t_timers.erase(timer_);
    timer_ = 0;
}

void CALLBACK DestroyOnTimer::Tick(HWND, UINT, UINT_PTR timer, DWORD)
{
    const auto found = t_timers.find(timer);
    if (found == t_timers.end())
        return;
    DestroyOnTimer& self = *found->second;
    if (self.ready_ && !self.ready_())
        return;
    // Stopping first means a tick dispatched during destruction or afterwards finds no entry and
    // returns.
    self.Stop();
    self.fired_ = ::DestroyWindow(self.window_) != FALSE;
    if (self.afterwards_)
        self.afterwards_();
}

void PumpUntilGone(HWND window)
{
    MSG msg{};
    // Ends when the window is gone, on WM_QUIT (0) or on error (-1).
    while (::IsWindow(window) && ::GetMessageW(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&msg);
}

}
