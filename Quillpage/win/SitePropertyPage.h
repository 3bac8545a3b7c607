#pragma once
// The site property page: shows the configuration file that belongs to the node it was made for
// (the server's "httpd.conf" beside the module, or the per-directory file in the site's folder,
// ShownFile.h) with its text, follows changes to it through its watcher (started again when it
// stops), reads a file that another program holds again on its timer (ReadRetrySchedule.h), and
// starts the editor, the import, the proxy settings and the About box.
#include "ShownFileWatcher.h"
#include "resource.h"

#include <core/ReadRetrySchedule.h>
#include <core/ShownFile.h>

#include <windows.h>

#include <Framework/PropertyPage.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane { namespace Quillon {

class CSitePropertyPage final : public Framework::CPropertyPage {
public:
    // Looks the site's physical folder up in the IIS configuration store (not for the server level).
    CSitePropertyPage(std::int32_t siteId, const std::wstring& pathInSite);

    // A command runs by its control id whatever the notification (a click, an accelerator); the
    // marking handlers before them let the search go on. Apply has nothing to do (every command
    // writes its file at once), so PSN_APPLY has no entry.
    FW_BEGIN_MSG_MAP(CSitePropertyPage)
        FW_MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        FW_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        FW_MESSAGE_HANDLER(ShownFileWatcher::kMessage, OnWatcherNews)
        FW_MESSAGE_HANDLER(WM_TIMER, OnTimer)
        FW_NOTIFY_CODE_HANDLER(PSN_HELP, OnHelp)
        FW_COMMAND_CODE_HANDLER(EN_CHANGE, OnChanged)
        FW_COMMAND_CODE_HANDLER(kAcceleratorNotification, OnChanged)
        FW_COMMAND_CODE_HANDLER(EN_SETFOCUS, OnFieldFocus)
        FW_COMMAND_ID_HANDLER(IDC_ABOUT, OnAbout)
        FW_COMMAND_ID_HANDLER(IDC_EDIT, OnEdit)
        FW_COMMAND_ID_HANDLER(IDC_IMPORT, OnImport)
        FW_COMMAND_ID_HANDLER(IDC_PROXY, OnProxySettings)
    FW_END_MSG_MAP()

private:
    // The notification code of a WM_COMMAND that an accelerator sends (a menu's is 0).
    static constexpr WORD kAcceleratorNotification = 1;
    // The page's timer that reads a file again while it cannot be read.
    static constexpr UINT_PTR kReadRetryTimer = 1;
    // The page's timer that starts a watcher again after one could not start or stopped.
    static constexpr UINT_PTR kWatcherStartTimer = 2;

    ~CSitePropertyPage() override;

    LRESULT OnInitDialog(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnWatcherNews(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnTimer(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnHelp(int id, NMHDR* header, bool& handled);
    LRESULT OnChanged(WORD code, WORD id, HWND control, bool& handled);
    LRESULT OnFieldFocus(WORD code, WORD id, HWND control, bool& handled);
    LRESULT OnAbout(WORD code, WORD id, HWND control, bool& handled);
    LRESULT OnEdit(WORD code, WORD id, HWND control, bool& handled);
    LRESULT OnImport(WORD code, WORD id, HWND control, bool& handled);
    LRESULT OnProxySettings(WORD code, WORD id, HWND control, bool& handled);

    // Reads the server file for its access-file names; false while it is there but cannot be read.
    bool ReadServerFile();
    // A site's page whose server file could not be read yet: it cannot know its file.
    bool WaitsForServerFile() const;
    // True once the server file is known; reads it again while it could not be read.
    bool ReadServerFileIfWaiting();
    // Decides the shown file afresh and shows its path and text.
    void Refresh(ReadRetrySchedule::Start start);
    void ShowShownFile();
    void ShowFileText();
    void ShowText(const std::wstring& text, bool unreadable = false);
    void SetControlText(int id, const std::wstring& text) const;
    void EnableCommands(bool enable) const;
    // Sets the timer for the next read of a file that could not be read; false once the page is
    // to say that it cannot be read (the quick reads are over, or no timer could be set).
    bool ReadAgainLater();
    void StopReadRetries() noexcept;
    // Once the server file is known: the watcher on the folders of the files the page may show,
    // started from the stamp of the page's last read. One that cannot start is tried again on a
    // timer at the slow read's pace, as one that stopped is.
    void StartWatcher();
    void StartWatcherLater();

    ShownFileSource source_;
    // Whether the server file was there but could not be read when last read.
    bool serverFileUnreadable_ = false;
    // The file the page shows, as the last refresh decided it; empty when none is known, and then
    // the commands that work on it do nothing (their buttons are disabled).
    std::wstring shownFile_;
    // The file whose text (or whose cannot-be-read message) the text field shows; empty for none.
    std::wstring textFile_;
    // Whether the text field says that textFile_ cannot be read.
    bool saysUnreadable_ = false;
    // The shown file's stamp, taken just before the page last read it: a watcher started later
    // tells a change after that read at once.
    FileStamp readStamp_;
    ReadRetrySchedule retries_;
    // The read-again timer's interval; 0 while it does not run.
    UINT retryIntervalMs_ = 0;
    std::unique_ptr<ShownFileWatcher> watcher_;
};

}}
