# SPDX-License-Identifier: MIT
# The Windows build (the windows preset): what it adds to the libraries
# without Qt.
include_guard(GLOBAL)
