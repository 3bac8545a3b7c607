#include "SitePropertyPage.h"

#include "AboutDialog.h"
#include "ConfigLoading.h"
#include "FileText.h"
#include "HtmlHelpEntry.h"
#include "ImportFileDialog.h"
#include "InstallDir.h"
#include "MetabasePath.h"
#include "ModuleActivation.h"
#include "ModuleState.h"
#include "ModuleText.h"
#include "OldSyntaxImport.h"
#include "ProxySettingsDialog.h"
#include "SiteFolder.h"

#include <Framework/ActivationContext.h>
#include <Framework/ShellStart.h>
#include <RewriteConfig/QuillonConfig.h>

namespace Orvane { namespace Quillon {

namespace {

const wchar_t kServerFileName[] = L"httpd.conf";
const wchar_t kEditorName[] = L"Quillpen.exe";
const wchar_t kConverterName[] = L"Quillshift.exe";

}

CSitePropertyPage::CSitePropertyPage(std::int32_t siteId, const std::wstring& pathInSite)
{
    ReadInstallDir();
    source_.serverLevel = siteId == SiteLocation::ServerLevel;
    if (!source_.serverLevel)
        source_.siteFolder = LookUpSiteFolder(siteId, pathInSite);
}

CSitePropertyPage::~CSitePropertyPage() = default;

LRESULT CSitePropertyPage::OnInitDialog(UINT, WPARAM, LPARAM, bool&)
{
    source_.serverFile = ModuleDirectory() + kServerFileName;
    ReadServerFile();
    Refresh(ReadRetrySchedule::Start::Refresh);
    StartWatcher();
    ::SendMessageW(PageWindow(), DM_SETDEFID, 0, 0);
    return FALSE;
}

// The watcher posts to the page window, so it stops with the window.
LRESULT CSitePropertyPage::OnDestroy(UINT, WPARAM, LPARAM, bool& handled)
{
    StopReadRetries();
    watcher_.reset();
    handled = false;
    return 0;
}

LRESULT CSitePropertyPage::OnWatcherNews(UINT, WPARAM wParam, LPARAM, bool&)
{
    if (wParam == ShownFileWatcher::Stopped) {
        watcher_.reset();
        StartWatcherLater();
        return 0;
    }
    Refresh(ReadRetrySchedule::Start::Change);
    return 0;
}

LRESULT CSitePropertyPage::OnTimer(UINT, WPARAM wParam, LPARAM, bool& handled)
{
    if (wParam == kWatcherStartTimer) {
        // Fails only for a window that is already gone.
        ::KillTimer(PageWindow(), kWatcherStartTimer);
        StartWatcher();
        return 0;
    }
    if (wParam != kReadRetryTimer) {
        handled = false;
        return 0;
    }
    // Only while the reads again run.
    if (retryIntervalMs_ == 0)
        return 0;
    if (!WaitsForServerFile()) {
        ShowFileText();
    } else if (ReadServerFileIfWaiting()) {
        // The files the page may show are known now, and so is the one it shows.
        Refresh(ReadRetrySchedule::Start::Refresh);
        StartWatcher();
    } else {
        ReadAgainLater();
    }
    return 0;
}

bool CSitePropertyPage::ReadServerFile()
{
    QuillpageConfig server(source_.serverFile);
    serverFileUnreadable_ = server.LoadFromFile() == FileReadResult::Unreadable;
    source_.accessFileNames = server.accessFileNames;
    return !serverFileUnreadable_;
}

// The server level shows the server file itself, whatever it holds.
bool CSitePropertyPage::WaitsForServerFile() const
{
    return serverFileUnreadable_ && ChoiceNeedsServerFile(source_);
}

bool CSitePropertyPage::ReadServerFileIfWaiting()
{
    return !WaitsForServerFile() || ReadServerFile();
}

void CSitePropertyPage::Refresh(ReadRetrySchedule::Start start)
{
    // Back from a modal loop in which the host destroyed the page's window there is nothing to show.
    if (!PageWindow())
        return;
    retries_.Restart(start);
    ShowShownFile();
}

void CSitePropertyPage::SetControlText(int id, const std::wstring& text) const
{
    ::SetDlgItemTextW(PageWindow(), id, text.c_str());
}

void CSitePropertyPage::EnableCommands(bool enable) const
{
    for (int id : {IDC_EDIT, IDC_IMPORT, IDC_PROXY})
        ::EnableWindow(::GetDlgItem(PageWindow(), id), enable ? TRUE : FALSE);
}

// The server file names the site's file: while it cannot be read the page shows neither a guess
// nor the default name, and offers no command, until a read gets in.
void CSitePropertyPage::ShowShownFile()
{
    if (!ReadServerFileIfWaiting()) {
        shownFile_.clear();
        EnableCommands(false);
        SetControlText(IDC_PATH, source_.serverFile);
        ShowText(ModuleString(IDS_SERVER_FILE_UNREADABLE), true);
        ReadAgainLater();
        return;
    }
    shownFile_ = ChooseShownFileOnDisk(source_);
    const bool known = !shownFile_.empty();
    EnableCommands(known);
    if (!known) {
        StopReadRetries();
        SetControlText(IDC_PATH, ModuleString(IDS_NO_FOLDER));
        ShowText(std::wstring());
        return;
    }
    SetControlText(IDC_PATH, shownFile_);
    ShowFileText();
}

// A file that is not there shows an empty text. One that is there but cannot be read just now
// (another program still holds it while it saves) keeps the text shown and is read again on the
// timer; once the quick reads are over the page says that it cannot be read and goes on reading
// it at a slower pace for as long as it stays so.
void CSitePropertyPage::ShowFileText()
{
    readStamp_ = StampFile(shownFile_);
    std::wstring text;
    if (ReadWholeFile(shownFile_, text) != FileReadResult::Unreadable) {
        StopReadRetries();
        ShowText(text);
        return;
    }
    // What the field shows of another file does not stand for this one.
    if (textFile_ != shownFile_)
        ShowText(std::wstring());
    if (ReadAgainLater())
        return;
    if (!saysUnreadable_)
        ShowText(ModuleString(IDS_FILE_UNREADABLE), true);
}

void CSitePropertyPage::ShowText(const std::wstring& text, bool unreadable)
{
    SetControlText(IDC_TEXT, text);
    textFile_ = shownFile_;
    saysUnreadable_ = unreadable;
}

bool CSitePropertyPage::ReadAgainLater()
{
    const ReadRetrySchedule::Step step = retries_.Failed();
    if (step.intervalMs != retryIntervalMs_) {
        // Setting the timer again under its id only changes its interval.
        retryIntervalMs_ = ::SetTimer(PageWindow(), kReadRetryTimer, step.intervalMs, nullptr) != 0 ? step.intervalMs : 0;
    }
    return retryIntervalMs_ != 0 && !step.sayUnreadable;
}

void CSitePropertyPage::StopReadRetries() noexcept
{
    retries_.Stop();
    if (retryIntervalMs_ != 0) {
        // Fails only for a window that is already gone, whose timers went with it.
        ::KillTimer(PageWindow(), kReadRetryTimer);
        retryIntervalMs_ = 0;
    }
}

void CSitePropertyPage::StartWatcher()
{
    // Back from a modal loop in which the host destroyed the page's window there is nothing to watch.
    if (!PageWindow() || watcher_ || WaitsForServerFile())
        return;
    watcher_ = ShownFileWatcher::Start(source_, shownFile_, readStamp_, PageWindow());
    // A page with no folder to watch has no watcher, now or later.
    if (!watcher_ && !WatchedFolders(source_).empty())
        StartWatcherLater();
}

// Without a timer the page shows what it read, and follows the file no more.
void CSitePropertyPage::StartWatcherLater()
{
    ::SetTimer(PageWindow(), kWatcherStartTimer, ReadRetrySchedule::kSlowIntervalMs, nullptr);
}

// Setting the path field's text raises EN_CHANGE, so every refresh marks the page changed.
LRESULT CSitePropertyPage::OnChanged(WORD, WORD, HWND, bool& handled)
{
    SetModified();
    handled = false;
    return 0;
}

// No push button is the default while an edit field has the focus.
LRESULT CSitePropertyPage::OnFieldFocus(WORD, WORD, HWND, bool& handled)
{
    ::SendMessageW(PageWindow(), DM_SETDEFID, 0, 0);
    handled = false;
    return 0;
}

LRESULT CSitePropertyPage::OnAbout(WORD, WORD, HWND, bool&)
{
    Framework::ActivationScope scope(ModuleActivationContext());
    ShowAboutDialog(::GetActiveWindow());
    return TRUE;
}

LRESULT CSitePropertyPage::OnEdit(WORD, WORD, HWND, bool&)
{
    if (shownFile_.empty())
        return FALSE;
    if (!Framework::StartProgram(PageWindow(), ModuleDirectory() + kEditorName, shownFile_, SW_SHOWNORMAL))
        ShowModuleError(PageWindow(), IDS_CANT_OPEN_EDITOR);
    return FALSE;
}

LRESULT CSitePropertyPage::OnImport(WORD, WORD, HWND, bool&)
{
    if (shownFile_.empty())
        return FALSE;
    const std::wstring target = shownFile_;
    CImportFileDialog dialog;
    // A page whose window went while the file dialog was up imports nothing.
    if (dialog.DoModal(::GetActiveWindow()) == IDOK && PageWindow())
        ImportOldSyntaxFile(PageWindow(), ModuleDirectory() + kConverterName, dialog.FileName(), target);
    Refresh(ReadRetrySchedule::Start::Refresh);
    return FALSE;
}

// A file that is there but cannot be read may hold settings: the dialog would offer its defaults
// in their place, so it is not shown.
LRESULT CSitePropertyPage::OnProxySettings(WORD, WORD, HWND, bool&)
{
    if (shownFile_.empty())
        return FALSE;
    {
        ProxySettingsDialog dialog(shownFile_);
        if (!dialog.SettingsKnown()) {
            ShowModuleError(PageWindow(), IDS_PROXY_CANNOT_READ);
        } else {
            Framework::ActivationScope scope(ModuleActivationContext());
            dialog.DoModal(::GetActiveWindow());
        }
    }
    Refresh(ReadRetrySchedule::Start::Refresh);
    return FALSE;
}

LRESULT CSitePropertyPage::OnHelp(int, NMHDR*, bool&)
{
    HtmlHelpFunction htmlHelp = HtmlHelpEntry();
    if (!htmlHelp)
        return FALSE;
    const std::wstring file = ModuleDirectory() + ModuleString(IDS_HELP_FILE);
    htmlHelp(PageWindow(), file.c_str(), kHelpDisplayTableOfContents, 0);
    return FALSE;
}

}}
