# Run by cpack once it has made the packages, before it copies them into the build
# folder. cpack writes the members of a .deb with modes from the builder's umask, and
# a ZIP's files in the order the builder's file system lists them, with the builder's
# owner and group; each is made again with the tool its format comes from, which
# writes the same bytes for the same files:
# - the .deb by dpkg-deb, from what it unpacks of cpack's: members owned by root with
#   mode 0644, files in name order, times from SOURCE_DATE_EPOCH;
# - the ZIP by Info-ZIP's zip -X, which records no owner: files in name order, each
#   stamped with SOURCE_DATE_EPOCH, in the time zone UTC (see cpack-project.cmake).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    if(NOT CPACK_ROSTER_DPKG_DEB)
      message(FATAL_ERROR "dpkg-deb is needed to make the .deb (Debian: dpkg)")
    endif()
    set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/deb-unpacked")
    file(REMOVE_RECURSE "${unpacked}")
    execute_process(COMMAND "${CPACK_ROSTER_DPKG_DEB}" --raw-extract "${package}" "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_ROSTER_DPKG_DEB}" --root-owner-group -Zgzip --build "${unpacked}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    if(NOT CPACK_ROSTER_ZIP)
      message(FATAL_ERROR "Info-ZIP's zip is needed to make the ZIP (Debian: zip)")
    endif()
    get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
    file(GLOB_RECURSE files RELATIVE "${parent}" "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT files)
    execute_process(COMMAND touch -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${files} WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_ROSTER_ZIP}" -X -q "${package}" -- ${files}
                    WORKING_DIRECTORY "${parent}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
