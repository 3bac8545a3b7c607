/*
 * Runs one editor window and takes each request on its way to the file. OnCreate builds the
 * toolbar inside a rebar, a status bar with row and column panes, and the edit view as the client
 * window. The idle UpdateUIState keeps the title and the enabled editing commands in step with the
 * view. Apply, a close and the session's end each hold modalAnswerPending_ through a ModalAnswer,
 * so only one of them at a time can open a modal window. The save path is AskToClose, then
 * CheckSyntax, then SaveConfigFile; SaveConfigFile refreshes the header with WriteConfigHeader
 * before it writes. The comment commands store the selection with RememberSelection and then put
 * it back shifted by the edit.
 */
#include "MainFrame.h"

#include "EditorText.h"
#include "ErrorDialog.h"
#include "SyntaxCheck.h"

#include "Common/ModuleVersionInfo.h"
#include "Framework/FileDialog.h"
#include "Framework/Format.h"
#include "Framework/Handles.h"
#include "Framework/Module.h"
#include "Framework/Paths.h"
#include "Framework/Resources.h"
#include "Framework/ShellStart.h"
#include "Framework/SystemError.h"
#include "RewriteConfig/Platform.h"

#include <iterator>

namespace Orvane { namespace Quillpen {

namespace {

// A multiline child edit view with both scroll bars that scrolls itself as text is typed, and
// keeps its selection visible and remembered while focus is elsewhere.
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL |
                             ES_SELECTIONBAR | ES_SAVESEL | ES_NOHIDESEL | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                             ES_MULTILINE;
// The most characters of the caret's line that OnRegExpTest sends to the probe program.
constexpr LONG kProbeLineChars = 255;

// Pairs a toolbar command with the label OnCreate writes beside its image; TBSTYLE_LIST puts the
// label to the right of the image.
struct ToolBarText {
    int command;
    const wchar_t* text;
};
const ToolBarText kToolBarTexts[] = {
    {ID_APPLY, kApplyButtonText},
    {ID_DISCARD, kDiscardButtonText},
    {ID_REGEXP_TEST, kRegExpTestButtonText},
    {ID_COMMENT_OUT, kCommentOutButtonText},
    {ID_UNCOMMENT, kUncommentButtonText},
};

// The editing commands whose enabled state UpdateUIState sets, both in popup menus and on the
// toolbar; the zero entry ends the table.
const Framework::UpdateUIEntry kUpdateUIMap[] = {
    {ID_EDIT_UNDO, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_CUT, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_COPY, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_PASTE, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_CLEAR, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_SELECT_ALL, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_FIND, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_REPEAT, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {ID_EDIT_REPLACE, Framework::UPDUI_MENUPOPUP | Framework::UPDUI_TOOLBAR},
    {0, 0},
};

// The caption of the editor's message boxes: the frame's own name, string 128.
std::wstring EditorCaption() { return Framework::LoadResourceString(IDR_MAINFRAME); }

// Marks, for a scope, that the frame is answering a request that may put up one of its modal
// windows; Held() is false for a request that came while another was being answered, which the
// caller then drops.
class ModalAnswer {
public:
    // held_ is true only when no answer was pending yet, but the flag is set in either case, so a
    // nested request sees it set.
    explicit ModalAnswer(bool& pending) noexcept : pending_(pending), held_(!pending) { pending_ = true; }
    ~ModalAnswer()
    {
        // Only the holder clears the flag. For example, a close that arrives while Apply's Save As
        // dialog is up gets Held() false and leaves the flag set for Apply to clear.
        if (held_)
            pending_ = false;
    }
    // A copy would share the reference and clear the flag a second time.
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    bool Held() const noexcept { return held_; }

private:
    bool& pending_;
    bool held_;
};

// Keeps the text after the last backslash or slash: "C:\a\b.conf" gives "b.conf", and a path with
// neither is returned whole.
std::wstring FileNamePart(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}

// The table the chained CUpdateUI reads to learn where each command's state appears.
const Framework::UpdateUIEntry* CMainFrame::GetUpdateUIMap() { return kUpdateUIMap; }

LRESULT CMainFrame::OnCreate(UINT, WPARAM, LPARAM, bool&)
{
    // The frame shows no menu bar.
    Framework::ScopedMenu menu(::GetMenu(m_hWnd));
    ::SetMenu(m_hWnd, nullptr);
    // The detached menu is held only by the ScopedMenu for this scope, so the frame must keep no
    // handle to it.
    m_hMenu = nullptr;

    // The toolbar may fail to appear, and the window is still created without it. TB_AUTOSIZE runs
    // after the labels are set because the labels change the button widths.
    HWND toolbar = Framework::CreateSimpleToolBarCtrl(m_hWnd, IDR_TOOLBAR, false,
                                                      Framework::kSimpleToolBarPaneStyle | TBSTYLE_LIST,
                                                      Framework::kToolBarId);
    if (toolbar) {
        for (const ToolBarText& entry : kToolBarTexts)
            Framework::SetToolBarButtonText(toolbar, entry.command, entry.text);
        ::SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    }

    // The toolbar goes into a rebar band only when both controls exist; otherwise the bare toolbar
    // (or null) is what the frame lays out as its toolbar.
    HWND rebar = Framework::CreateSimpleReBarCtrl(m_hWnd);
    if (rebar && toolbar) {
        Framework::AddSimpleReBarBand(rebar, toolbar);
        // Adds hiding of clipped buttons and keeps the extended style bits already set.
        DWORD extended = static_cast<DWORD>(::SendMessageW(toolbar, TB_GETEXTENDEDSTYLE, 0, 0));
        ::SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, extended | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
        m_hWndToolBar = rebar;
    } else {
        m_hWndToolBar = toolbar;
    }

    // The panes are the default text pane, then row, then column, and they are set only once the
    // status bar is subclassed, since SetPanes acts through statusBar_.
    m_hWndStatusBar = Framework::CreateSimpleStatusBar(m_hWnd, L"");
    if (m_hWndStatusBar && statusBar_.SubclassWindow(m_hWndStatusBar)) {
        const int panes[] = {Framework::kDefaultPaneId, ID_ROW_PANE, ID_COL_PANE};
        statusBar_.SetPanes(panes, static_cast<int>(std::size(panes)));
    }

    // Only a starting rectangle; the view's real size comes from the frame's layout.
    RECT area{0, 0, Framework::kUnplacedChildSize, Framework::kUnplacedChildSize};
    m_hWndClient = view_.Create(m_hWnd, &area, nullptr, kViewStyle, WS_EX_CLIENTEDGE);
    // Returning -1 from WM_CREATE makes window creation fail, so a frame without its view never
    // opens.
    if (!m_hWndClient)
        return -1;

    // Registers the toolbar so that the UPDUI_TOOLBAR entries reach its buttons.
    if (toolbar)
        UIAddToolBar(toolbar);
    // Fills the row and column panes right away, so they read 1 and 1 before the caret moves.
    SendMessage(WM_CARET_MOVED);
    return 0;
}

LRESULT CMainFrame::OnCaretMoved(UINT, WPARAM, LPARAM, bool&)
{
    statusBar_.SetPaneText(ID_ROW_PANE, Framework::FormatText(kRowFormat, {view_.CaretLine() + 1}));
    statusBar_.SetPaneText(ID_COL_PANE, Framework::FormatText(kColumnFormat, {view_.CaretColumn() + 1}));
    return 0;
}

void CMainFrame::UpdateUIState()
{
    // Idle passes can run before the view exists.
    if (!view_.m_hWnd)
        return;
    bool modified = view_.GetModify();
    // The title is rebuilt only when the modified flag changes, not on every idle pass.
    if (modified != shownModified_) {
        shownModified_ = modified;
        UpdateTitle();
    }
    CHARRANGE selection = view_.GetSel();
    bool hasSelection = selection.cpMin != selection.cpMax;
    bool hasText = view_.GetTextLength() > 0;
    UIEnable(ID_EDIT_UNDO, view_.CanUndo());
    UIEnable(ID_EDIT_PASTE, view_.CanPaste(CF_TEXT));
    UIEnable(ID_EDIT_CUT, hasSelection);
    UIEnable(ID_EDIT_COPY, hasSelection);
    UIEnable(ID_EDIT_CLEAR, hasSelection);
    UIEnable(ID_EDIT_SELECT_ALL, hasText);
    UIEnable(ID_EDIT_FIND, hasText);
    UIEnable(ID_EDIT_REPEAT, hasText);
    UIEnable(ID_EDIT_REPLACE, hasText);
    UIUpdateToolBar();
}

// Builds the file title, then the modified mark when the text has changes, then the separator,
// then the frame's name.
void CMainFrame::UpdateTitle()
{
    std::wstring caption = view_.FileTitle();
    if (view_.GetModify())
        caption += kModifiedMark;
    caption += kTitleSeparator;
    caption += Framework::LoadResourceString(IDR_MAINFRAME);
    SetWindowText(caption.c_str());
}

// Unchanged text closes without a check or save. Otherwise a failed check, a cancelled Save As or
// a failed write keeps the window open. The close is posted rather than sent: a sent WM_CLOSE
// would reach OnClose while this answer still holds the flag, and there it would be dropped.
LRESULT CMainFrame::OnApply(WORD, WORD, HWND, bool&)
{
    ModalAnswer answer(modalAnswerPending_);
    if (!answer.Held())
        return 0;
    if (!view_.GetModify()) {
        PostMessage(WM_CLOSE);
        return 0;
    }
    if (CheckSyntax() && SaveConfigFile())
        PostMessage(WM_CLOSE);
    return 0;
}

// Clearing the modified flag makes the posted close's AskToClose return true at once, without
// asking.
LRESULT CMainFrame::OnDiscard(WORD, WORD, HWND, bool&)
{
    if (modalAnswerPending_)
        return 0;
    view_.SetModify(false);
    PostMessage(WM_CLOSE);
    return 0;
}

bool CMainFrame::AskToClose()
{
    if (!view_.GetModify())
        return true;
    std::wstring question = Framework::FormatText(kSaveChangesFormat, {view_.FileTitle()});
    int answer = MessageBox(question.c_str(), EditorCaption().c_str(), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDNO)
        return true;
    // Cancel, or Yes followed by a failed check or save, keeps the window.
    return answer == IDYES && CheckSyntax() && SaveConfigFile();
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, bool& handled)
{
    // A close request (the taskbar's, another program's) that reaches the frame while one of its
    // modal windows is up is dropped: it asks nothing and the window stays.
    ModalAnswer answer(modalAnswerPending_);
    // Setting handled to false passes WM_CLOSE on to the chained handlers, which close the window;
    // leaving it handled keeps the window.
    if (answer.Held() && AskToClose())
        handled = false;
    return 0;
}

LRESULT CMainFrame::OnQueryEndSession(UINT, WPARAM, LPARAM, bool&)
{
    // The session may end only with nothing of the text lost that the user wants kept; each
    // editor window, on its own thread, answers for its own text. While one of the frame's modal
    // windows is up, the session's end is refused at once, without a question.
    ModalAnswer answer(modalAnswerPending_);
    // TRUE lets the session end; FALSE refuses.
    return (answer.Held() && AskToClose()) ? TRUE : FALSE;
}

LRESULT CMainFrame::OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Context menus of other windows, such as the toolbar, go on to the chained handlers.
    if (reinterpret_cast<HWND>(wParam) != view_.m_hWnd) {
        handled = false;
        return 0;
    }
    Framework::ScopedMenu menu(::LoadMenuW(Framework::Module().GetResourceInstance(), MAKEINTRESOURCEW(IDR_CONTEXTMENU)));
    if (!menu)
        return 0;
    HMENU popup = ::GetSubMenu(menu.Get(), 0);
    if (popup)
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), 0, m_hWnd, nullptr);
    return 0;
}

// Stores the selection and text length, so an edit can put the selection back with
// RestoreSelectionMoved and the caller can work out how much the text grew.
void CMainFrame::RememberSelection()
{
    CHARRANGE selection = view_.GetSel();
    selectionStart_ = selection.cpMin;
    selectionEnd_ = selection.cpMax;
    textLength_ = view_.GetTextLength();
}

void CMainFrame::RestoreSelectionMoved(LONG startShift, LONG endShift)
{
    view_.SetSel(selectionStart_ + startShift, selectionEnd_ + endShift);
}

// A nonzero code from LoadFile means failure, and the old text and name are left as they were.
// Emptying the undo buffer stops Undo from going back before the load.
bool CMainFrame::OpenConfigFile(const std::wstring& fullPath, const std::wstring& fileTitle)
{
    DWORD error = view_.LoadFile(fullPath);
    if (error) {
        ShowFileError(error, kOpeningWord, &fullPath);
        return false;
    }
    view_.SetFileName(fullPath, fileTitle);
    view_.EmptyUndoBuffer();
    UpdateTitle();
    return true;
}

void CMainFrame::NewConfigFile()
{
    // The range 0 to -1 selects all the text; the replacement adds no undo step.
    view_.SetSel(0, -1);
    view_.ReplaceSel(std::wstring(), false);
    view_.SetFileName(std::wstring(), kUntitledTitle);
    view_.EmptyUndoBuffer();
    UpdateTitle();
}

bool CMainFrame::SaveConfigFile()
{
    // Empty text leads to CheckSyntax returning true as well, so Apply and Yes both come here to
    // delete the file.
    if (view_.GetTextLength() == 0) {
        // An empty text deletes the file. A file that stays (read-only, or open elsewhere) keeps its
        // old text, so that is reported as a failed save and the window stays; one already gone is
        // what was asked for.
        if (!view_.FilePath().empty() && !::DeleteFileW(view_.FilePath().c_str())) {
            DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
                // A zero code is reported as access denied, so the message never shows error 0.
                ShowFileError(error ? error : ERROR_ACCESS_DENIED, kSavingWord, nullptr);
                return false;
            }
        }
        view_.SetModify(false);
        return true;
    }
    // The header's insertion or refresh changes the length before the selection. For example, 60
    // characters added move a selection of 10..15 to 70..75.
    RememberSelection();
    WriteConfigHeader(view_);
    LONG added = view_.GetTextLength() - textLength_;
    RestoreSelectionMoved(added, added);

    // A text with no file yet goes to Save As, which asks for the path.
    if (view_.FilePath().empty())
        return SaveConfigFileAs();
    DWORD error = view_.SaveFile(view_.FilePath());
    if (error) {
        ShowFileError(error, kSavingWord, nullptr);
        return false;
    }
    view_.SetModify(false);
    return true;
}

bool CMainFrame::SaveConfigFileAs()
{
    // The platform's own dialog over the active window: no default extension, initial name or filter.
    Framework::FileDialog dialog(false, L"", L"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, {},
                                 Framework::FileDialog::Form::Platform);
    // Cancel returns false, so callers keep the window open.
    if (dialog.DoModal() != IDOK)
        return false;
    const std::wstring chosen = dialog.FileName();
    DWORD error = view_.SaveFile(chosen);
    if (error) {
        ShowFileError(error, kSavingWord, &chosen);
        return false;
    }
    // The new path becomes the window's file, and its name part becomes the title.
    view_.SetFileName(chosen, FileNamePart(chosen));
    UpdateTitle();
    return true;
}

void CMainFrame::ShowFileError(DWORD code, const wchar_t* operation, const std::wstring* path)
{
    // With no path given, the message names the view's current file.
    messageBuffer_ = Framework::FormatText(kFileErrorFormat, {operation, path ? *path : view_.FilePath(),
                                                               static_cast<long long>(code),
                                                               Framework::SystemErrorText(code)});
    MessageBox(messageBuffer_.c_str(), EditorCaption().c_str(), MB_ICONERROR | MB_OK);
}

bool CMainFrame::CheckSyntax()
{
    // Empty text passes, because SaveConfigFile deletes the file instead of writing it.
    if (view_.GetTextLength() < 1)
        return true;
    std::wstring text;
    // Text that cannot be read blocks the save, just as errors found would.
    if (!view_.GetTextWithCrLf(text) || text.empty())
        return false;
    std::string errors;
    // The checker works on the ANSI form of the text with CR LF line ends; if it cannot run, the
    // save is refused.
    if (!CollectSyntaxErrors(Orvane::Quillon::Platform::WideToAnsi(text), errors))
        return false;
    if (errors.empty())
        return true;
    ErrorDialog dialog(errors);
    // The error list is shown over the active window, and the save is refused.
    dialog.DoModal(::GetActiveWindow());
    return false;
}

LRESULT CMainFrame::OnCommentOut(WORD, WORD, HWND, bool&)
{
    RememberSelection();
    // With no selection, a "#" goes at the start of the caret's line as an undoable edit, and the
    // caret moves one place right to stay on the same character.
    if (selectionStart_ == selectionEnd_) {
        LONG lineStart = view_.LineIndex(view_.CaretLine());
        if (lineStart < 0)
            return 0;
        view_.SetSel(lineStart, lineStart);
        view_.ReplaceSel(L"#", true);
        RestoreSelectionMoved(1, 1);
        return 0;
    }
    // With a selection, the range CommentRange gives is rewritten as a whole, and only the
    // selection's end moves, by the number of characters added.
    LineRange range = CommentRange(selectionStart_, selectionEnd_);
    std::wstring text = view_.GetTextRange(range.start, range.end);
    std::wstring changed = CommentOutText(text, range.firstLine);
    view_.SetSel(range.start, range.end);
    view_.ReplaceSel(changed, true);
    RestoreSelectionMoved(0, static_cast<LONG>(changed.size() - text.size()));
    return 0;
}

LRESULT CMainFrame::OnUncomment(WORD, WORD, HWND, bool&)
{
    RememberSelection();
    if (selectionStart_ == selectionEnd_) {
        LONG lineStart = view_.LineIndex(view_.CaretLine());
        // Only a "#" in the first column is removed; any other line is left alone.
        if (lineStart < 0 || view_.GetTextRange(lineStart, lineStart + 1) != L"#")
            return 0;
        view_.SetSel(lineStart, lineStart + 1);
        view_.ReplaceSel(std::wstring(), true);
        RestoreSelectionMoved(-1, -1);
        return 0;
    }
    LineRange range = CommentRange(selectionStart_, selectionEnd_);
    std::wstring text = view_.GetTextRange(range.start, range.end);
    std::wstring changed = UncommentText(text, range.firstLine);
    // An unchanged range is not replaced, so it adds no edit.
    if (changed != text) {
        view_.SetSel(range.start, range.end);
        view_.ReplaceSel(changed, true);
    }
    // The sizes are cast before subtracting, so removed characters give a negative shift to the
    // selection's end.
    RestoreSelectionMoved(0, static_cast<LONG>(changed.size()) - static_cast<LONG>(text.size()));
    return 0;
}

std::wstring CMainFrame::ProbeProgramPath()
{
    // The probe program is looked for in the running module's folder.
    return Framework::ModuleFolder() + kProbeProgram;
}

LRESULT CMainFrame::OnRegExpTest(WORD, WORD, HWND, bool&)
{
    std::wstring program = ProbeProgramPath();
    std::wstring line = view_.CurrentLineText(kProbeLineChars);
    // The line goes to ProbeParameters both as wide text and in ANSI form.
    std::wstring parameters = ProbeParameters(line, Orvane::Quillon::Platform::WideToAnsi(line));
    // A missing program shows nothing.
    Framework::StartProgram(m_hWnd, program, parameters, SW_SHOWDEFAULT);
    return 0;
}

void WriteConfigHeader(CEditView& view)
{
    std::wstring first = view.GetLineText(0);
    std::wstring second = view.GetLineCount() > 1 ? view.GetLineText(1) : std::wstring();

    WORD major = 0, minor = 0, build = 0, revision = 0;
    ModuleVersionInfo info;
    // A failed read of the module's product version gives the version 0.0.0.0.
    if (!info.Load(Framework::Module().GetModuleInstance()) || !info.GetProductVersion(major, minor, build, revision))
        major = minor = build = revision = 0;
    std::wstring version = VersionText(major, minor, build, revision);

    if (HasConfigHeader(first, second)) {
        // The header is refreshed in place, so the text keeps its number of lines.
        LONG end = view.LineIndex(kConfigHeaderLines);
        // A text with fewer lines than the header has no line at that index, so the whole text is
        // replaced.
        if (end < 0)
            end = view.GetTextLength();
        view.SetSel(0, end);
        view.ReplaceSel(ConfigHeaderText(version, true), false);
    } else {
        // A text with no header gets one inserted before its first character. Neither branch adds
        // an undo step.
        view.SetSel(0, 0);
        view.ReplaceSel(ConfigHeaderText(version, false), false);
    }
}

}}
