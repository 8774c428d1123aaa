# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# What the toolchain files beside this one share: a build for Linux on the processor
# they name, with Debian's cross compiler for it (g++-TRIPLET), against the
# distribution's own C library for that architecture (multiarch: libc6-dev:ARCH), which
# gets the distribution's security updates. The cross compiler also carries a copy of
# the C library of its own (libc6-dev-ARCH-cross), which does not and which it would
# otherwise find first; its headers and libraries are left out here.
# Set before including this: CMAKE_SYSTEM_PROCESSOR, roster_triplet (the compiler's,
# aarch64-linux-gnu) and roster_multiarch (the C library's folder, i386-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${roster_triplet}-g++)

# The compiler's own header folders, in its order, but for its copy of the C library's
# (/usr/TRIPLET/include), which the distribution's (/usr/include/MULTIARCH and
# /usr/include) then stand for. Its C++ library's headers, under that folder too, stay.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v - INPUT_FILE /dev/null
                OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not run (Debian: g++-${roster_triplet}):\n${said}")
endif()
string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)\nEnd of search list.*" "\\1" folders "${said}")
string(REPLACE "\n" ";" folders "${folders}")
set(includes "-nostdinc")
foreach(folder IN LISTS folders)
  string(STRIP "${folder}" folder)
  get_filename_component(folder "${folder}" REALPATH)
  if(NOT folder STREQUAL "/usr/${roster_triplet}/include")
    string(APPEND includes " -isystem ${folder}")
  endif()
endforeach()
set(CMAKE_CXX_FLAGS_INIT "${includes}")
# Start files and libraries from the distribution's folder first.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B/usr/lib/${roster_multiarch}/")
if(NOT EXISTS /usr/lib/${roster_multiarch}/libc.a)
  message(FATAL_ERROR "the C library for ${CMAKE_SYSTEM_PROCESSOR} is missing (Debian: dpkg --add-architecture, then libc6-dev for that architecture)")
endif()
