# SPDX-License-Identifier: MIT
# Packaging: `cpack --config <build>/CPackConfig.cmake -G DEB` builds a .deb
# from the install rules.
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME vorbix)
set(CPACK_PACKAGE_VENDOR "Vok")
set(CPACK_PACKAGE_CONTACT "Vok")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Party quiz about a secret item")
set(CPACK_PACKAGE_DESCRIPTION
  "At the start of every game Vorbix secretly draws one of 50 items and asks \
five multiple-choice questions about it without saying what it is; the result \
window then reveals the item beside the answers given. All text is Japanese.")
set(CPACK_GENERATOR DEB)
# The desktop entry's Path= is written at install time, so it follows this
# prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME vorbix)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vok")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The windows need the Qt 6 widgets with a display plugin, the SVG icon
# engine for their icons, and Japanese fonts (Gothic and Mincho faces).
# dpkg-shlibdeps adds the versioned C and C++ runtime libraries to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6widgets6, libqt6gui6, libqt6core6, qt6-qpa-plugins, libqt6svg6, \
fonts-ipafont-gothic | fonts-noto-cjk, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
