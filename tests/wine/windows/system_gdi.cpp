/*
 * Reports this process's GDI object count, as Windows' GetGuiResources gives it.
 */
#include <windows.h>

unsigned long SystemGdiObjects() { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); }
