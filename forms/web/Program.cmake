# SPDX-License-Identifier: MIT
# The browser build (the web preset, with Debian's Emscripten): the browser
# forms backend, the program as vorbix.js and vorbix.wasm, and beside them
# the page, its style and script, and the rules file: the folder web/ of the
# build tree is the whole site, for any static web server.
include_guard(GLOBAL)

add_subdirectory(forms/web)

set(VORBIX_WEB_DIR ${CMAKE_BINARY_DIR}/web)
add_executable(vorbix ${PROJECT_SOURCE_DIR}/main_web.cpp)
target_link_libraries(vorbix PRIVATE vorbix_screens vorbix_forms_web vorbix_warnings)
set_target_properties(vorbix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORBIX_WEB_DIR} SUFFIX .js)
# The linker's JavaScript optimiser needs Debian's node modules, whether or
# not the build runs through the preset (which sets NODE_PATH too).
set(VORBIX_NODE_PATH /usr/share/nodejs CACHE PATH "Where emcc's JavaScript tools find their node modules")
set_property(TARGET vorbix PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${VORBIX_NODE_PATH}")
# embind for the page's calls; Asyncify so that the synchronous rules
# reader can wait for the browser's fetch (rules_reader/RulesReaderWeb.cpp);
# memory that grows for a rules file near the size limit.
target_link_options(vorbix PRIVATE
  --bind -sASYNCIFY "-sASYNCIFY_IMPORTS=[\"fetchRulesFile\"]"
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]")

set(web_files
  ${PROJECT_SOURCE_DIR}/data/web/index.html
  ${PROJECT_SOURCE_DIR}/forms/web/forms.js
  ${PROJECT_SOURCE_DIR}/forms/web/forms.css
  ${PROJECT_SOURCE_DIR}/data/Vorbix12-HLP.TXT
  ${PROJECT_SOURCE_DIR}/data/web/manifest.webmanifest
  ${PROJECT_SOURCE_DIR}/data/icons/vorbix.svg
  "${PROJECT_SOURCE_DIR}/data/icons/png/128.png=icon-128.png"
  "${PROJECT_SOURCE_DIR}/data/icons/png/256.png=icon-256.png")
set(web_copies)
foreach(f ${web_files})
  if(f MATCHES "^(.*)=(.*)$")
    set(f ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
  else()
    get_filename_component(name ${f} NAME)
  endif()
  add_custom_command(OUTPUT ${VORBIX_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${VORBIX_WEB_DIR}/${name}
    DEPENDS ${f} VERBATIM)
  list(APPEND web_copies ${VORBIX_WEB_DIR}/${name})
endforeach()
# The service worker names its cache for the version.
configure_file(${PROJECT_SOURCE_DIR}/data/web/sw.js.in ${VORBIX_WEB_DIR}/sw.js @ONLY)
add_custom_target(vorbix_web_files ALL DEPENDS ${web_copies})
add_dependencies(vorbix vorbix_web_files)

# --- The package ---------------------------------------------------------------
# `cpack --config build/web/CPackConfig.cmake` makes vorbix-<version>-web.zip:
# the site's files in a folder of that name, for any static web server.
install(DIRECTORY ${VORBIX_WEB_DIR}/ DESTINATION .)
set(CPACK_PACKAGE_NAME vorbix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME vorbix-${PROJECT_VERSION}-web)
set(CPACK_GENERATOR ZIP)
include(CPack)

if(BUILD_TESTING)
  # The conformance suite's page, a site of its own beside the program's
  # (tests/e2e/conformance/), which the scenario web_conformance opens.
  add_library(vorbix_conformance STATIC ${PROJECT_SOURCE_DIR}/tests/forms/Conformance.cpp)
  target_link_libraries(vorbix_conformance PUBLIC vorbix_forms PRIVATE vorbix_warnings)
  set(VORBIX_CONFORMANCE_DIR ${CMAKE_BINARY_DIR}/web-conformance)
  add_executable(conformance_page ${PROJECT_SOURCE_DIR}/tests/e2e/conformance/conformance_page.cpp)
  target_link_libraries(conformance_page PRIVATE vorbix_conformance vorbix_forms_web vorbix_warnings)
  set_target_properties(conformance_page PROPERTIES OUTPUT_NAME conformance SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${VORBIX_CONFORMANCE_DIR})
  set_property(TARGET conformance_page PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${VORBIX_NODE_PATH}")
  target_link_options(conformance_page PRIVATE --bind -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]")
  add_custom_command(TARGET conformance_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/forms/web/forms.js ${PROJECT_SOURCE_DIR}/forms/web/forms.css
            ${PROJECT_SOURCE_DIR}/tests/e2e/conformance/conformance.html ${VORBIX_CONFORMANCE_DIR}
    VERBATIM)
  add_subdirectory(tests/e2e)
endif()
