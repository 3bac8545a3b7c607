// The site page's Import command through the real converter: the file dialog, the backup, the
// converted file shown, and what is kept when the conversion or the backup fails.
#include "SitePageFixture.h"

#include "resource.h"

#include <Framework/FileAttributes.h>
#include <Framework/Resources.h>
#include <TestSupport/HeldFile.h>

#include <string>

namespace {

using namespace PageTest;
using TestSupport::WaitUntil;

// The file-name field of the open-file dialog (explorer and old layouts).
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// Import: the file dialog is answered from a second thread with the chosen old-syntax file.
class SitePageImportTest : public SitePageTest {
protected:
    // Clicks Import and answers the file dialog with the file (null: Cancel). The error box's text,
    // empty when none came.
    std::wstring Import(const std::wstring* chosen)
    {
        PageTest::ModalDriver driver(L"Open", [&](HWND dialog) {
            if (chosen) {
                HWND field = ::GetDlgItem(dialog, kFileNameCombo);
                if (!field)
                    field = ::GetDlgItem(dialog, kFileNameEdit);
                ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen->c_str()));
                PageTest::PostClick(dialog, IDOK);
            } else {
                PageTest::PostClick(dialog, IDCANCEL);
            }
        });
        TestSupport::BoxAnswerer box(L"Error", IDOK);
        Click(IDC_IMPORT);
        EXPECT_TRUE(driver.Join()) << "no file dialog";
        TestSupport::PumpMessages();
        return box.Answered() ? box.Text() : std::wstring();
    }

    // Writes an old-syntax file beside the module; its path.
    std::wstring OldFile(const wchar_t* name) const
    {
        const std::wstring old = install_->File(name);
        EXPECT_TRUE(TestSupport::WriteWholeFile(old, kOldSyntax));
        return old;
    }

    // The shown file holds a conversion, and the page shows it.
    void ExpectConvertedFileShown() const
    {
        const std::string converted = FileBytes(serverFile_);
        EXPECT_NE(converted.find("RewriteRule"), std::string::npos) << converted;
        EXPECT_EQ(TextField(), TestSupport::Widen(converted));
    }

    static constexpr char kOldSyntax[] = "[ISAPI_Rewrite]\r\nRewriteRule /old/(.*) /new/$1 [I,RP]\r\n";
};

TEST_F(SitePageImportTest, ConvertedFileIsShownAndTheOldOneKeptAsBak)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(TestSupport::WriteWholeFile(install_->File(L"bak"), "older backup"));
    ASSERT_TRUE(::MoveFileW(install_->File(L"bak").c_str(), (serverFile_ + L".bak").c_str()));
    const std::wstring old = OldFile(L"old httpd.ini");
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));

    EXPECT_EQ(Import(&old), L"");
    ExpectConvertedFileShown();
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "RewriteEngine Off\r\n");
    EXPECT_EQ(FileBytes(old), kOldSyntax);
}

TEST_F(SitePageImportTest, CancelChangesNothingButRefreshes)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    MarkText();
    EXPECT_EQ(Import(nullptr), L"");
    EXPECT_EQ(TextField(), L"RewriteEngine Off\r\n");
    EXPECT_EQ(FileBytes(serverFile_), "RewriteEngine Off\r\n");
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "<missing>");
}

TEST_F(SitePageImportTest, FailedConversionRestoresTheFile)
{
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    const std::wstring missing = install_->File(L"missing.ini");
    EXPECT_EQ(Import(&missing), Framework::LoadResourceString(IDS_IMPORT_FAILED, library_.Get()));
    EXPECT_EQ(FileBytes(serverFile_), "RewriteEngine Off\r\n");
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "<missing>");
    EXPECT_EQ(TextField(), L"RewriteEngine Off\r\n");
}

TEST_F(SitePageImportTest, MissingConverterRestoresTheFileAndSaysSo)
{
    ASSERT_TRUE(::DeleteFileW(install_->File(L"Quillshift.exe").c_str()));
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    const std::wstring old = OldFile(L"httpd.ini");
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    EXPECT_EQ(Import(&old), L"Can't open syntax converter.");
    EXPECT_EQ(FileBytes(serverFile_), "RewriteEngine Off\r\n");
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "<missing>");
}

// The way back itself is shown with converters of the test's own (OldSyntaxImportTests.cpp).
TEST_F(SitePageImportTest, FailedConversionOfANewFileSaysThatNoneWasMade)
{
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    const std::wstring missing = install_->File(L"missing.ini");
    EXPECT_EQ(Import(&missing), Framework::LoadResourceString(IDS_IMPORT_FAILED_NO_FILE, library_.Get()));
    EXPECT_EQ(FileBytes(serverFile_), "<missing>");
    EXPECT_EQ(TextField(), L"");
}

// Only a file that is not there yet goes without a backup.
TEST_F(SitePageImportTest, MissingFileIsConvertedWithoutABackup)
{
    const std::wstring old = OldFile(L"httpd.ini");
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    EXPECT_EQ(Import(&old), L"");
    ExpectConvertedFileShown();
    EXPECT_EQ(FileBytes(serverFile_ + L".bak"), "<missing>");
}

// What keeps the shown file from being renamed to its backup.
enum class BackupBlocker { BackupIsAFolder, BackupHeldOpen, FileHeldOpen };

struct BackupCase {
    const char* name;
    BackupBlocker blocker;
};

class SitePageBackupTest : public SitePageImportTest, public ::testing::WithParamInterface<BackupCase> {};

// A file that exists but cannot be kept as its backup is not converted over: the file and what
// stands at the backup's name stay as they were, and the page says why.
TEST_P(SitePageBackupTest, FileThatCannotBeBackedUpIsNotReplaced)
{
    const BackupBlocker blocker = GetParam().blocker;
    const std::wstring backup = serverFile_ + L".bak";
    ASSERT_TRUE(TestSupport::WriteWholeFile(serverFile_, "RewriteEngine Off\r\n"));
    if (blocker == BackupBlocker::BackupIsAFolder) {
        ASSERT_TRUE(::CreateDirectoryW(backup.c_str(), nullptr));
    } else {
        ASSERT_TRUE(TestSupport::WriteWholeFile(backup, "older backup"));
    }
    // Held as a reader holds a file: others may read and write it, but not rename or delete it.
    Framework::ScopedFile holder;
    if (blocker != BackupBlocker::BackupIsAFolder) {
        const std::wstring& held = blocker == BackupBlocker::FileHeldOpen ? serverFile_ : backup;
        holder = TestSupport::HoldFile(held, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(holder) << ::GetLastError();
    }
    const std::wstring old = OldFile(L"httpd.ini");
    ASSERT_TRUE(OpenPage(L"/LM/W3SVC//"));
    MarkText();

    EXPECT_EQ(Import(&old), Framework::LoadResourceString(IDS_IMPORT_NO_BACKUP, library_.Get()));
    holder.Reset();
    EXPECT_EQ(FileBytes(serverFile_), "RewriteEngine Off\r\n");
    EXPECT_EQ(TextField(), L"RewriteEngine Off\r\n");
    if (blocker == BackupBlocker::BackupIsAFolder) {
        Framework::FileAttributes attributes;
        EXPECT_TRUE(Framework::QueryFileAttributes(backup, attributes) == 0 && attributes.IsDirectory());
        CloseSheet();
        ::RemoveDirectoryW(backup.c_str());
    } else {
        EXPECT_EQ(FileBytes(backup), "older backup");
    }
}

INSTANTIATE_TEST_SUITE_P(Blockers, SitePageBackupTest, ::testing::Values(
    BackupCase{"BackupIsAFolder", BackupBlocker::BackupIsAFolder},
    BackupCase{"BackupHeldOpen", BackupBlocker::BackupHeldOpen},
    BackupCase{"FileHeldOpen", BackupBlocker::FileHeldOpen}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

}
