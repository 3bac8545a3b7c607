/*
 * Loads texts from the module's string table and shows them in error boxes under its error
 * caption; the second form puts one argument into a format string first.
 */
#include "ModuleText.h"

#include "resource.h"

#include <Framework/Format.h>
#include <Framework/Resources.h>

namespace Orvane { namespace Quillon {

std::wstring ModuleString(UINT id)
{
    return Framework::LoadResourceString(id);
}

namespace {

void ShowError(HWND owner, const std::wstring& text)
{
    ::MessageBoxW(owner, text.c_str(), ModuleString(IDS_ERROR_CAPTION).c_str(), MB_OK | MB_ICONERROR);
}

}

void ShowModuleError(HWND owner, UINT textId)
{
    ShowError(owner, ModuleString(textId));
}

void ShowModuleError(HWND owner, UINT formatId, const std::wstring& argument)
{
    ShowError(owner, Framework::FormatText(ModuleString(formatId).c_str(), {argument}));
}

}}
