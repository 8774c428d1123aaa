# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# roster for Linux on i686, built with Debian's g++-i686-linux-gnu against libc6-dev:i386.
# Usage: cmake --preset linux-i686 (CMakePresets.json), or cmake -S . -B DIR --toolchain toolchains/linux-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(roster_triplet i686-linux-gnu)
set(roster_multiarch i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
