# Cross build for Windows on x86_64 with mingw-w64 (Debian's g++-mingw-w64-x86-64):
# the same sources as PE32+ executables, so that the Win32 back end is also
# tested under 64-bit Wine, on machines that cannot execute 32-bit programs.
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
