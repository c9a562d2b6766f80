# SPDX-License-Identifier: MIT
# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: fortified C library calls, the stack protector, format-string
# checks, and a read-only relocation table bound at start (relro, bindnow).
# For every optimised build; not for Debug (fortification needs optimisation)
# nor for the sanitizer and fuzz builds, which instrument the code their own
# way, nor for the browser build (the flags are those of Debian's ELF
# toolchain). The Windows build gets what of them MinGW-w64 has (below). The
# optimisation and debug flags stay those of the build type.
include_guard(GLOBAL)

# VORBIX_HARDENED tells the package checks whether this build has the flags.
set(VORBIX_HARDENED OFF)
if(VORBIX_SANITIZE OR VORBIX_FUZZ OR EMSCRIPTEN OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()

# The Windows build (MinGW-w64): the same stack protector, format checks and
# fortification, which MinGW-w64's headers implement (_mingw_mac.h,
# string.h, stdio.h). Both call into GCC's libssp, which GCC links,
# statically as the rest of the runtime, when the link has
# -fstack-protector-strong. Relro and bindnow are ELF's; PE's counterparts,
# ASLR with 64-bit entropy and a non-executable stack and heap, are GNU ld's
# defaults for MinGW-w64 and named here so that they stay on. The program
# still imports only Windows' own DLLs (the test win32_hardened).
if(WIN32)
  add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
  set(VORBIX_HARDENED ON)
  message(STATUS "Hardening flags (MinGW-w64): -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat "
                 "-Werror=format-security; linker: --dynamicbase --high-entropy-va --nxcompat")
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
  # Its -ffile-prefix-map names the folder it runs in, wherever cmake was
  # started; the source folder is mapped instead, below.
  list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

vorbix_dpkg_buildflags(CPPFLAGS cppflags)
vorbix_dpkg_buildflags(CXXFLAGS cxxflags)
vorbix_dpkg_buildflags(LDFLAGS ldflags)
# Paths in the program and its debug symbols relative to the source folder,
# so that two checkouts in different folders build the same bytes.
add_compile_options(${cppflags} ${cxxflags} -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
add_link_options(${ldflags})
set(VORBIX_HARDENED ON)
list(JOIN cppflags " " cppflags_text)
list(JOIN cxxflags " " cxxflags_text)
list(JOIN ldflags " " ldflags_text)
message(STATUS "Hardening flags: ${cppflags_text} ${cxxflags_text}; linker: ${ldflags_text}")
