#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies the screenshots that the end-to-end run took of the real program
# (X11, Xvfb with openbox) into data/screenshots/, kept for the AppStream
# metainfo once there is a home page to publish them on. Run the e2e tests
# first:
#   ctest --preset ci -L e2e
#   bash scripts/update-screenshots.sh [build/ci]
# then commit.
set -euo pipefail
cd "$(dirname "$0")/.."
artifacts=${1:-build/ci}/artifacts/e2e
while read -r from to; do
  [ -f "$artifacts/$from" ] || { echo "missing $artifacts/$from: run the e2e tests first" >&2; exit 1; }
  cp "$artifacts/$from" "data/screenshots/$to"
  echo "data/screenshots/$to: $(identify -format '%w x %h' "data/screenshots/$to")"
done <<'LIST'
tour/title.png title.png
game/question1.png question.png
game/result.png result.png
tour/rules.png rules.png
LIST
