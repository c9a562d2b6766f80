# SPDX-License-Identifier: MIT
# The Qt build (VORBIX_BACKEND=qt, the Linux presets): the Qt Widgets
# backend, the program with its Debian package and desktop files, and the
# whole test suite. Included from the root CMakeLists.txt.
include_guard(GLOBAL)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus)
if(BUILD_TESTING)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
endif()

# moc runs on the targets that declare QObject classes: the Qt backend here,
# and the Qt tests (vorbix_add_qtest).
block()
  set(CMAKE_AUTOMOC ON)
  include(${PROJECT_SOURCE_DIR}/data/RenderIcons.cmake)
  add_subdirectory(${PROJECT_SOURCE_DIR}/forms/qt)
endblock()

# The program's windows, which the warm-up readies the fonts of.
add_library(vorbix_qt_program_forms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProgramForms.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramForms.h)
target_link_libraries(vorbix_qt_program_forms PUBLIC vorbix_screens PRIVATE vorbix_warnings)

# The program itself: the entry point, which picks the Qt backend, with the
# windows and the data linked in.
add_executable(vorbix ${PROJECT_SOURCE_DIR}/main.cpp)
target_link_libraries(vorbix PRIVATE vorbix_screens vorbix_qt_program_forms vorbix_forms_qt vorbix_warnings)
target_compile_definitions(vorbix PRIVATE VORBIX_VERSION="${PROJECT_VERSION}")
# Started from the build tree in VORBIX_BUILD_DATADIR, beside the rules file.
add_dependencies(vorbix vorbix_rules_file)
# It links only system libraries: no run path into the install tree.
set_target_properties(vorbix PROPERTIES INSTALL_RPATH "")
install(TARGETS vorbix RUNTIME DESTINATION ${VORBIX_INSTALL_BINDIR})
include(${PROJECT_SOURCE_DIR}/data/Desktop.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/Install.cmake)

if(BUILD_TESTING)
  add_subdirectory(${PROJECT_SOURCE_DIR}/fixtures ${PROJECT_BINARY_DIR}/fixtures)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests ${PROJECT_BINARY_DIR}/tests)
endif()
if(VORBIX_BENCH)
  add_subdirectory(${PROJECT_SOURCE_DIR}/bench ${PROJECT_BINARY_DIR}/bench)
endif()
