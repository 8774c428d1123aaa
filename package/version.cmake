# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# The project's version and the newest entry of its changelog, read here and nowhere
# else: CMakeLists.txt and cpack include this file, and scripts run it.
#
# The version is the one that project() sets in CMakeLists.txt. The newest entry is the
# first heading of CHANGELOG.md, a line that begins "## "; a release's heading reads
# "## VERSION (YYYY-MM-DD)", and work not released yet goes under "## Unreleased".
#
# Included, for the sources in ROSTER_SOURCE (by default the folder above this file), it
# sets:
#   ROSTER_VERSION      the version that project() sets
#   ROSTER_NEWEST       the newest entry's heading, as written
#   ROSTER_NEWEST_DATE  that entry's date when it is a release's heading; otherwise empty
#   ROSTER_RELEASED     that date again when the entry releases ROSTER_VERSION; otherwise
#                       empty
#   ROSTER_UNRELEASED   why no package may be made, when ROSTER_RELEASED is empty
# Run as a script, it prints one of them, named by FACT (version, newest, newest_date or
# released), on a line of its own, such as
#   version=$(cmake -D FACT=version -P package/version.cmake)
# or, with FACT=release, the version when the newest entry releases it, and otherwise
# fails saying why: what the packages' builds ask before they make a package.
if(NOT DEFINED ROSTER_SOURCE)
  get_filename_component(ROSTER_SOURCE "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

file(STRINGS "${ROSTER_SOURCE}/CMakeLists.txt" ROSTER_VERSION REGEX "^project\\(roster VERSION " LIMIT_COUNT 1)
string(REGEX REPLACE "^project\\(roster VERSION ([0-9.]+) .*$" "\\1" ROSTER_VERSION "${ROSTER_VERSION}")
if(NOT ROSTER_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "found no version in project() of ${ROSTER_SOURCE}/CMakeLists.txt")
endif()

file(STRINGS "${ROSTER_SOURCE}/CHANGELOG.md" ROSTER_NEWEST REGEX "^## " LIMIT_COUNT 1)
set(ROSTER_NEWEST_DATE "")
set(ROSTER_RELEASED "")
if(ROSTER_NEWEST MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  set(ROSTER_NEWEST_DATE "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_1 STREQUAL ROSTER_VERSION)
    set(ROSTER_RELEASED "${CMAKE_MATCH_2}")
  endif()
endif()

set(ROSTER_UNRELEASED "")
if(NOT ROSTER_RELEASED)
  string(CONCAT ROSTER_UNRELEASED "project() sets version ${ROSTER_VERSION}, but the newest entry of CHANGELOG.md is \"${ROSTER_NEWEST}\": "
                        "head CHANGELOG.md with \"## ${ROSTER_VERSION} (YYYY-MM-DD)\", the release's date, or set project() "
                        "to the version that CHANGELOG.md releases")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(FACT STREQUAL "release")
    if(ROSTER_UNRELEASED)
      message(FATAL_ERROR "${ROSTER_UNRELEASED}")
    endif()
    set(FACT version)
  endif()
  if(NOT FACT MATCHES "^(version|newest|newest_date|released)$")
    message(FATAL_ERROR "name the fact to print: cmake -D FACT=<version|newest|newest_date|released|release> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  string(TOUPPER "ROSTER_${FACT}" variable)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${${variable}}")
endif()
