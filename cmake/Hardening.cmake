# SPDX-License-Identifier: MIT
# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: fortified C library calls, the stack protector, format-string
# checks, and a read-only relocation table bound at start (relro, bindnow).
# For every optimised build; not for Debug (fortification needs optimisation)
# nor for the sanitizer and fuzz builds, which instrument the code their own
# way, nor for the Windows and browser builds (the flags are those of
# Debian's ELF toolchain). The optimisation and debug flags stay those of the build type.
include_guard(GLOBAL)

# VORBIX_HARDENED tells the package checks whether this build has the flags.
set(VORBIX_HARDENED OFF)
if(VORBIX_SANITIZE OR VORBIX_FUZZ OR WIN32 OR EMSCRIPTEN OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(VORBIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VORBIX_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (dpkg-dev) not found: building without Debian's hardening flags")
  return()
endif()

function(vorbix_dpkg_buildflags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${VORBIX_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

vorbix_dpkg_buildflags(CPPFLAGS cppflags)
vorbix_dpkg_buildflags(CXXFLAGS cxxflags)
vorbix_dpkg_buildflags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
set(VORBIX_HARDENED ON)
list(JOIN cppflags " " cppflags_text)
list(JOIN cxxflags " " cxxflags_text)
list(JOIN ldflags " " ldflags_text)
message(STATUS "Hardening flags: ${cppflags_text} ${cxxflags_text}; linker: ${ldflags_text}")
