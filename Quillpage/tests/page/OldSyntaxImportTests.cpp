// The import's way back when a conversion fails and the file cannot be put back as it was: a
// converter of the test's own (a batch file) leaves in the target's place what keeps it there,
// and the box says where the user's file now is.
#include "ModuleState.h"
#include "OldSyntaxImport.h"
#include "resource.h"

#include <Framework/FileAttributes.h>
#include <Framework/Format.h>
#include <Framework/Resources.h>
#include <TestSupport/TestFiles.h>
#include <TestSupport/WindowDriver.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Quillon::ImportOldSyntaxFile;

const char kOldText[] = "RewriteEngine On\r\n# the user's file\r\n";

// A batch file's arguments: %1 the chosen file, %2 the target, each in quotes.
struct ConverterCase {
    const char* name;
    const char* converter;  // the batch file's lines after "@echo off"
    bool targetThere;
    UINT message;
    const wchar_t* messagePath;  // appended to the target's path: where the box says the file is
};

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

TEST_P(OldSyntaxImportTest, FileThatCannotBeLeftAsItWasIsNamedInTheBox)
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
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return box.Answered(); }, 10000));
    EXPECT_EQ(box.Text(), Framework::FormatText(Framework::LoadResourceString(c.message).c_str(),
                                                {target_ + c.messagePath}));
    if (c.targetThere) {
        EXPECT_EQ(TestSupport::ReadWholeFile(target_ + L".bak"), kOldText);
    }
}

INSTANTIATE_TEST_SUITE_P(Converters, OldSyntaxImportTest, ::testing::Values(
    // The backup cannot be moved back over a folder.
    ConverterCase{"BackupCannotBePutBack", "mkdir %2\r\nexit /b 1\r\n", true, IDS_IMPORT_NOT_RESTORED, L".bak"},
    // A read-only file cannot be deleted.
    ConverterCase{"EmptyFileCannotBeRemoved", "type nul > %2\r\nattrib +r %2\r\nexit /b 1\r\n", false,
                  IDS_IMPORT_EMPTY_LEFT, L""}),
    [](const ::testing::TestParamInfo<ConverterCase>& info) { return std::string(info.param.name); });

}
