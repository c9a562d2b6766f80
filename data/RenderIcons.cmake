# SPDX-License-Identifier: MIT
# The tool that renders the window icons, with Qt; included once Qt is found.
# After changing an SVG file: cmake --build <dir> --target vorbix_update_icons
# renders it again (offscreen, with the Qt SVG icon engine) into
# icons/window_icons.inc in the source tree; commit that file with the SVG.
# Not part of the ordinary build, which needs no SVG rendering.
add_executable(vorbix_render_icons EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tools/render_icons.cpp)
target_link_libraries(vorbix_render_icons PRIVATE Qt6::Gui vorbix_warnings)
# It also renders the program's icon into the PNG files of the desktop icon
# theme, icons/png/<size>.png, installed beside the SVG file.
add_custom_target(vorbix_update_icons
  COMMAND vorbix_render_icons ${CMAKE_CURRENT_LIST_DIR}/icons/window_icons.inc
    vorbix=${CMAKE_CURRENT_LIST_DIR}/icons/vorbix.svg
    rules=${CMAKE_CURRENT_LIST_DIR}/icons/vorbix-rules.svg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_LIST_DIR}/icons/png
  COMMAND vorbix_render_icons --png ${CMAKE_CURRENT_LIST_DIR}/icons/png
    ${CMAKE_CURRENT_LIST_DIR}/icons/vorbix.svg
  DEPENDS vorbix_render_icons ${CMAKE_CURRENT_LIST_DIR}/icons/vorbix.svg
    ${CMAKE_CURRENT_LIST_DIR}/icons/vorbix-rules.svg
  COMMENT "Rendering the icons into data/icons/window_icons.inc and data/icons/png"
  VERBATIM)

