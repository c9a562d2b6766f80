# SPDX-License-Identifier: MIT
# The Windows build (the windows preset): the Win32 forms backend, the
# program's resources, and the tests under Wine.
include_guard(GLOBAL)

# The copyright line of LICENSE, as the version information and the
# installer carry it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VORBIX_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT VORBIX_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()

# vorbix_windows_resources(target name description): the icon, the version
# information and the manifest (per-monitor DPI awareness, common controls
# 6) linked into a program.
function(vorbix_windows_resources target name description)
  set(VORBIX_ICO ${PROJECT_SOURCE_DIR}/data/windows/vorbix.ico)
  # The manifest's assembly version is the project's.
  set(VORBIX_MANIFEST ${PROJECT_BINARY_DIR}/vorbix.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/vorbix.manifest.in ${VORBIX_MANIFEST} @ONLY)
  set(VORBIX_RC_NAME ${name})
  set(VORBIX_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/vorbix.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VORBIX_ICO} ${VORBIX_MANIFEST})
endfunction()

# --- The packages: a zip and an installer --------------------------------------
# `cpack --config build/windows/CPackConfig.cmake` makes both:
# vorbix-<version>-windows-x64.zip, a folder with the program, the rules file
# beside it, a short read-me, the licence (LICENSE.txt) and the notices of
# the compiler's runtime linked into the program (THIRD-PARTY-NOTICES.txt);
# and vorbix-<version>-windows-x64.exe, an NSIS installer for the current
# user (cmake/nsis/NSIS.template.in) that installs the same files.
function(vorbix_windows_package)
  # The same sources give the same packages: strip writes the time into the
  # program's header unless SOURCE_DATE_EPOCH gives one, so it gets the
  # caller's SOURCE_DATE_EPOCH or else the time of the commit built.
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch 0)
  endif()
  install(CODE "set(ENV{SOURCE_DATE_EPOCH} ${epoch})")
  install(TARGETS vorbix RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/data/Vorbix12-HLP.TXT DESTINATION .)
  set(VERSION ${PROJECT_VERSION})
  # The texts with Windows' line ends, for Notepad.
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/THIRD-PARTY-NOTICES.txt ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
    ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)

  set(CPACK_PACKAGE_NAME vorbix)
  set(CPACK_PACKAGE_VENDOR "Vok")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_NSIS_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(CPACK_NSIS_COPYRIGHT "${VORBIX_COPYRIGHT}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "party quiz about a secret item")
  set(CPACK_PACKAGE_FILE_NAME vorbix-${PROJECT_VERSION}-windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Vorbix)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vorbix)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_NSIS_PACKAGE_NAME Vorbix)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/windows/vorbix.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/windows/vorbix.ico)
  set(CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis ${CMAKE_MODULE_PATH})
  include(${PROJECT_SOURCE_DIR}/cmake/ReproduciblePackages.cmake)
  include(CPack)
endfunction()

enable_language(RC)
if(BUILD_TESTING)
  vorbix_add_toolkit_free_tests()
endif()
add_subdirectory(forms/win32)

# The program: the windows over the Win32 backend, a GUI program (no
# console), the rules file beside it in the build tree as in the zip.
add_executable(vorbix WIN32 ${PROJECT_SOURCE_DIR}/main_windows.cpp)
target_link_libraries(vorbix PRIVATE vorbix_screens vorbix_forms_win32 vorbix_warnings)
target_link_options(vorbix PRIVATE -municode)
# No time of linking in the PE header: two builds of one source are the same.
target_link_options(vorbix PRIVATE -Wl,--no-insert-timestamp)
target_compile_definitions(vorbix PRIVATE VORBIX_VERSION="${PROJECT_VERSION}")
vorbix_windows_resources(vorbix vorbix "Vorbix")
add_custom_command(TARGET vorbix POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/Vorbix12-HLP.TXT $<TARGET_FILE_DIR:vorbix>
  VERBATIM)
vorbix_windows_package()
if(BUILD_TESTING)
  add_subdirectory(tests/win32)
endif()
if(VORBIX_BENCH)
  add_subdirectory(bench/win32)
endif()
