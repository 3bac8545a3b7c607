// The site page's watcher alone, posting to a window of the test's own: where it starts from,
// which changes it tells, and that it tells when its watch ends on its own.
#include "PageTestSupport.h"
#include "ShownFileWatcher.h"

#include <Framework/Handles.h>
#include <TestSupport/TestFiles.h>
#include <TestSupport/WindowDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using Orvane::Quillon::FileStamp;
using Orvane::Quillon::ShownFileWatcher;
using Orvane::Quillon::StampFile;
using PageTest::kShowMs;

// How long news that must not come is given to come all the same.
constexpr DWORD kNoNewsMs = 1500;
constexpr int kNoNews = -1;

// Two texts of one size: a change between them does not show in the size.
const char kText[] = "RewriteBase /a\r\n";
const char kSameSizeText[] = "RewriteBase /b\r\n";

class ShownFileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.reset(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(window_) << ::GetLastError();
        source_.serverLevel = true;
        source_.serverFile = file_;
        ASSERT_TRUE(TestSupport::WriteWholeFile(file_, kText));
    }
    void TearDown() override { watcher_.reset(); }

    // Starts the watcher from the file's stamp as it is now.
    void Start(const ShownFileWatcher::SystemCalls& calls = ShownFileWatcher::SystemCalls())
    {
        watcher_ = ShownFileWatcher::Start(source_, file_, StampFile(file_), window_.get(), calls);
        ASSERT_TRUE(watcher_);
    }

    // The news of the watcher's next post within timeoutMs; kNoNews for none.
    int NextNews(DWORD timeoutMs) const
    {
        int news = kNoNews;
        TestSupport::WaitUntil(
            [&] {
                MSG message;
                if (!::PeekMessageW(&message, window_.get(), ShownFileWatcher::kMessage, ShownFileWatcher::kMessage,
                                    PM_REMOVE))
                    return false;
                news = static_cast<int>(message.wParam);
                return true;
            },
            timeoutMs, false);
        return news;
    }

    TestSupport::TempFolder folder_{L"quillpage watcher"};
    const std::wstring file_ = folder_.File(L"httpd.conf");
    Orvane::Quillon::ShownFileSource source_;
    std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&::DestroyWindow)> window_{nullptr, &::DestroyWindow};
    std::unique_ptr<ShownFileWatcher> watcher_;
};

// The page stamps its file before it reads it: a save after that read and before the watcher's
// start is told at once, and an unchanged file is not.
TEST_F(ShownFileWatcherTest, StartsFromTheStampItIsGiven)
{
    const FileStamp beforeTheSave = StampFile(file_);
    ASSERT_TRUE(TestSupport::WriteWholeFile(file_, "RewriteBase /saved\r\n"));
    watcher_ = ShownFileWatcher::Start(source_, file_, beforeTheSave, window_.get());
    ASSERT_TRUE(watcher_);
    EXPECT_EQ(NextNews(kShowMs), ShownFileWatcher::FileChanged);
    watcher_.reset();

    watcher_ = ShownFileWatcher::Start(source_, file_, StampFile(file_), window_.get());
    ASSERT_TRUE(watcher_);
    EXPECT_EQ(NextNews(kNoNewsMs), kNoNews);
}

// A new text under the shown name with the old file's times: the last-write time alone would not
// tell it.
TEST_F(ShownFileWatcherTest, NewTextWithTheOldFilesTimesIsTold)
{
    const std::wstring elsewhere = folder_.File(L"new.conf");
    const struct {
        const char* change;
        std::function<bool()> make;
    } changes[] = {
        {"moved over it, of the same size",
         [&] {
             return TestSupport::WriteWholeFile(elsewhere, kSameSizeText) && PageTest::GiveTimesOf(file_, elsewhere) &&
                    ::MoveFileExW(elsewhere.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"copied into it, of the same size",
         [&] {
             return TestSupport::WriteWholeFile(elsewhere, kSameSizeText) && PageTest::GiveTimesOf(file_, elsewhere) &&
                    ::CopyFileW(elsewhere.c_str(), file_.c_str(), FALSE);
         }},
    };
    for (const auto& c : changes) {
        ASSERT_TRUE(TestSupport::WriteWholeFile(file_, kText)) << c.change;
        Start();
        // The change then gets a later change time than the file has.
        ASSERT_TRUE(PageTest::WaitForLaterWriteTime(file_)) << c.change;
        const unsigned long long written = PageTest::LastWriteTime(file_);
        ASSERT_TRUE(c.make()) << c.change << ": " << ::GetLastError();
        ASSERT_EQ(PageTest::LastWriteTime(file_), written) << c.change;
        EXPECT_EQ(NextNews(kShowMs), ShownFileWatcher::FileChanged) << c.change;
        watcher_.reset();
    }
}

DWORD WINAPI FailingWait(DWORD, const HANDLE*, BOOL, DWORD)
{
    ::SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

BOOL WINAPI FailingRearm(HANDLE)
{
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// A watch that ends on its own is told, so that the page can watch again; the watcher is then
// destroyed as one that runs.
TEST_F(ShownFileWatcherTest, WatchThatEndsOnItsOwnIsTold)
{
    const struct {
        const char* failure;
        ShownFileWatcher::SystemCalls calls;
    } failures[] = {
        {"the wait", {&FailingWait, &::FindNextChangeNotification}},
        {"the re-arming", {&::WaitForMultipleObjects, &FailingRearm}},
    };
    for (const auto& f : failures) {
        Start(f.calls);
        // A change wakes the wait, after which the notification is armed again.
        ASSERT_TRUE(TestSupport::WriteWholeFile(folder_.File(L"other.txt"), "x")) << f.failure;
        EXPECT_EQ(NextNews(kShowMs), ShownFileWatcher::Stopped) << f.failure;
        EXPECT_EQ(NextNews(kNoNewsMs), kNoNews) << f.failure;
        watcher_.reset();
    }
}

}
