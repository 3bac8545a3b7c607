// How an editor window ends besides its own commands: the session's end asks the close question as a
// close does, and while one of the frame's modal windows is up a close request is dropped and the
// session's end is refused, neither opening anything.
#include "FrameFixture.h"

#include "TestSupport/WindowDriver.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace Orvane::Quillpen;

namespace {

const char kOnDisk[] = "RewriteEngine On\r\n";
constexpr DWORD kDialogWaitMs = 15000;
// How long a second box is given to come before the test takes it that none comes.
constexpr DWORD kSecondBoxWaitMs = 1000;

class EndingTest : public FileFrameTest {
protected:
    void OpenAndType(const wchar_t* text)
    {
        Open(kOnDisk);
        if (text)
            SetText(text);
        Pump();
    }
};

TEST_F(EndingTest, SessionEndAsksForAModifiedTextAsACloseDoes)
{
    struct Case {
        const char* name;
        const wchar_t* typed;  // null: the opened file is left unchanged
        int answer;            // the close question's answer; 0: no question is asked
        const wchar_t* next;   // the window that Yes brings up, answered with Cancel or OK
        bool sessionMayEnd;
        std::string onDisk;
    };
    const Case cases[] = {
        {"unchanged", nullptr, 0, nullptr, true, kOnDisk},
        {"cancel", L"RewriteEngine Off", IDCANCEL, nullptr, false, kOnDisk},
        {"no", L"RewriteEngine Off", IDNO, nullptr, true, kOnDisk},
        {"yes with a syntax error", L"RewriteEngine Of", IDYES, L"Error", false, kOnDisk},
        {"yes", L"RewriteEngine Off", IDYES, nullptr, true, std::string(kSavedHeader) + "\r\nRewriteEngine Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndType(c.typed);
        // A question that should not come is cancelled, so that it shows as a session kept.
        TestSupport::BoxAnswerer question(L"Orvane Quillpen", c.answer ? c.answer : IDCANCEL);
        std::unique_ptr<TestSupport::DialogAnswerer> next;
        if (c.next)
            next = std::make_unique<TestSupport::DialogAnswerer>(c.next, IDOK, kDialogWaitMs);
        const LRESULT answer = Frame().SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        EXPECT_EQ(answer != FALSE, c.sessionMayEnd);
        if (c.answer) {
            EXPECT_TRUE(TestSupport::WaitUntil([&] { return question.Answered(); }, kDialogWaitMs));
            EXPECT_EQ(question.Text(), L"Save changes to site.conf ?");
        } else {
            EXPECT_FALSE(question.Answered());
        }
        if (next) {
            EXPECT_TRUE(next->Join());
        }
        // The window stays, and so does a text that was not saved: ending the session is the system's.
        EXPECT_TRUE(FrameAlive());
        EXPECT_EQ(View().GetModify(), c.typed && !(c.answer == IDYES && c.sessionMayEnd));
        EXPECT_EQ(OnDisk(), c.onDisk);
    }
}

TEST_F(EndingTest, SessionEndOnAnUntitledTextWhoseSaveAsIsCancelledKeepsTheSession)
{
    SetText(L"RewriteEngine On");
    TestSupport::BoxAnswerer question(L"Orvane Quillpen", IDYES);
    TestSupport::DialogAnswerer saveAs(L"Save As", IDCANCEL, kDialogWaitMs);
    EXPECT_EQ(Frame().SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_TRUE(saveAs.Join());
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return question.Answered(); }, kDialogWaitMs));
    EXPECT_TRUE(FrameAlive());
    EXPECT_TRUE(View().GetModify());
}

// While the frame's modal window with the caption is up, asks whether the session may end and asks
// the frame to close once more (as the system, the taskbar or another program may), gives a second
// box time to come, and answers with the command.
class SecondRequestsWhileUp {
public:
    SecondRequestsWhileUp(HWND frame, const wchar_t* caption, int command)
        : thread_([this, frame, caption, command] { Watch(frame, caption, command); })
    {
    }
    ~SecondRequestsWhileUp() { Join(); }
    SecondRequestsWhileUp(const SecondRequestsWhileUp&) = delete;
    SecondRequestsWhileUp& operator=(const SecondRequestsWhileUp&) = delete;

    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool Answered() const { return answered_; }
    // The session's end was refused, and at once: no question held the answer back.
    bool SessionEndRefused() const { return sessionEndRefused_; }
    // The most dialog boxes of this process that were up at once after the second request.
    size_t MostBoxesUp() const { return mostUp_; }

private:
    void Watch(HWND frame, const wchar_t* caption, int command)
    {
        HWND dialog = TestSupport::WaitForTopWindow(0, L"#32770", caption, kDialogWaitMs);
        if (!dialog)
            return;
        DWORD_PTR sessionMayEnd = TRUE;
        sessionEndRefused_ = ::SendMessageTimeoutW(frame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                                   kSecondBoxWaitMs, &sessionMayEnd) &&
                             sessionMayEnd == FALSE;
        ::PostMessageW(frame, WM_CLOSE, 0, 0);
        TestSupport::WaitUntil(
            [&] {
                mostUp_ = std::max(mostUp_.load(), TestSupport::FindTopWindows(0, L"#32770", nullptr).size());
                return mostUp_ > 1;
            },
            kSecondBoxWaitMs, false);
        // A second box is cancelled first, so that the frame gets back to what was up.
        for (HWND box : TestSupport::FindTopWindows(0, L"#32770", nullptr)) {
            if (box != dialog)
                ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        TestSupport::WaitUntil([&] { return TestSupport::FindTopWindows(0, L"#32770", nullptr).size() <= 1; },
                               kDialogWaitMs, false);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, command)));
        answered_ = true;
    }

    std::atomic<bool> answered_{false};
    std::atomic<bool> sessionEndRefused_{false};
    std::atomic<size_t> mostUp_{0};
    std::thread thread_;
};

TEST_F(EndingTest, WhileAModalWindowIsUpACloseIsDroppedAndTheSessionEndRefused)
{
    struct Case {
        const char* name;
        bool untitled;
        const wchar_t* typed;
        UINT message;  // WM_CLOSE, or WM_COMMAND for Apply
        const wchar_t* caption;
        int answer;
    };
    const Case cases[] = {
        {"the close question", false, L"RewriteEngine Off", WM_CLOSE, L"Orvane Quillpen", IDCANCEL},
        {"Apply's Error dialog", false, L"RewriteEngine Of", WM_COMMAND, L"Error", IDOK},
        {"Apply's Save As", true, L"RewriteEngine On", WM_COMMAND, L"Save As", IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.untitled) {
            Frame().NewConfigFile();
            SetText(c.typed);
        } else {
            OpenAndType(c.typed);
        }
        SecondRequestsWhileUp watcher(Frame().m_hWnd, c.caption, c.answer);
        if (c.message == WM_CLOSE)
            Frame().SendMessage(WM_CLOSE);
        else
            Command(ID_APPLY);
        watcher.Join();
        Pump();
        EXPECT_TRUE(watcher.Answered());
        EXPECT_TRUE(watcher.SessionEndRefused());
        EXPECT_EQ(watcher.MostBoxesUp(), 1u);
        // Nothing else comes once what was up is answered, and the window keeps its text.
        EXPECT_TRUE(TestSupport::FindTopWindows(0, L"#32770", nullptr).empty());
        EXPECT_TRUE(FrameAlive());
        EXPECT_TRUE(View().GetModify());
        if (!c.untitled) {
            EXPECT_EQ(OnDisk(), kOnDisk);
        }
    }
    // Once nothing is up, a close asks again and ends the window.
    TestSupport::BoxAnswerer question(L"Orvane Quillpen", IDNO);
    Frame().SendMessage(WM_CLOSE);
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return question.Answered(); }, kDialogWaitMs));
    EXPECT_FALSE(FrameAlive());
}

}
