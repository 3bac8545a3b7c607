/*
 * Opens and reads files into byte strings under a size cap, reporting failures as system error
 * codes. ReadWholeFile opens with OpenFileForReading and reads with ReadToEnd. It clears the
 * output on any failure and can cut the text at its first NUL.
 */
#include "Framework/FileRead.h"

#include "Framework/SystemError.h"

#include <new>
#include <stdexcept>

namespace Framework {

namespace {

constexpr DWORD kReadChunk = 64 * 1024;

}

bool IsMissingFileError(DWORD error) noexcept
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

DWORD OpenFileForReading(const std::wstring& path, DWORD share, MissingFile missing, ScopedFile& file)
{
    // IsCreated maps to OPEN_ALWAYS, so a missing file is created empty instead of failing.
    const DWORD disposition = missing == MissingFile::IsCreated ? OPEN_ALWAYS : OPEN_EXISTING;
    file.Reset(::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return file ? 0 : LastErrorOr(ERROR_OPEN_FAILED);
}

DWORD ReadToEnd(HANDLE file, unsigned long long maxBytes, std::string& bytes)
{
    bytes.clear();
    try {
        LARGE_INTEGER size{};
        // The size only sets the reservation and rejects an oversized file early. A handle without
        // a size, such as a pipe, skips this step, and the loop below still reads to the real end.
        if (::GetFileSizeEx(file, &size)) {
            const unsigned long long known = static_cast<unsigned long long>(size.QuadPart);
            if (size.QuadPart < 0 || known > maxBytes || known > bytes.max_size())
                return ERROR_FILE_TOO_LARGE;
            bytes.reserve(static_cast<size_t>(known));
        }
        std::string chunk(kReadChunk, '\0');
        for (;;) {
            DWORD read = 0;
            if (!::ReadFile(file, &chunk[0], kReadChunk, &read, nullptr)) {
                // A pipe whose writer has closed has ended; anything else is a failed read.
                if (::GetLastError() == ERROR_BROKEN_PIPE)
                    break;
                return LastErrorOr(ERROR_READ_FAULT);
            }
            if (read == 0)
                break;
            // This is checked before appending, so bytes never exceed maxBytes: with maxBytes 100
            // and 90 bytes held, a 20-byte read fails.
            if (bytes.size() + read > maxBytes)
                return ERROR_FILE_TOO_LARGE;
            bytes.append(chunk, 0, read);
        }
    } catch (const std::length_error&) {
        return ERROR_FILE_TOO_LARGE;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

DWORD ReadWholeFile(const std::wstring& path, DWORD share, unsigned long long maxBytes, NulByte nul,
                    std::string& bytes)
{
    bytes.clear();
    ScopedFile file;
    DWORD error = OpenFileForReading(path, share, MissingFile::Fails, file);
    if (!error)
        error = ReadToEnd(file.Get(), maxBytes, bytes);
    if (error) {
        bytes.clear();
        return error;
    }
    if (nul == NulByte::EndsText) {
        // The text ends at the first NUL: "ab\0cd" keeps "ab".
        const size_t end = bytes.find('\0');
        if (end != std::string::npos)
            bytes.resize(end);
    }
    return 0;
}

}
