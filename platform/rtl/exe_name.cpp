/*
 * Asks the system for this program's own path, keeps only the last path component and drops its
 * last extension, so "/opt/app/demo.exe" gives "demo".
 */
#include "exe_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace rtl {
std::string ExecutableTitle() {
  std::string path;
#ifdef _WIN32
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  const int len = WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  path.resize(static_cast<size_t>(len));
  WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), path.data(), len, nullptr, nullptr);
#else
  char buf[4096];
  // readlink adds no terminator; on failure path stays empty and the result is "".
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) path.assign(buf, static_cast<size_t>(n));
#endif
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const size_t dot = path.rfind('.');
  // Requiring dot > 0 keeps a name that begins with a dot whole.
  if (dot != std::string::npos && dot > 0) path.erase(dot);
  return path;
}
}  // namespace rtl
