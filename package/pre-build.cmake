# Run by cpack once it has installed the files into its staging folder, before it packs
# them:
# - the .deb and the RPM get, beside what the install step put there, the copyright file
#   in Debian's machine-readable format and the changelog in Debian's format, made from
#   CHANGELOG.md and compressed as Debian wants it (-n: no name or time stamp);
# - the ZIP gets, where the linker wrote a map of what roster.exe holds (MinGW, which
#   links its runtime into it), the notice of those libraries member by member, with the
#   texts of their licences (package/notice), with Windows line ends;
# - every folder there gets the mode 0755, whatever the builder's umask made it.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  set(docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ROSTER_DOCDIR}")
  execute_process(COMMAND sh "${CPACK_ROSTER_SOURCE}/package/changelog" debian "${CPACK_ROSTER_SOURCE}/CHANGELOG.md"
                          "${CPACK_PACKAGE_CONTACT}"
                  COMMAND "${CPACK_ROSTER_GZIP}" -9n
                  OUTPUT_FILE "${CPACK_ROSTER_BINARY}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
  file(COPY "${CPACK_ROSTER_BINARY}/copyright" "${CPACK_ROSTER_BINARY}/changelog.gz" DESTINATION "${docs}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
if(CPACK_GENERATOR STREQUAL "ZIP" AND EXISTS "${CPACK_ROSTER_BINARY}/roster.map")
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
