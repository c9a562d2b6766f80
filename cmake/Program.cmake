# The program itself: the entry point with the windows and the data linked in.
add_executable(vorbix ${CMAKE_SOURCE_DIR}/main.cpp)
target_link_libraries(vorbix PRIVATE vorbix_screens vorbix_data)
vorbix_warnings(vorbix)
# Started from the build tree in VORBIX_BUILD_DATADIR, beside the rules file.
add_dependencies(vorbix vorbix_rules_file)
# It links only system libraries: no run path into the install tree.
set_target_properties(vorbix PROPERTIES INSTALL_RPATH "")
install(TARGETS vorbix RUNTIME DESTINATION ${VORBIX_INSTALL_BINDIR})

include(${CMAKE_CURRENT_LIST_DIR}/Install.cmake)
