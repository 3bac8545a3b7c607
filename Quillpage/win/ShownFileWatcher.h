#pragma once
// Follows the file that the site property page would show, on a thread of its own: any change in
// the folders of the files the page may choose wakes it, and it posts a message to the page's
// window when the file the page would choose now is another one, or has another last-write time.
// It is built from a copy of what the choice depends on and reads nothing of the page; it only
// notices and posts. How long to wait for a file that another program still holds is the page's
// to decide.
#include <core/ShownFile.h>

#include <windows.h>

#include <Framework/Handles.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvane::Quillon {

class ShownFileWatcher {
public:
    // Arms a change notification on each folder of WatchedFolders(source) and starts the thread,
    // which first compares the file as it chooses it with shownFile as it is now, so that a change
    // between the page's choice and the arming is not lost. Null when there is no folder to
    // watch, none could be armed, or the thread could not start: the page then does not follow
    // changes.
    static std::unique_ptr<ShownFileWatcher> Start(const ShownFileSource& source, const std::wstring& shownFile,
                                                   HWND target, UINT message);
    // Stops the thread and waits for it. It only posts, so the window's thread that waits blocks
    // nothing it needs.
    ~ShownFileWatcher();
    ShownFileWatcher(const ShownFileWatcher&) = delete;
    ShownFileWatcher& operator=(const ShownFileWatcher&) = delete;

private:
    // The shown file as last told: its path and last-write time (0 when it is missing), or that its
    // time could not be queried, which is told again at every look.
    struct Seen {
        std::wstring path;
        unsigned long long lastWriteTime = 0;
        bool queried = true;
        bool operator==(const Seen& other) const;
    };

    ShownFileWatcher(const ShownFileSource& source, HWND target, UINT message);
    static Seen See(const std::wstring& path);
    static DWORD WINAPI ThreadStart(void* watcher);
    DWORD Watch();
    void Look();

    const ShownFileSource source_;
    const HWND target_;
    const UINT message_;
    Framework::ScopedHandle stop_;
    std::vector<Framework::ScopedChangeNotification> notifications_;
    // Set before the thread starts; the thread's alone from then on.
    Seen seen_;
    Framework::ScopedHandle thread_;
};

}
