#!/usr/bin/env bash
# The web page's browser tests, run by CTest from a native build tree: builds the page with
# emscripten beside that tree (incrementally) and drives it in headless Chromium.
#   run.sh NATIVE_TREE TERMINAL_GAME
# Exits 77 (skipped) when emscripten, Chromium or the driver's package are not installed.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
tree=$1 game=$2
for tool in emcmake chromium node; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/test installs it)"
    exit 77
  fi
done
if [ ! -d "$ROOT/web/test/node_modules/puppeteer-core" ]; then
  echo "skipped: puppeteer-core is not installed (scripts/test runs npm ci in web/test)"
  exit 77
fi
build_web "$tree" "$tree/web"
cd "$ROOT/web/test"
exec node --test-reporter=spec page_test.mjs "$tree/web" "$game" "$ROOT/docs/shift.rep"
