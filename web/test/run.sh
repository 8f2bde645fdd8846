#!/usr/bin/env bash
# The web page's browser tests, run by CTest from a native build tree: builds the page with
# emscripten beside that tree (incrementally) and drives it in headless Chromium.
#   run.sh NATIVE_TREE TERMINAL_GAME chromium|firefox
# Exits 77 (skipped) when emscripten, the browser or the driver's package are not installed.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
tree=$1 game=$2 browser=$3
program=chromium
[ "$browser" = firefox ] && program=firefox-esr
for tool in emcmake "$program" node; do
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
status=0
node page_test.mjs "$tree/web" "$game" "$ROOT/docs/shift.rep" "$browser" || status=1
node phone_test.mjs "$tree/web" "$ROOT/docs/shift.rep" "$browser" || status=1
node ranking_test.mjs "$tree/web" "$browser" || status=1
node keys_test.mjs "$tree/web" "$browser" || status=1
node serve_test.mjs "$tree/web" "$ROOT/docs/shift.rep" "$browser" || status=1
node replay_test.mjs "$tree/web" "$ROOT/docs/shift.rep" "$browser" || status=1
[ -x "$tree/tsubahaki-server" ] && { node online_test.mjs "$tree/web" "$tree/tsubahaki-server" "$browser" "$game" || status=1; } || echo "skipped online_test.mjs: the tree has no tsubahaki-server"
exit $status
