# SPDX-License-Identifier: MIT
# vorbix_warnings(target): the project's warning set on one target.
function(vorbix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VORBIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
