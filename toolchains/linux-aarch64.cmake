# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# roster for Linux on aarch64, built with Debian's g++-aarch64-linux-gnu against libc6-dev:arm64.
# Usage: cmake --preset linux-aarch64 (CMakePresets.json), or cmake -S . -B DIR --toolchain toolchains/linux-aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(roster_triplet aarch64-linux-gnu)
set(roster_multiarch aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
