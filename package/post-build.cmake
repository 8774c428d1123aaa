# Run by cpack once it has made the packages, before it copies them into the build
# folder:
# - the members of a .deb get the mode that dpkg-deb gives them, instead of one that
#   depends on the builder's umask;
# - a ZIP is written again with its files in sorted order, instead of the order in
#   which the builder's file system happened to list them, and with the owner and group
#   0 for every entry, instead of the builder's. Its time stamps still come from
#   SOURCE_DATE_EPOCH, in the time zone UTC (see cpack-project.cmake).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND sh "${CPACK_ROSTER_AR_MODES}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
    file(GLOB_RECURSE files RELATIVE "${parent}" "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT files)
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_ROSTER_CMAKE}" -E tar cf "${package}" --format=zip -- ${files}
                    WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND sh "${CPACK_ROSTER_ZIP_OWNERS}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
