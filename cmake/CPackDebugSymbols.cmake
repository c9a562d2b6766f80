# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). The
# DEB generator of CMake 3.25 writes the debug-symbols package's md5sums
# with the absolute path of its staging folder in place of the path in the
# package (usr/lib/debug/...), which dpkg --verify and debsums then miss:
# the package is rebuilt with dpkg-deb from the same files and the paths
# corrected, its time stamps kept (SOURCE_DATE_EPOCH, see CPackProject.cmake).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${tree}/DEBIAN/md5sums" sums)
  string(REGEX REPLACE "(^|\n)([0-9a-f]+)  /[^\n]*/(usr/lib/debug/)" "\\1\\2  \\3" fixed "${sums}")
  if(NOT fixed STREQUAL sums)
    file(WRITE "${tree}/DEBIAN/md5sums" "${fixed}")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${tree}/DEBIAN/md5sums")
    endif()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
