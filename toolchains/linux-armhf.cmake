# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# roster for Linux on armhf, built with Debian's g++-arm-linux-gnueabihf against libc6-dev:armhf.
# Usage: cmake --preset linux-armhf (CMakePresets.json), or cmake -S . -B DIR --toolchain toolchains/linux-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(roster_triplet arm-linux-gnueabihf)
set(roster_multiarch arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
