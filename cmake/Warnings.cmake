# SPDX-License-Identifier: MIT
# vorbix_warnings: the project's warning set, for each target to link
# (PRIVATE, so that it does not spread to the targets that link that one).
add_library(vorbix_warnings INTERFACE)
target_compile_options(vorbix_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<BOOL:${VORBIX_WERROR}>:-Werror>)

