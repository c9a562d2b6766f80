#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser build of Vorbix and serves it on 127.0.0.1 with
# Python's http.server (installs what is missing); prints the address to
# open. PORT=8000 chooses the port (a free one otherwise). Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web
port=${PORT:-$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
echo "Vorbix: http://127.0.0.1:$port/"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/web "$port"
