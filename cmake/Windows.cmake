# SPDX-License-Identifier: MIT
# The Windows build (the windows preset): the Win32 forms backend, the
# program's resources, and the tests under Wine.
include_guard(GLOBAL)

# vorbix_windows_resources(target name description): the icon, the version
# information and the manifest (per-monitor DPI awareness, common controls
# 6) linked into a program.
function(vorbix_windows_resources target name description)
  set(VORBIX_ICO ${PROJECT_SOURCE_DIR}/data/windows/vorbix.ico)
  set(VORBIX_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/vorbix.manifest)
  set(VORBIX_RC_NAME ${name})
  set(VORBIX_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/vorbix.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VORBIX_ICO} ${VORBIX_MANIFEST})
endfunction()

enable_language(RC)
add_subdirectory(forms/win32)
add_subdirectory(tests/win32)
