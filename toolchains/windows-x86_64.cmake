# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# roster for Windows on x86_64 (roster.exe, the release's Windows ZIP), cross-compiled
# with MinGW-w64's g++ (Debian: g++-mingw-w64-x86-64), whose C and C++ runtimes are
# linked into it.
# Usage: cmake --preset windows (CMakePresets.json), or cmake -S . -B DIR --toolchain toolchains/windows-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
