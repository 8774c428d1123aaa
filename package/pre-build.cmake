# Run by cpack once it has installed the files into its staging folder, before it packs
# them:
# - the .deb and the RPM get, beside what the install step put there, the copyright file
#   in Debian's machine-readable format and the changelog in Debian's format, made from
#   CHANGELOG.md and compressed as Debian wants it (-n: no name or time stamp);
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
file(CHMOD_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
