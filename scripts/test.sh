#!/usr/bin/env bash
# Builds Vorbix and runs the whole test suite (installs what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset ci
