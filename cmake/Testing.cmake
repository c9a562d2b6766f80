# SPDX-License-Identifier: MIT
# How a test is named and registered. Every test is <folder>_<what>, where
# <folder> is its folder right under tests/ (quiz, forms, screens, install,
# e2e, ...) and also its ctest label; a C++ test's executable has that name
# and is built from <folder>_<what>.cpp.
#
#   vorbix_add_test(<what> COMMAND <command...> [TIMEOUT s]
#                   [ENVIRONMENT var=value...] [RESOURCE_LOCK lock]
#                   [LABELS label...])
#       a test that runs a command (a script, a generator's --check); LABELS
#       are more labels beside the folder's;
#   vorbix_add_qtest(<what> [SOURCES ...] [LIBS ...] [TIMEOUT s])
#       a Qt Test executable, run offscreen, with the test support library;
#   vorbix_add_plain_test(<what> [SOURCES ...] [LIBS ...] [TIMEOUT s]
#                         [LAUNCHER command...])
#       a plain C++ executable without Qt (it exits non-zero on a failure),
#       run by LAUNCHER with its path as the last argument when given (in
#       the Windows build, a script that gives it a display under Wine).
# A helper program that tests run but that is no test itself (a driver, a
# viewer) is named for what it does, without the <folder>_ prefix, and is
# made with add_executable.
include_guard(GLOBAL)

# The Python of the end-to-end runs (tests/e2e/, and tests/win32/ in the
# Windows build): Debian's own, which has python3-pyatspi (a python3 earlier
# on the PATH, such as pyenv's, does not).
set(VORBIX_E2E_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the end-to-end scenarios")

function(vorbix_test_folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(vorbix_add_test what)
  cmake_parse_arguments(T "" "TIMEOUT;RESOURCE_LOCK" "COMMAND;ENVIRONMENT;LABELS" ${ARGN})
  vorbix_test_folder(folder)
  set(name ${folder}_${what})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(labels ${folder} ${T_LABELS})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()

# A C++ test: the executable <folder>_<what>, with the test support library
# and moc and run offscreen when QT is given.
function(vorbix_add_cxx_test what)
  cmake_parse_arguments(T "QT" "TIMEOUT" "SOURCES;LIBS;LAUNCHER" ${ARGN})
  vorbix_test_folder(folder)
  set(name ${folder}_${what})
  if(NOT T_SOURCES)
    set(T_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vorbix_warnings)
  if(T_QT)
    target_link_libraries(${name} PRIVATE vorbix_test_support)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(environment ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endif()
  if(T_LAUNCHER)
    set(command ${T_LAUNCHER} $<TARGET_FILE:${name}>)
  else()
    set(command ${name})
  endif()
  vorbix_add_test(${what} COMMAND ${command} TIMEOUT ${T_TIMEOUT} ${environment})
endfunction()

function(vorbix_add_qtest what)
  vorbix_add_cxx_test(${what} QT ${ARGN})
endfunction()

function(vorbix_add_plain_test what)
  vorbix_add_cxx_test(${what} ${ARGN})
endfunction()
