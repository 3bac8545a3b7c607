/*
 * Loads one file's proxy settings in the constructor, puts them into the controls on
 * WM_INITDIALOG, and on OK reads them back and writes them into the file. kProxySettingFields
 * drives both directions, and each field finds its control through kSettingControls by its member
 * pointer. The dialog closes only after the file has been written; every failure shows an error
 * box and keeps it open.
 */
#include "ProxySettingsDialog.h"

#include "FileText.h"
#include "ModuleText.h"
#include "ProxySection.h"

#include <optional>
#include <string>

namespace Orvane { namespace Quillon {

namespace {

// The control that shows each proxy setting: an edit field in seconds for a time-out, the check box
// for the switch.
struct SettingControl {
    // The setting's member pointer; ControlOf compares it with a field's member to find its
    // control.
    std::int32_t ProxySettings::*member;
    int id;
};
constexpr SettingControl kSettingControls[] = {
    {&ProxySettings::connectTimeout, IDC_CONNECT_TIMEOUT},
    {&ProxySettings::receiveTimeout, IDC_RECEIVE_TIMEOUT},
    {&ProxySettings::sendTimeout, IDC_SEND_TIMEOUT},
    {&ProxySettings::suppressErrors, IDC_SUPPRESS_ERRORS},
};

// 0 stands for "no control"; the static_assert below turns that case into a compile error.
constexpr int ControlOf(const ProxySettingField& field)
{
    for (const SettingControl& control : kSettingControls)
        if (control.member == field.member)
            return control.id;
    return 0;
}

constexpr bool EverySettingHasAControl()
{
    for (const ProxySettingField& field : kProxySettingFields)
        if (ControlOf(field) == 0)
            return false;
    return true;
}
static_assert(EverySettingHasAControl(), "a proxy setting has no control in the dialog");

}

// Members are initialized in declaration order, so htaccess_ is built before loaded_ calls
// LoadFromFile on it.
ProxySettingsDialog::ProxySettingsDialog(const std::wstring& path)
    : path_(path), htaccess_(path), loaded_(htaccess_.LoadFromFile())
{
}

LRESULT ProxySettingsDialog::OnInitDialog(UINT, WPARAM, LPARAM, bool&)
{
    const ProxySettings& settings = htaccess_.proxySettings;
    for (const ProxySettingField& field : kProxySettingFields) {
        const HWND control = GetDlgItem(ControlOf(field));
        const std::int32_t value = settings.*field.member;
        if (field.kind == ProxySettingField::Timeout)
            ::SetWindowTextW(control, TimeoutSecondsText(value).c_str());
        else
            ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
    return TRUE;
}

bool ProxySettingsDialog::ReadTimeout(HWND field, std::int32_t& milliseconds)
{
    if (ParseTimeoutSeconds(Framework::CWindow(field).GetWindowText(), milliseconds) == TimeoutEntry::Accepted)
        return true;
    // Any entry other than Accepted is rejected: the error box comes first, then the focus returns
    // to the field with all its text selected for retyping.
    ShowModuleError(m_hWnd, IDS_PROXY_OUT_OF_RANGE);
    ::SetFocus(field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    return false;
}

LRESULT ProxySettingsDialog::OnOK(WORD, WORD, HWND, bool&)
{
    // Starts from the loaded settings, so any ProxySettings member outside kProxySettingFields
    // keeps its loaded value.
    ProxySettings settings = htaccess_.proxySettings;
    for (const ProxySettingField& field : kProxySettingFields) {
        const HWND control = GetDlgItem(ControlOf(field));
        std::int32_t& value = settings.*field.member;
        // Switches become 1 or 0. The first time-out that is rejected stops OK with the dialog
        // still open.
        if (field.kind == ProxySettingField::Switch)
            value = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        else if (!ReadTimeout(control, value))
            return 0;
    }

    // The file as it is now, not as the dialog found it; only a missing file counts as empty.
    std::string text;
    if (ReadWholeFileBytes(path_, text) == FileReadResult::Unreadable) {
        ShowModuleError(m_hWnd, IDS_PROXY_UNREADABLE);
        return 0;
    }
    // Empty when the section cannot be replaced; nothing is written then.
    const std::optional<std::string> rewritten = ReplaceProxySection(text, settings);
    if (!rewritten) {
        ShowModuleError(m_hWnd, IDS_PROXY_NOT_REWRITABLE);
        return 0;
    }
    // Replaced whole or not at all: a failed write keeps the old file.
    if (!WriteWholeFile(path_, *rewritten)) {
        ShowModuleError(m_hWnd, IDS_PROXY_UNWRITTEN);
        return 0;
    }
    // Updated only after the write succeeded, so Settings() then holds what the file holds.
    htaccess_.proxySettings = settings;
    EndDialog(IDOK);
    return 0;
}

LRESULT ProxySettingsDialog::OnCancel(WORD, WORD, HWND, bool&)
{
    EndDialog(IDCANCEL);
    return 0;
}

}}
