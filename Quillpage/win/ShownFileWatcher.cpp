#include "ShownFileWatcher.h"

#include "ConfigLoading.h"

#include <Framework/FileAttributes.h>
#include <Framework/FileRead.h>

namespace Orvane::Quillon {

bool ShownFileWatcher::Seen::operator==(const Seen& other) const
{
    return queried && other.queried && path == other.path && lastWriteTime == other.lastWriteTime;
}

ShownFileWatcher::ShownFileWatcher(const ShownFileSource& source, HWND target, UINT message)
    : source_(source), target_(target), message_(message)
{
}

std::unique_ptr<ShownFileWatcher> ShownFileWatcher::Start(const ShownFileSource& source, const std::wstring& shownFile,
                                                          HWND target, UINT message)
{
    std::unique_ptr<ShownFileWatcher> watcher(new ShownFileWatcher(source, target, message));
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
    watcher->seen_ = See(shownFile);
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

ShownFileWatcher::Seen ShownFileWatcher::See(const std::wstring& path)
{
    Seen seen;
    seen.path = path;
    Framework::FileAttributes attributes;
    const DWORD error = Framework::QueryFileAttributes(path, attributes);
    if (!error)
        seen.lastWriteTime = attributes.lastWriteTime;
    else
        seen.queried = Framework::IsMissingFileError(error);
    return seen;
}

DWORD WINAPI ShownFileWatcher::ThreadStart(void* watcher)
{
    try {
        return static_cast<ShownFileWatcher*>(watcher)->Watch();
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}

DWORD ShownFileWatcher::Watch()
{
    std::vector<HANDLE> handles = {stop_.Get()};
    for (const Framework::ScopedChangeNotification& notification : notifications_)
        handles.push_back(notification.Get());
    Look();
    for (;;) {
        const DWORD woken = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0)
            return 0;
        if (woken >= WAIT_OBJECT_0 + handles.size())
            return ::GetLastError();
        // Armed again before the file is looked at, so that a change while the watcher looks (the
        // rename that follows the creation of a save's temporary file) wakes it once more: Wine
        // keeps no change that comes while the notification is not armed.
        if (!::FindNextChangeNotification(handles[woken - WAIT_OBJECT_0]))
            return ::GetLastError();
        Look();
    }
}

// Looks at the file as the page would choose it now. A post that fails (the window is gone, or
// its queue is full) keeps what was told before, so that the next change is told.
void ShownFileWatcher::Look()
{
    Seen now = See(ChooseShownFileOnDisk(source_));
    if (now == seen_)
        return;
    if (::PostMessageW(target_, message_, 0, 0))
        seen_ = std::move(now);
}

}
