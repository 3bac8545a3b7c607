// The attribute query on real files and folders: what a path is, its size and last-write time, a
// missing path told by its error, and a file that another program holds without sharing still
// answered (the query does not open it).
#include "Framework/FileAttributes.h"

#include "Framework/FileRead.h"

#include <gtest/gtest.h>

#include "TestSupport/HeldFile.h"
#include "TestSupport/TestFiles.h"
#include "TestSupport/WindowDriver.h"

#include <string>

namespace {

TEST(FileAttributes, WhatAPathIsItsSizeAndItsTime)
{
    TestSupport::TempFolder folder(L"framework attributes");
    const std::wstring file = folder.File(L"seven.txt");
    ASSERT_TRUE(TestSupport::WriteWholeFile(file, "7 bytes"));
    // A last-write time of the test's own, beyond 32 bits, so that both halves are compared.
    const unsigned long long written = 0x01D0123456789A00ull;
    {
        // The handle asks only for FILE_WRITE_ATTRIBUTES, which SetFileTime needs. Its scope ends
        // with the block, so the test holds no open handle on the file when it queries it.
        Framework::ScopedFile handle = TestSupport::HoldFile(file, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ);
        ASSERT_TRUE(handle) << ::GetLastError();
        // FILETIME takes the low half first: for 0x01D0123456789A00 the cast keeps 0x56789A00, and
        // the shift by 32 gives 0x01D01234.
        const FILETIME time = {static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
        // The null creation and last-access pointers leave those two times as they are, so only
        // the last-write time is set.
        ASSERT_TRUE(::SetFileTime(handle.Get(), nullptr, nullptr, &time));
    }
    const std::wstring empty = folder.File(L"empty.txt");
    ASSERT_TRUE(TestSupport::WriteWholeFile(empty, ""));
    const std::wstring subfolder = folder.File(L"sub");
    ASSERT_TRUE(::CreateDirectoryW(subfolder.c_str(), nullptr));

    // The size column is compared only for files, so the folder rows carry 0 without it ever being
    // checked.
    const struct {
        const char* what;
        std::wstring path;
        bool directory;
        unsigned long long size;
    } cases[] = {
        {"a file", file, false, 7},
        {"an empty file", empty, false, 0},
        {"a folder", subfolder, true, 0},
        {"a folder with its separator", subfolder + L"\\", true, 0},
    };
    for (const auto& c : cases) {
        Framework::FileAttributes attributes;
        // ASSERT ends the whole test on a failed query, because the attributes it would then check
        // were never filled.
        ASSERT_EQ(Framework::QueryFileAttributes(c.path, attributes), 0u) << c.what;
        EXPECT_EQ(attributes.IsDirectory(), c.directory) << c.what;
        if (!c.directory) {
            EXPECT_EQ(attributes.size, c.size) << c.what;
        }
    }
    Framework::FileAttributes attributes;
    ASSERT_EQ(Framework::QueryFileAttributes(file, attributes), 0u);
    EXPECT_EQ(attributes.lastWriteTime, written);
}

// The size is set to 5 beforehand so that any write the failing query makes would show.
TEST(FileAttributes, MissingPathsAnswerTheirErrorAndLeaveTheAttributes)
{
    TestSupport::TempFolder folder(L"framework attributes missing");
    // One path lacks only the file and the other lacks a folder on the way. IsMissingFileError has
    // to accept the error from each.
    for (const std::wstring& path : {folder.File(L"none.txt"), folder.File(L"no folder\\none.txt")}) {
        Framework::FileAttributes attributes;
        attributes.size = 5;
        const DWORD error = Framework::QueryFileAttributes(path, attributes);
        EXPECT_TRUE(Framework::IsMissingFileError(error)) << error;
        EXPECT_EQ(attributes.size, 5u);
    }
}

TEST(FileAttributes, AFileHeldWithoutSharingIsStillQueried)
{
    TestSupport::TempFolder folder(L"framework attributes held");
    const std::wstring file = folder.File(L"held.txt");
    ASSERT_TRUE(TestSupport::WriteWholeFile(file, "held"));
    // Share mode 0 denies every other open for reading, writing or deleting while holder lives. A
    // query that opened the file would fail here rather than report size 4 for "held".
    Framework::ScopedFile holder = TestSupport::HoldFile(file, GENERIC_WRITE | DELETE, 0);
    ASSERT_TRUE(holder) << ::GetLastError();
    Framework::FileAttributes attributes;
    EXPECT_EQ(Framework::QueryFileAttributes(file, attributes), 0u);
    EXPECT_EQ(attributes.size, 4u);
}

}
