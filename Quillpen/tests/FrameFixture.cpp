/*
 * Drives a real editor frame on the test thread, with no message loop of its own running. The
 * suite setup, once per process, initializes the module and common controls and loads the rich
 * edit library. Each test makes a fresh loop object whose frame starts on an untitled file. Pump
 * takes the loop's place: it removes queued messages, passes them through the loop's
 * PreTranslateMessage, and runs its idle update. The helpers that change text, selection or
 * commands pump afterwards, so the frame has finished reacting before the test looks.
 * FileFrameTest adds a temporary folder and a site.conf path, which Open writes and then opens.
 */
#include "FrameFixture.h"

#include "Framework/Module.h"
#include "TestSupport/WindowDriver.h"

#include <commctrl.h>

void FrameTest::SetUpTestSuite()
{
    // The static flag limits the setup to one run per process, even when several suites each call
    // SetUpTestSuite.
    static bool once = false;
    if (once)
        return;
    once = true;
    Framework::Module().Init(::GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    ::LoadLibraryW(L"RICHED20.DLL");
}

void FrameTest::SetUp()
{
    loop_ = std::make_unique<Orvane::Quillpen::CMTPadMsgLoop>();
    ASSERT_TRUE(loop_->frame_.CreateEx());
    loop_->frame_.NewConfigFile();
    // Not shown: under Wine without a window manager, every shown top-level window costs seconds
    // when it is destroyed. The screenshot test shows its frame.
    ::SetWindowPos(loop_->frame_.m_hWnd, nullptr, 0, 0, 700, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
}

void FrameTest::TearDown()
{
    if (FrameAlive()) {
        View().SetModify(false);
        ::DestroyWindow(Frame().m_hWnd);
    }
    Pump();
    loop_.reset();
}

void FrameTest::Pump()
{
    MSG msg{};
    // Three rounds give messages that were posted while handling messages, or during the idle
    // update, their own turn.
    for (int round = 0; round < 3; ++round) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is recorded instead of dispatched, so a test can see that the frame ended
            // its loop, and with which code.
            if (msg.message == WM_QUIT) {
                sawQuit_ = true;
                quitCode_ = msg.wParam;
                continue;
            }
            if (!loop_->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        loop_->OnIdle(0);
    }
}

void FrameTest::SetText(const std::wstring& text)
{
    View().SetSel(0, -1);
    View().ReplaceSel(text, true);
    Pump();
}

std::wstring FrameTest::Text() { return View().GetTextRange(0, View().GetTextLength()); }

void FrameTest::PlaceCaret(long position) { Select(position, position); }

void FrameTest::Select(long start, long end)
{
    View().SetSel(start, end);
    // A released Shift key is a key event that moves nothing.
    View().SendMessage(WM_KEYUP, VK_SHIFT, 0xC0000001);
    Pump();
}

void FrameTest::Command(int id)
{
    Frame().SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
}

void FrameTest::Screenshot(const std::wstring& name)
{
    Frame().ShowWindow(SW_SHOWNORMAL);
    ::RedrawWindow(Frame().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    ::Sleep(200);
    TestSupport::SaveWindowScreenshot(Frame().m_hWnd, TestSupport::BuildFolder() + L"\\" + name);
}

void FileFrameTest::SetUp()
{
    FrameTest::SetUp();
    folder_ = std::make_unique<TestSupport::TempFolder>(L"quillpen-files");
    path_ = folder_->File(L"site.conf");
}

void FileFrameTest::TearDown()
{
    // The frame is destroyed first, while its folder and file still exist; the folder goes last.
    FrameTest::TearDown();
    folder_.reset();
}

void FileFrameTest::Open(const std::string& bytes)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(path_, bytes));
    ASSERT_TRUE(Frame().OpenConfigFile(path_, L"site.conf"));
    Pump();
}

std::string FileFrameTest::OnDisk()
{
    return TestSupport::ReadWholeFile(path_);
}
