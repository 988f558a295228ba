// Strings in UTF-16 and back, and the system's message font.
#pragma once

#include <windows.h>

#include <string>

namespace ws::win32 {

std::wstring Widen(const std::string& s);
std::string Narrow(const wchar_t* w, int len);

LOGFONTW MessageFont();

}  // namespace ws::win32
