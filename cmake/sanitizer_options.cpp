// Linked into every executable of the sanitizer build. fontconfig and the
// D-Bus library Qt loads keep allocations until the process ends and never
// free them: not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
