# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# roster for Linux on x86_64, built with Debian's x86_64-linux-gnu-g++ (g++ on amd64) against libc6-dev:amd64.
# Usage: cmake --preset linux-x86_64 (CMakePresets.json), or cmake -S . -B DIR --toolchain toolchains/linux-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(roster_triplet x86_64-linux-gnu)
set(roster_multiarch x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
