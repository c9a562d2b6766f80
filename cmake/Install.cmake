# SPDX-License-Identifier: MIT
# What installing puts beside the program (its manual page, copyright and
# changelog), and the Debian package:
# `cpack --config <build>/CPackConfig.cmake -G DEB` builds a .deb from the
# install rules, and its debug symbols beside it, in <build>/packages.
include_guard(GLOBAL)

# --- The version, written once ------------------------------------------------
# project(VERSION) is the version; the changelog and the metainfo, whose
# notes are written by hand, are checked against it.
set(VORBIX_VERSION ${PROJECT_VERSION})
set(VORBIX_CHANGELOG ${CMAKE_SOURCE_DIR}/data/debian/changelog)
set(VORBIX_METAINFO ${CMAKE_SOURCE_DIR}/data/org.vorbix.Vorbix.metainfo.xml)
include(${CMAKE_SOURCE_DIR}/cmake/ReleaseNotes.cmake)
# Reconfigured when either changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/debian/changelog ${CMAKE_SOURCE_DIR}/data/org.vorbix.Vorbix.metainfo.xml)

# One package version per Debian release, since a build for one release does
# not install on another: the project's version and the release of the build
# machine (its /etc/os-release), as 1.2.1+deb12 and 1.2.1+deb13. Both sort
# above the project's version alone, which packages before 1.2.1+deb12 had,
# and each release's above the one before, so that apt upgrades the Debian 12
# package to the Debian 13 one after a dist-upgrade.
set(VORBIX_DEBIAN_RELEASE "")
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release vorbix_os_release REGEX "^(ID|VERSION_ID)=")
  if("ID=debian" IN_LIST vorbix_os_release)
    foreach(line IN LISTS vorbix_os_release)
      if(line MATCHES "^VERSION_ID=\"?([0-9]+)\"?$")
        set(VORBIX_DEBIAN_RELEASE ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
endif()
if(VORBIX_DEBIAN_RELEASE)
  set(vorbix_package_version ${PROJECT_VERSION}+deb${VORBIX_DEBIAN_RELEASE})
else()
  # Testing and unstable have no VERSION_ID, nor other systems a Debian one.
  set(vorbix_package_version ${PROJECT_VERSION})
endif()
set(VORBIX_PACKAGE_VERSION ${vorbix_package_version} CACHE STRING
  "The Debian package's version (by default the project's and the build machine's Debian release)")
message(STATUS "Debian package version: ${VORBIX_PACKAGE_VERSION}")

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
# The manual page's header names the version and the release's date.
configure_file(${CMAKE_SOURCE_DIR}/data/vorbix.6.in ${CMAKE_BINARY_DIR}/vorbix.6 @ONLY)
vorbix_gzip(${CMAKE_BINARY_DIR}/vorbix.6 vorbix.6 vorbix_man_gz)
vorbix_gzip(${CMAKE_SOURCE_DIR}/data/debian/changelog changelog vorbix_changelog_gz)
add_custom_target(vorbix_docs ALL DEPENDS ${vorbix_man_gz} ${vorbix_changelog_gz})

set(vorbix_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorbix)
install(FILES ${vorbix_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${vorbix_changelog_gz}
  DESTINATION ${vorbix_docdir})
# What lintian is to accept in the package, each with its reason; Debian 13's
# lintian runs AppStream 1.0's validator, which warns of the missing home
# page, and Debian 12's does not know that tag (an override of it is the error
# alien-tag there), so that override is added for Debian 13 and later only.
set(vorbix_overrides ${CMAKE_BINARY_DIR}/lintian-overrides)
file(READ ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides vorbix_overrides_text)
if(VORBIX_DEBIAN_RELEASE GREATER_EQUAL 13)
  file(READ ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides.deb13 vorbix_overrides_13)
  string(APPEND vorbix_overrides_text "\n${vorbix_overrides_13}")
endif()
file(CONFIGURE OUTPUT ${vorbix_overrides} CONTENT "${vorbix_overrides_text}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides.deb13)
install(FILES ${vorbix_overrides}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vorbix)

# The installed program drops the compiler's notes (.comment, .note), as
# Debian's own packaging does.
install(CODE "
  set(vorbix_objcopy [[${CMAKE_OBJCOPY}]])
  set(vorbix_bindir [[${VORBIX_INSTALL_BINDIR}]])")
install(CODE [[
  if(NOT IS_ABSOLUTE "${vorbix_bindir}")
    set(vorbix_bindir "${CMAKE_INSTALL_PREFIX}/${vorbix_bindir}")
  endif()
  execute_process(
    COMMAND "${vorbix_objcopy}" --remove-section=.comment --remove-section=.note
            "$ENV{DESTDIR}${vorbix_bindir}/vorbix"
    COMMAND_ERROR_IS_FATAL ANY)
]])

# --- Debian package -------------------------------------------------------------
set(CPACK_PACKAGE_NAME vorbix)
set(CPACK_PACKAGE_VENDOR "Vok")
set(CPACK_PACKAGE_CONTACT "Vok <vok@vorbix.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${VORBIX_PACKAGE_VERSION})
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
# Packages go to the build folder, never into the source tree.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The desktop entry's Exec= and Path= are written at install time, so they
# follow this prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Not stripped at install: CPack's DEB generator moves the debug symbols
# into the debug-symbols package below, and strips the program itself.
set(CPACK_STRIP_FILES OFF)
# The same bytes from every build of one source.
include(${CMAKE_SOURCE_DIR}/cmake/ReproduciblePackages.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME vorbix)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vok <vok@vorbix.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The program's debug symbols in a package of their own, vorbix-dbgsym
# (a .ddeb, as Debian's archive has them), found by the program's build ID
# (/usr/lib/debug/.build-id/).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/CPackDebugSymbols.cmake)
# dpkg-shlibdeps adds the libraries the program links (the Qt 6 core, GUI and
# widgets libraries, the C and C++ runtimes) with their versions; the X11 and
# offscreen display plugins are part of the GUI library's package
# (libqt6gui6). The rest is loaded at run time: Japanese fonts (Gothic and
# Mincho faces), and Symbola, which draws the control characters of a rules
# file as their Control Pictures symbols. The Wayland plugin is only
# recommended, as Debian does for optional platform plugins: it pulls in Qt
# Quick and QML, which an X11-only system does not need.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-gothic | fonts-noto-cjk, fonts-ipafont-mincho, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
