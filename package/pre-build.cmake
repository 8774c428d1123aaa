# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files into its staging folder, before it packs
# them:
# - the ZIP gets, where the linker wrote a map of what roster.exe holds (MinGW, which
#   links its runtime into it), the notice of those libraries member by member, with the
#   texts of their licences (package/notice), with Windows line ends;
# - every folder there gets the mode 0755, whatever the builder's umask made it.
if(EXISTS "${CPACK_ROSTER_BINARY}/roster.map")
  execute_process(COMMAND bash "${CPACK_ROSTER_SOURCE}/package/notice" --linked "${CPACK_ROSTER_BINARY}/roster.map"
                  OUTPUT_FILE "${CPACK_ROSTER_BINARY}/linked" RESULT_VARIABLE status ERROR_VARIABLE said)
  if(status EQUAL 0)
    execute_process(COMMAND bash "${CPACK_ROSTER_SOURCE}/package/notice" --crlf "${CPACK_ROSTER_BINARY}/linked"
                            "roster ${CPACK_PACKAGE_VERSION} for Windows" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
                    RESULT_VARIABLE status ERROR_VARIABLE said)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the notice of what roster.exe holds was not made: ${said}")
  endif()
endif()
file(CHMOD_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
