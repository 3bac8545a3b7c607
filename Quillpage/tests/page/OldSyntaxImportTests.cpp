// The import's way back when a conversion fails: a converter of the test's own (a batch file)
// writes or leaves something in the target's place and fails, and the site must be as it was
// before, or the box must say which file is not.
#include "ModuleState.h"
#include "PageTestSupport.h"
#include "OldSyntaxImport.h"
#include "resource.h"

#include <Framework/FileAttributes.h>
#include <Framework/Format.h>
#include <Framework/Resources.h>
#include <TestSupport/TestFiles.h>
#include <TestSupport/WindowDriver.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Orvane::Quillon::ImportOldSyntaxFile;

const char kOldText[] = "RewriteEngine On\r\n# the user's file\r\n";
const char kMissing[] = "<missing>";

// A batch file's arguments: %1 the chosen file, %2 the target, each in quotes.
struct ConverterCase {
    const char* name;
    const char* converter;  // the batch file's lines after "@echo off"
    bool targetThere;
    UINT message;
    const wchar_t* messagePath;  // appended to the target's path: the file the box names; null for none
    const char* targetAfter;     // the target's bytes afterwards; null where it is not a file
    const char* backupAfter;     // the backup's bytes afterwards
};

// A failure names its case, not the bytes of its parameter.
void PrintTo(const ConverterCase& c, std::ostream* out)
{
    *out << c.name;
}

class OldSyntaxImportTest : public ::testing::TestWithParam<ConverterCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Orvane::Quillon::InitModule(::GetModuleHandleW(nullptr))); }
    void TearDown() override
    {
        // What the converter left: a folder, or a read-only file.
        ::RemoveDirectoryW(target_.c_str());
        ::SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // A blank in the folder's name: the paths reach the converter in quotes.
    TestSupport::TempFolder folder_{L"quillpage import"};
    std::wstring target_ = folder_.File(L"site.conf");
};

TEST_P(OldSyntaxImportTest, FailedConversionLeavesTheSiteAsItWasOrNamesWhatIsNot)
{
    const ConverterCase& c = GetParam();
    const std::wstring converter = folder_.File(L"converter.bat");
    ASSERT_TRUE(TestSupport::WriteWholeFile(converter, std::string("@echo off\r\n") + c.converter));
    const std::wstring chosen = folder_.File(L"old.ini");
    ASSERT_TRUE(TestSupport::WriteWholeFile(chosen, "[ISAPI_Rewrite]\r\n"));
    if (c.targetThere) {
        ASSERT_TRUE(TestSupport::WriteWholeFile(target_, kOldText));
    }

    TestSupport::BoxAnswerer box(L"Error", IDOK);
    ImportOldSyntaxFile(nullptr, converter, chosen, target_);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return box.Answered(); }, PageTest::kShowMs));
    const std::wstring message = Framework::LoadResourceString(c.message);
    EXPECT_EQ(box.Text(), c.messagePath ? Framework::FormatText(message.c_str(), {target_ + c.messagePath}) : message);
    if (c.targetAfter) {
        EXPECT_EQ(PageTest::FileBytes(target_), c.targetAfter);
    } else {
        Framework::FileAttributes attributes;
        EXPECT_TRUE(Framework::QueryFileAttributes(target_, attributes) == 0 && attributes.IsDirectory());
    }
    EXPECT_EQ(PageTest::FileBytes(target_ + L".bak"), c.backupAfter);
}

INSTANTIATE_TEST_SUITE_P(Converters, OldSyntaxImportTest, ::testing::Values(
    // The file that was there is put back over what the converter wrote.
    ConverterCase{"HalfWrittenOverAFile", "echo half> %2\r\nexit /b 1\r\n", true, IDS_IMPORT_FAILED, nullptr,
                  kOldText, kMissing},
    // Where there was no file, none stays: neither a half-written one nor an empty one.
    ConverterCase{"HalfWrittenNewFile", "echo half> %2\r\nexit /b 1\r\n", false, IDS_IMPORT_FAILED_NO_FILE, nullptr,
                  kMissing, kMissing},
    ConverterCase{"EmptyNewFile", "type nul > %2\r\nexit /b 1\r\n", false, IDS_IMPORT_FAILED_NO_FILE, nullptr,
                  kMissing, kMissing},
    ConverterCase{"EmptyNewFileAndSuccess", "type nul > %2\r\nexit /b 0\r\n", false, IDS_IMPORT_FAILED_NO_FILE,
                  nullptr, kMissing, kMissing},
    // The backup cannot be moved back over a folder.
    ConverterCase{"BackupCannotBePutBack", "mkdir %2\r\nexit /b 1\r\n", true, IDS_IMPORT_NOT_RESTORED, L".bak",
                  nullptr, kOldText},
    // A read-only file cannot be deleted.
    ConverterCase{"NewFileCannotBeRemoved", "echo half> %2\r\nattrib +r %2\r\nexit /b 1\r\n", false,
                  IDS_IMPORT_LEFT, L"", "half\r\n", kMissing},
    ConverterCase{"EmptyNewFileCannotBeRemoved", "type nul > %2\r\nattrib +r %2\r\nexit /b 1\r\n", false,
                  IDS_IMPORT_LEFT, L"", "", kMissing}),
    [](const ::testing::TestParamInfo<ConverterCase>& info) { return std::string(info.param.name); });

}
