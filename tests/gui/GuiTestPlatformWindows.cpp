// VexloSoft GUI tests — Windows has no file-size limit of a process; wine tells itself by an
// export of its ntdll.
#include <windows.h>

#include "GuiTestPlatform.h"

struct CNoFileMayGrow::CPrevious {};

CNoFileMayGrow::CNoFileMayGrow() = default;
CNoFileMayGrow::~CNoFileMayGrow() = default;

bool RunningUnderWine() {
    const HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll != nullptr && GetProcAddress(hNtdll, "wine_get_version") != nullptr;
}
