#pragma once
// Follows the file that the site property page would show, on a thread of its own: any change in
// the folders of the files the page may choose wakes it, and it posts to the page's window when the
// file the page would choose now is another one, or its stamp (FileStamp.h) is another, and when it
// stops watching before it was told to. It is built from a copy of what the choice depends on and
// reads nothing of the page; it only notices and posts. How long to wait for a file that another
// program still holds, and when to watch again, are the page's to decide.
#include "FileStamp.h"

#include <core/ShownFile.h>

#include <windows.h>

#include <Framework/Handles.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvane::Quillon {

// The calls with which the watcher's thread waits for a change and arms a notification again; a
// test passes calls that fail.
struct ShownFileWatcherCalls {
    DWORD(WINAPI* wait)(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) = ::WaitForMultipleObjects;
    BOOL(WINAPI* rearm)(HANDLE notification) = ::FindNextChangeNotification;
};

class ShownFileWatcher {
public:
    // The message the watcher posts to its window, with a News as wParam. WM_APP and above are free
    // for a window's own code (a dialog's WM_USER range carries the dialog manager's DM_ messages);
    // nothing else sends to the page in that range.
    static constexpr UINT kMessage = WM_APP + 0x51;
    enum News : WPARAM {
        FileChanged = 0,
        // The thread has ended: a wait or the re-arming of a notification failed. The watcher
        // follows nothing more and is to be destroyed.
        Stopped = 1,
    };

    using SystemCalls = ShownFileWatcherCalls;

    // Arms a change notification on each folder of WatchedFolders(source) and starts the thread.
    // The thread first compares the file as it chooses it now with shownFile as the page stamped it
    // before reading it, so that a change after that read is told at once. Null when there is no
    // folder to watch, none could be armed, or the thread could not start.
    static std::unique_ptr<ShownFileWatcher> Start(const ShownFileSource& source, const std::wstring& shownFile,
                                                   const FileStamp& shownStamp, HWND target,
                                                   const SystemCalls& calls = SystemCalls());
    // Stops the thread and waits for it. It only posts, so the window's thread that waits blocks
    // nothing it needs.
    ~ShownFileWatcher();
    ShownFileWatcher(const ShownFileWatcher&) = delete;
    ShownFileWatcher& operator=(const ShownFileWatcher&) = delete;

private:
    // The shown file as last told: its path and stamp.
    struct Seen {
        std::wstring path;
        FileStamp stamp;
        bool operator==(const Seen& other) const { return path == other.path && stamp == other.stamp; }
    };

    ShownFileWatcher(const ShownFileSource& source, HWND target, const SystemCalls& calls);
    static DWORD WINAPI ThreadStart(void* watcher);
    // 0 once told to stop; else the error that ended the watch.
    DWORD Watch();
    void Look();

    const ShownFileSource source_;
    const HWND target_;
    const SystemCalls calls_;
    Framework::ScopedHandle stop_;
    std::vector<Framework::ScopedChangeNotification> notifications_;
    // Set before the thread starts; the thread's alone from then on.
    Seen seen_;
    Framework::ScopedHandle thread_;
};

}
