// Whole-file reading on real files, folders and pipes: every byte or the text up to a NUL, to the
// true end after short reads, the limit against the full 64-bit size, sharing, and a missing file
// told apart from one that cannot be read.
#include "Framework/FileRead.h"

#include "Framework/Handles.h"

#include <gtest/gtest.h>

#include "TestSupport/HeldFile.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/WindowDriver.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using Framework::MissingFile;
using Framework::NulByte;
using Framework::ScopedFile;

namespace {

// Other handles may read and write, but FILE_SHARE_DELETE is left out.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

class FileReadTest : public ::testing::Test {
protected:
    std::wstring Write(const std::wstring& name, const std::string& bytes) const
    {
        const std::wstring path = folder_.File(name);
        // EXPECT, not ASSERT: googletest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(TestSupport::WriteWholeFile(path, bytes));
        return path;
    }
    // A named pipe whose writer sends its pieces with a pause between them and then closes, so
    // that the reader's first read comes back short.
    class PausingPipe {
    public:
        PausingPipe(const std::wstring& name, std::vector<std::string> pieces) : name_(name)
        {
            // The pipe is outbound and byte mode, with one instance and 4096-byte buffers. The
            // reader opens it by name like a file.
            pipe_.Reset(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                           4096, 0, nullptr));
            // When creation fails, writer_ is never started. IsOpen then reports false and the
            // destructor does nothing.
            if (!pipe_)
                return;
            // pieces is captured by copy. this is captured too, so the object must outlive the
            // thread, which the destructor's join ensures.
            writer_ = std::thread([this, pieces] {
                // ERROR_PIPE_CONNECTED means the client connected before this call, and that still
                // counts as connected.
                if (!::ConnectNamedPipe(pipe_.Get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
                    return;
                // On a pipe, FlushFileBuffers waits until the client has read what was written.
                // With the pause after it, the reader's first read returns "first " alone.
                for (const std::string& piece : pieces) {
                    DWORD written = 0;
                    ::WriteFile(pipe_.Get(), piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
                    ::FlushFileBuffers(pipe_.Get());
                    ::Sleep(200);
                }
                // Closing the server end after the last piece ends the data. The tests expect the
                // reader to take this as the end and return success.
                pipe_.Reset();
            });
        }
        ~PausingPipe()
        {
            if (!writer_.joinable())
                return;
            // A reader that never came leaves the writer waiting for a client: be one.
            ScopedFile client(::CreateFileW(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            // The client handle is released only after the join, once the writer has finished.
            writer_.join();
        }
        bool IsOpen() const { return writer_.joinable(); }
        const std::wstring& Name() const { return name_; }

    private:
        std::wstring name_;
        ScopedFile pipe_;
        std::thread writer_;
    };
    // The process id and round make every pipe name new. With one allowed instance, creating a
    // second pipe under a name still in use would fail.
    static std::wstring PipeName(int round)
    {
        return L"\\\\.\\pipe\\framework-read-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(round);
    }

    // googletest builds a new fixture for each test, so each test gets its own folder.
    TestSupport::TempFolder folder_{L"framework-read"};
};

TEST_F(FileReadTest, KeepsEveryByteOrEndsTheTextAtTheFirstNul)
{
    for (const TestSupport::NulByteCase& c : TestSupport::NulByteCases()) {
        const std::wstring path = Write(L"text.conf", c.bytes);
        // Seeding "left over" shows whether the output is replaced or appended to. Both modes are
        // checked on the same file.
        std::string read = "left over";
        EXPECT_EQ(Framework::ReadWholeFile(path, FILE_SHARE_READ, Framework::kNoReadLimit, NulByte::Kept, read), 0u)
            << c.what;
        EXPECT_EQ(read, c.bytes) << c.what;
        read = "left over";
        EXPECT_EQ(Framework::ReadWholeFile(path, FILE_SHARE_READ, Framework::kNoReadLimit, NulByte::EndsText, read),
                  0u)
            << c.what;
        EXPECT_EQ(read, c.text) << c.what;
    }
}

TEST_F(FileReadTest, AMissingFileIsToldApartFromOneThatCannotBeRead)
{
    // Opening a folder as a file fails, commonly with access denied. The test requires only that
    // this error is not taken for a missing file.
    ASSERT_TRUE(::CreateDirectoryW(folder_.File(L"a folder").c_str(), nullptr));
    const struct {
        const char* what;
        std::wstring path;
        bool missing;
    } cases[] = {
        {"missing file", folder_.File(L"none.conf"), true},
        {"missing folder on the way", folder_.File(L"no folder\\none.conf"), true},
        {"a folder", folder_.File(L"a folder"), false},
    };
    for (const auto& c : cases) {
        std::string bytes = "left over";
        const DWORD error = Framework::ReadWholeFile(c.path, kShareAll, Framework::kNoReadLimit, NulByte::Kept, bytes);
        EXPECT_NE(error, 0u) << c.what;
        EXPECT_EQ(Framework::IsMissingFileError(error), c.missing) << c.what << ": error " << error;
        // A failed read empties the output instead of leaving its earlier contents.
        EXPECT_EQ(bytes, "") << c.what;
    }
}

TEST_F(FileReadTest, AMissingFileIsCreatedEmptyOnlyWhenAsked)
{
    const std::wstring path = folder_.File(L"new.conf");
    ScopedFile file;
    EXPECT_TRUE(Framework::IsMissingFileError(Framework::OpenFileForReading(path, 0, MissingFile::Fails, file)));
    // INVALID_FILE_ATTRIBUTES confirms that MissingFile::Fails created nothing on disk.
    EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_EQ(Framework::OpenFileForReading(path, 0, MissingFile::IsCreated, file), 0u);
    std::string bytes = "left over";
    EXPECT_EQ(Framework::ReadToEnd(file.Get(), Framework::kNoReadLimit, bytes), 0u);
    EXPECT_EQ(bytes, "");
    // The handle is released before checking that the file exists, and before Write opens the file
    // again.
    file.Reset();
    EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

    // An existing file is opened as it is, not emptied.
    Write(L"new.conf", "kept");
    ASSERT_EQ(Framework::OpenFileForReading(path, 0, MissingFile::IsCreated, file), 0u);
    EXPECT_EQ(Framework::ReadToEnd(file.Get(), Framework::kNoReadLimit, bytes), 0u);
    EXPECT_EQ(bytes, "kept");
}

TEST_F(FileReadTest, SharingDecidesWhetherAFileInUseCanBeRead)
{
    const std::wstring path = Write(L"busy.conf", "RewriteEngine On\n");
    const struct {
        const char* what;
        DWORD heldAccess;
        DWORD share;
        bool read;
    } cases[] = {
        {"held for writing, shared with readers only", GENERIC_WRITE, FILE_SHARE_READ, false},
        {"held for writing, shared with writers", GENERIC_WRITE, kShareAll, true},
        {"held for reading, not shared", GENERIC_READ, 0, false},
        {"held for reading, shared with readers", GENERIC_READ, FILE_SHARE_READ, true},
    };
    for (const auto& c : cases) {
        // The holder always shares reading and writing. What decides each case is whether the
        // reader's share mode allows the access the holder already has. For example, a holder with
        // GENERIC_WRITE against a reader sharing only reads fails.
        ScopedFile holder = TestSupport::HoldFile(path, c.heldAccess, kShareAll);
        ASSERT_TRUE(holder) << c.what;
        std::string bytes;
        const DWORD error = Framework::ReadWholeFile(path, c.share, Framework::kNoReadLimit, NulByte::Kept, bytes);
        EXPECT_EQ(error == 0, c.read) << c.what << ": error " << error;
        // A sharing failure must never pass for a missing file.
        EXPECT_FALSE(Framework::IsMissingFileError(error)) << c.what;
        EXPECT_EQ(bytes, c.read ? "RewriteEngine On\n" : "") << c.what;
        holder.Reset();
        // Once the holder is gone, the same share mode reads the file, which shows the earlier
        // failure came from the holder.
        EXPECT_EQ(Framework::ReadWholeFile(path, c.share, Framework::kNoReadLimit, NulByte::Kept, bytes), 0u)
            << c.what;
    }
}

TEST_F(FileReadTest, TheLimitHoldsAgainstTheSizeAndTheBytesRead)
{
    const std::wstring path = Write(L"sized.conf", "0123456789");
    const struct {
        unsigned long long limit;
        DWORD error;
    } cases[] = {
        {10, 0},
        {9, ERROR_FILE_TOO_LARGE},
        {0, ERROR_FILE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(Framework::ReadWholeFile(path, kShareAll, c.limit, NulByte::Kept, bytes), c.error) << c.limit;
        EXPECT_EQ(bytes, c.error ? "" : "0123456789") << c.limit;
    }

    // A pipe has no size: the limit is kept while it is read, and the bytes before it stay.
    PausingPipe pipe(PipeName(0), {"first ", "second"});
    ASSERT_TRUE(pipe.IsOpen());
    ScopedFile reader;
    ASSERT_EQ(Framework::OpenFileForReading(pipe.Name(), 0, MissingFile::Fails, reader), 0u);
    std::string bytes;
    // The pieces give 6 + 6 = 12 bytes, more than limit 8. The compare passes only if bytes is a
    // prefix of "first ", so at most the first piece may remain.
    EXPECT_EQ(Framework::ReadToEnd(reader.Get(), 8, bytes), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_LE(bytes.size(), 8u);
    EXPECT_EQ(std::string("first ").compare(0, bytes.size(), bytes), 0) << bytes;
}

// A file of 4 GB and 5 bytes, whose size does not fit 32 bits: refused for every limit below its
// whole size, never read as its 5 bytes beyond 4 GB.
TEST_F(FileReadTest, TheLimitSeesTheWholeSizeBeyondFourGigabytes)
{
    const std::wstring path = folder_.File(L"huge.conf");
    // The size is 0x100000005, which is 4 GiB plus 5 bytes. If only its low 32 bits were compared,
    // the size would read as 5 and pass limit 0x10. Limit 0xFFFFFFFF is the largest 32-bit value,
    // and 0x100000004 is one byte short of the size.
    ASSERT_TRUE(TestSupport::CreateSparseFile(path, 0x100000005ull));
    for (const unsigned long long limit : {0x10ull, 0xFFFFFFFFull, 0x100000004ull}) {
        std::string bytes = "left over";
        EXPECT_EQ(Framework::ReadWholeFile(path, kShareAll, limit, NulByte::Kept, bytes),
                  static_cast<DWORD>(ERROR_FILE_TOO_LARGE))
            << limit;
        EXPECT_EQ(bytes, "") << limit;
    }
    ::DeleteFileW(path.c_str());
}

// A pipe hands its data over in pieces: the first short read is not the end, for every way in.
TEST_F(FileReadTest, ReadsToTheTrueEndAfterAShortRead)
{
    const struct {
        const char* what;
        // Each way of reading is wrapped as a std::function, so one loop drives all three through
        // the same pipe.
        std::function<DWORD(const std::wstring&, std::string&)> read;
    } readers[] = {
        {"whole file, every byte",
         [](const std::wstring& path, std::string& bytes) {
             return Framework::ReadWholeFile(path, FILE_SHARE_READ, Framework::kNoReadLimit, NulByte::Kept, bytes);
         }},
        {"whole file, text up to a NUL",
         [](const std::wstring& path, std::string& bytes) {
             return Framework::ReadWholeFile(path, kShareAll, Framework::kNoReadLimit, NulByte::EndsText, bytes);
         }},
        {"an open handle",
         [](const std::wstring& path, std::string& bytes) {
             ScopedFile file;
             if (DWORD error = Framework::OpenFileForReading(path, 0, MissingFile::Fails, file))
                 return error;
             return Framework::ReadToEnd(file.Get(), Framework::kNoReadLimit, bytes);
         }},
    };
    int round = 0;
    for (const auto& reader : readers) {
        // ++round numbers these pipes 1 to 3. The limit test already used round 0.
        PausingPipe pipe(PipeName(++round), {"first ", "second"});
        ASSERT_TRUE(pipe.IsOpen()) << reader.what;
        std::string bytes;
        EXPECT_EQ(reader.read(pipe.Name(), bytes), 0u) << reader.what;
        // Getting the whole string proves the reader went on past its short first read.
        EXPECT_EQ(bytes, "first second") << reader.what;
    }
}

}
