#include "ShownFileWatcher.h"

#include "ConfigLoading.h"

#include <Framework/SystemError.h>

namespace Orvane::Quillon {

ShownFileWatcher::ShownFileWatcher(const ShownFileSource& source, HWND target, const SystemCalls& calls)
    : source_(source), target_(target), calls_(calls)
{
}

std::unique_ptr<ShownFileWatcher> ShownFileWatcher::Start(const ShownFileSource& source, const std::wstring& shownFile,
                                                          const FileStamp& shownStamp, HWND target,
                                                          const SystemCalls& calls)
{
    std::unique_ptr<ShownFileWatcher> watcher(new ShownFileWatcher(source, target, calls));
    // A file replaced by a rename (as the editor saves) is a name change, not a last-write change.
    // One wait takes the stop event and at most MAXIMUM_WAIT_OBJECTS - 1 notifications.
    for (const std::wstring& folder : WatchedFolders(source)) {
        if (watcher->notifications_.size() + 1 == MAXIMUM_WAIT_OBJECTS)
            break;
        Framework::ScopedChangeNotification notification(::FindFirstChangeNotificationW(
            folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME));
        if (notification)
            watcher->notifications_.push_back(std::move(notification));
    }
    if (watcher->notifications_.empty())
        return nullptr;
    watcher->stop_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!watcher->stop_)
        return nullptr;
    watcher->seen_ = Seen{shownFile, shownStamp};
    watcher->thread_.Reset(::CreateThread(nullptr, 0, &ShownFileWatcher::ThreadStart, watcher.get(), 0, nullptr));
    if (!watcher->thread_)
        return nullptr;
    return watcher;
}

ShownFileWatcher::~ShownFileWatcher()
{
    if (!thread_)
        return;
    // Fails only for a handle that is not an event, which stop_ always is.
    ::SetEvent(stop_.Get());
    ::WaitForSingleObject(thread_.Get(), INFINITE);
}

// A watch that ends on its own is told, so that the page can watch again. A post that fails finds
// no window to tell.
DWORD WINAPI ShownFileWatcher::ThreadStart(void* parameter)
{
    ShownFileWatcher* watcher = static_cast<ShownFileWatcher*>(parameter);
    DWORD result = ERROR_INTERNAL_ERROR;
    try {
        result = watcher->Watch();
    } catch (...) {
    }
    if (result != 0)
        ::PostMessageW(watcher->target_, kMessage, Stopped, 0);
    return result;
}

DWORD ShownFileWatcher::Watch()
{
    std::vector<HANDLE> handles = {stop_.Get()};
    for (const Framework::ScopedChangeNotification& notification : notifications_)
        handles.push_back(notification.Get());
    Look();
    for (;;) {
        const DWORD woken = calls_.wait(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0)
            return 0;
        if (woken >= WAIT_OBJECT_0 + handles.size())
            return Framework::LastErrorOr(ERROR_INTERNAL_ERROR);
        // Armed again before the file is looked at, so that a change while the watcher looks (the
        // rename that follows the creation of a save's temporary file) wakes it once more: Wine
        // keeps no change that comes while the notification is not armed.
        if (!calls_.rearm(handles[woken - WAIT_OBJECT_0]))
            return Framework::LastErrorOr(ERROR_INTERNAL_ERROR);
        Look();
    }
}

// Looks at the file as the page would choose it now. A post that fails (the window is gone, or
// its queue is full) keeps what was told before, so that the next change is told.
void ShownFileWatcher::Look()
{
    const std::wstring path = ChooseShownFileOnDisk(source_);
    Seen now{path, StampFile(path)};
    if (now == seen_)
        return;
    if (::PostMessageW(target_, kMessage, FileChanged, 0))
        seen_ = std::move(now);
}

}
