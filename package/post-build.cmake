# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Run by cpack once it has made the ZIP, before it copies it into the build folder.
# cpack writes the ZIP's files in the order the builder's file system lists them, with
# the builder's owner and group; it is made again by Info-ZIP's zip -X, which records no
# owner: files in name order, each stamped with SOURCE_DATE_EPOCH, in the time zone UTC
# (see cpack-project.cmake).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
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
endforeach()
