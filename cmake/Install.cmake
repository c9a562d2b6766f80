# SPDX-License-Identifier: MIT
# What installing puts beside the program (its manual page, copyright and
# changelog), and the Debian package:
# `cpack --config <build>/CPackConfig.cmake -G DEB` builds a .deb from the
# install rules.
include_guard(GLOBAL)

# --- Manual page, copyright, changelog ----------------------------------------
# Compressed as Debian wants them: gzip -9, without name or time stamp.
set(vorbix_gz_dir ${CMAKE_BINARY_DIR}/gz)
function(vorbix_gzip source name out)
  set(plain ${vorbix_gz_dir}/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vorbix_gz_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND gzip -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out} ${plain}.gz PARENT_SCOPE)
endfunction()
vorbix_gzip(${CMAKE_SOURCE_DIR}/data/vorbix.6 vorbix.6 vorbix_man_gz)
vorbix_gzip(${CMAKE_SOURCE_DIR}/data/debian/changelog changelog vorbix_changelog_gz)
add_custom_target(vorbix_docs ALL DEPENDS ${vorbix_man_gz} ${vorbix_changelog_gz})

set(vorbix_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorbix)
install(FILES ${vorbix_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${vorbix_changelog_gz}
  DESTINATION ${vorbix_docdir})
# What lintian is to accept in the package, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vorbix)

# A stripped install (CPack's) also drops the compiler's notes (.comment,
# .note), as Debian's own packaging does.
install(CODE "
  set(vorbix_objcopy [[${CMAKE_OBJCOPY}]])
  set(vorbix_bindir [[${VORBIX_INSTALL_BINDIR}]])")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    if(NOT IS_ABSOLUTE "${vorbix_bindir}")
      set(vorbix_bindir "${CMAKE_INSTALL_PREFIX}/${vorbix_bindir}")
    endif()
    execute_process(
      COMMAND "${vorbix_objcopy}" --remove-section=.comment --remove-section=.note
              "$ENV{DESTDIR}${vorbix_bindir}/vorbix"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])

# --- Debian package -------------------------------------------------------------
set(CPACK_PACKAGE_NAME vorbix)
set(CPACK_PACKAGE_VENDOR "Vok")
set(CPACK_PACKAGE_CONTACT "Vok <vok@vorbix.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "party quiz about a secret item")
# One paragraph per line of the control file, each under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "At the start of every game Vorbix secretly draws one of 50 items (foods,"
  "people and characters, creatures, everyday things) and asks five"
  "multiple-choice questions about it without ever saying what it is. After"
  "the fifth answer the result window reveals the item beside the answers"
  "given, which is where the fun lies. Then play again, with a new draw, or"
  "quit."
  "."
  "A rules window shows the rules of the game section by section, in three"
  "text sizes. All text in the windows is Japanese; the package pulls in"
  "Japanese Gothic and Mincho fonts. Runs under X11 and Wayland.")
set(CPACK_GENERATOR DEB)
# The desktop entry's Exec= and Path= are written at install time, so they
# follow this prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME vorbix)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vok <vok@vorbix.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps adds the libraries the program links (the Qt 6 core, GUI and
# widgets libraries, the C and C++ runtimes) with their versions. The rest is
# loaded at run time: the X11 display plugin, Japanese fonts (Gothic and
# Mincho faces), and Symbola, which draws the control characters of a rules
# file as their Control Pictures symbols. The Wayland plugin is only
# recommended, as Debian does for optional platform plugins: it pulls in Qt
# Quick and QML, which an X11-only system does not need.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk, fonts-ipafont-mincho, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
