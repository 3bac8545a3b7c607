// Whole-file reading and writing on real files and folders, with the sharing, the NUL handling and
// the size limit of each reader.
#include "FileText.h"

#include <Framework/Handles.h>
#include <RewriteConfig/Platform.h>
#include <TestSupport/HeldFile.h>
#include <TestSupport/SiteFiles.h>
#include <TestSupport/TestFiles.h>

#include <gtest/gtest.h>

#include <string>

using namespace Orvane::Quillon;
using TestSupport::SiteFiles;

namespace {

// Each test works in the folder of files_; Path joins a name to it.
class FileTextTest : public ::testing::Test {
protected:
    std::wstring Path(const std::wstring& name) const { return files_.Base() + L"\\" + name; }
    std::wstring Write(const std::wstring& name, const std::string& bytes) const
    {
        const std::wstring path = Path(name);
        // EXPECT rather than ASSERT, because Write returns the path.
        EXPECT_TRUE(TestSupport::WriteWholeFile(path, bytes));
        return path;
    }
    // The names in the folder, to see that no temporary file stays behind.
    size_t EntryCount() const
    {
        size_t count = 0;
        WIN32_FIND_DATAW entry{};
        // The pattern "\*" lists every entry of the folder, including "." and "..", which the loop
        // skips.
        Framework::ScopedFind search(::FindFirstFileW((files_.Base() + L"\\*").c_str(), &entry));
        // A search that cannot start counts nothing.
        if (search) {
            do {
                const std::wstring name = entry.cFileName;
                if (name != L"." && name != L"..")
                    ++count;
            } while (::FindNextFileW(search.Get(), &entry));
        }
        return count;
    }

    SiteFiles files_{L"quillpage-files"};
};

TEST_F(FileTextTest, ReadersEndTheTextAtANulByteAndTheRewriterKeepsEveryByte)
{
    // Each case's bytes go to the file; its text is what the readers keep of them.
    for (const TestSupport::NulByteCase& c : TestSupport::NulByteCases()) {
        const std::wstring path = Write(L"text.conf", c.bytes);
        // Filled first, so a reader that appended instead of replacing would fail.
        std::string text = "left over";
        EXPECT_EQ(ReadWholeFile(path, text), FileReadResult::Read) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        std::wstring wide = L"left over";
        EXPECT_EQ(ReadWholeFile(path, wide), FileReadResult::Read) << c.what;
        // The wide reader gives the narrow text converted from the ANSI code page.
        EXPECT_EQ(wide, Orvane::Quillon::Platform::AnsiToWide(c.text)) << c.what;
        std::string bytes;
        EXPECT_EQ(ReadWholeFileBytes(path, bytes), FileReadResult::Read) << c.what;
        // The bytes reader, used by the rewriter, also keeps what follows a NUL.
        EXPECT_EQ(bytes, c.bytes) << c.what;
    }
}

TEST_F(FileTextTest, MissingIsEmptyButUnreadableIsReportedAsSuch)
{
    // The folder for the "a folder" case.
    ASSERT_TRUE(files_.Folders({L"a folder"}));
    const struct {
        const char* what;
        std::wstring path;
        FileReadResult result;
    } cases[] = {
        {"missing file", Path(L"none.conf"), FileReadResult::Missing},
        {"missing folder on the way", Path(L"no folder\\none.conf"), FileReadResult::Missing},
        {"a folder", Path(L"a folder"), FileReadResult::Unreadable},
    };
    for (const auto& c : cases) {
        std::string text = "left over";
        EXPECT_EQ(ReadWholeFile(c.path, text), c.result) << c.what;
        // Every failure, Missing or Unreadable, leaves the text empty rather than "left over".
        EXPECT_EQ(text, "") << c.what;
        std::wstring wide = L"left over";
        EXPECT_EQ(ReadWholeFile(c.path, wide), c.result) << c.what;
        EXPECT_EQ(wide, L"") << c.what;
        // Only the result is checked here, because text is already empty from the first reader.
        EXPECT_EQ(ReadWholeFileBytes(c.path, text), c.result) << c.what;
    }
}

// The readers share the file with readers and writers only: a holder open for delete keeps them out,
// as one that shares nothing does.
TEST_F(FileTextTest, TheReadersShareWithReadersAndWritersButNotDelete)
{
    const std::wstring path = Write(L"held.conf", "RewriteEngine On\n");
    // With everything shared, what keeps the readers out in the first two rows is the holder's
    // DELETE access.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const struct {
        const char* what;
        DWORD access;
        DWORD share;
        FileReadResult read;
    } holders[] = {
        {"held for delete", DELETE, kShareAll, FileReadResult::Unreadable},
        {"held for writing and delete", GENERIC_WRITE | DELETE, kShareAll, FileReadResult::Unreadable},
        {"held without sharing", GENERIC_WRITE, 0, FileReadResult::Unreadable},
        {"held for writing, shared", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, FileReadResult::Read},
        {"held for reading, shared with readers", GENERIC_READ, FILE_SHARE_READ, FileReadResult::Read},
    };
    // Each holder closes at the end of its round, so the next one opens the file alone.
    for (const auto& h : holders) {
        Framework::ScopedFile holder = TestSupport::HoldFile(path, h.access, h.share);
        // The Windows error code says why the holder could not open the file.
        ASSERT_TRUE(holder) << h.what << ": " << ::GetLastError();
        std::string text;
        EXPECT_EQ(ReadWholeFile(path, text), h.read) << h.what;
    }
}

// A size whose low 32 bits are small: reading only those would show a few bytes as the whole file.
TEST_F(FileTextTest, AFileBeyondFourGigabytesIsUnreadableNotShort)
{
    const std::wstring path = Path(L"huge.conf");
    // 0x100000005 is four GiB plus five bytes, so its low 32 bits read 5.
    ASSERT_TRUE(TestSupport::CreateSparseFile(path, 0x100000005ull));
    std::string text = "left over";
    // Unreadable, with the text emptied, rather than five bytes shown as the whole file.
    EXPECT_EQ(ReadWholeFile(path, text), FileReadResult::Unreadable);
    EXPECT_EQ(text, "");
    ::DeleteFileW(path.c_str());
}

TEST_F(FileTextTest, WriteReplacesWholeAndHidden)
{
    // The explicit length keeps the bytes after the embedded NUL, so the writer must write every
    // byte.
    const std::string content("<Orvane>\r\n\0kept</Orvane>", 25);
    const std::wstring path = Path(L"written.conf");
    ASSERT_TRUE(WriteWholeFile(path, content));
    EXPECT_EQ(TestSupport::ReadWholeFile(path), content);
    // The writer marks its file hidden.
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // Over the hidden file it wrote: replaced, still hidden.
    ASSERT_TRUE(WriteWholeFile(path, "short"));
    // Shorter content replaces the whole file: nothing of the longer text is left.
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "short");
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // An empty content is a successful write of an empty file.
    EXPECT_TRUE(WriteWholeFile(path, ""));
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "");
    // After three writes, only written.conf is in the folder.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTextTest, AFailedWriteLeavesTheOldFile)
{
    const std::wstring path = Write(L"kept.conf", "old text");
    {
        // Held without delete sharing: the file cannot be replaced.
        Framework::ScopedFile holder = TestSupport::HoldFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(WriteWholeFile(path, "new text"));
    }
    // With the holder closed, the old bytes are unchanged.
    EXPECT_EQ(TestSupport::ReadWholeFile(path), "old text");
    // A folder on the way that does not exist makes the write fail.
    EXPECT_FALSE(WriteWholeFile(Path(L"no folder\\x.conf"), "text"));
    // Neither failed write leaves a file behind: kept.conf stays alone.
    EXPECT_EQ(EntryCount(), 1u);
}

}
