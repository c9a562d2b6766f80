#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vorbix and starts it beside its rules file (installs what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
cd build/default/share/vorbix
exec ../../bin/vorbix
