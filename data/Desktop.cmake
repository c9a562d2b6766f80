# SPDX-License-Identifier: MIT
# The Linux desktop build's data beside the program (the Qt build includes
# it, forms/qt/Program.cmake): the rules file in the program's data folder,
# and the desktop integration files. The Windows and browser builds put the
# rules file beside the program itself and have no desktop files
# (forms/win32/Program.cmake, forms/web/Program.cmake).
set(VORBIX_APP_ID org.vorbix.Vorbix)

# --- Rules file --------------------------------------------------------------
# Copied to VORBIX_BUILD_DATADIR, the working directory the program is started
# in from the build tree, and recopied whenever it changes.
set(rules_name Vorbix12-HLP.TXT)
set(rules_source ${PROJECT_SOURCE_DIR}/data/${rules_name})
set(rules_copy ${VORBIX_BUILD_DATADIR}/${rules_name})
add_custom_command(OUTPUT ${rules_copy}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORBIX_BUILD_DATADIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${rules_source} ${rules_copy}
  DEPENDS ${rules_source}
  COMMENT "Copying ${rules_name} to ${VORBIX_BUILD_DATADIR}"
  VERBATIM)
add_custom_target(vorbix_rules_file ALL DEPENDS ${rules_copy})
install(FILES ${rules_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/vorbix)

# --- Desktop integration -----------------------------------------------------
# The program's icon in the hicolor theme: the SVG file, and PNG files for
# the sizes a desktop looks up first. The rules window's icon is only a
# window icon, built into the program: no desktop file names it.
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vorbix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VORBIX_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/png/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VORBIX_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/${VORBIX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry is written at install time, for the prefix installed to.
configure_file(${PROJECT_SOURCE_DIR}/data/DesktopEntry.cmake.in ${PROJECT_BINARY_DIR}/data/DesktopEntry.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/data/DesktopEntry.cmake)
