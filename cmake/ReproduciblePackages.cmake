# SPDX-License-Identifier: MIT
# Included before include(CPack), by the Debian package (Install.cmake) and
# the Windows zip and installer (Windows.cmake): packages that two builds of
# one source make the same, byte for byte. Every time stamp in them is
# SOURCE_DATE_EPOCH, taken when unset from the last commit
# (CPackProject.cmake.in), and every staged file has that time before it is
# packed (CPackFileTimes.cmake; the DEB generator uses SOURCE_DATE_EPOCH
# itself, the ZIP and NSIS generators the files' own times).
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackFileTimes.cmake)
