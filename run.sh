#!/usr/bin/env bash
# Installs what the program needs, builds the program alone (the tests are ./test.sh's), and
# starts it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/prepare.sh --program
exec ./build/tracewell "$@"
