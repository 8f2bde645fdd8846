# Shared by scripts/play and scripts/test: Debian packages and the CMake build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages that build and check the game's own Debian package (scripts/package).
PACKAGE_TOOLS=(build-essential dpkg-dev debhelper devscripts lintian fakeroot)

# Debian packages the build, the game and the tests need.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev unifont
  clang libclang-rt-14-dev
  python3 tmux
  # the locale sources a test makes a Shift_JIS locale from
  locales
  # real terminals on a virtual screen, for the pictures they show
  xvfb xterm xfonts-base mlterm kitty xdotool imagemagick
  rxvt-unicode fonts-dejavu-core fonts-vlgothic
  alacritty stterm konsole lxterminal terminology dbus xsel
  # the Debian package, built and then checked as installed
  "${PACKAGE_TOOLS[@]}" shellcheck desktop-file-utils
  # the game's server: Boost.Beast, Asio and JSON, SQLite by default; PostgreSQL and Redis for
  # several instances, which the tests start themselves
  libboost1.81-dev libboost-json1.81-dev libsqlite3-dev libpq-dev libhiredis-dev
  postgresql-15 redis-server
  # the terminal game's wss:// and https://, and the TLS endpoint its tests put before the server
  libssl-dev socat
)

install_missing_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing Debian packages: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_tree DIR BUILD_TYPE [extra cmake args...]
# Configures again whenever the arguments differ from the ones the tree was configured with, so
# a flag asked for later is never silently ignored.
configure_tree() {
  local dir=$1 type=$2
  shift 2
  local arguments=(-G Ninja -DCMAKE_BUILD_TYPE="$type" "$@")
  local stamp="$dir/tsubahaki-configure-arguments"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${arguments[*]}" ]; then
    cmake -S "$ROOT" -B "$dir" "${arguments[@]}" >&2
    printf '%s' "${arguments[*]}" >"$stamp"
  fi
}

# configure_and_build DIR BUILD_TYPE [extra cmake args...]: configure_tree, then build it all.
configure_and_build() {
  configure_tree "$@"
  cmake --build "$1" >&2
}

# What building the web page needs besides the native build: Debian's emscripten (its tools run
# on Node.js and find Debian's acorn only through NODE_PATH).
WEB_PACKAGES=(emscripten nodejs unifont python3)
# What the Windows program's cross build needs (scripts/windows), its tests' GoogleTest sources
# built with the cross compiler, and Wine to run them.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine64)
# What its tests need besides: Chromium and Firefox ESR, and npm for the driver's one package
# (puppeteer-core).
WEB_TEST_PACKAGES=(chromium firefox-esr fonts-vlgothic)

# npm comes with some builds of Node.js and as a package of its own with Debian's.
install_npm_if_missing() {
  command -v npm >/dev/null || install_missing_packages npm
}

# The browser tests' driver, installed from the committed lock file; what npm has cached is used
# first, so a machine that ran it once needs no network. puppeteer-core fetches no browser.
install_web_test_driver() {
  (cd "$ROOT/web/test" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund --ignore-scripts \
     --loglevel=error) >&2
}

# build_web HOST_TREE PAGE_DIR: builds the web page into PAGE_DIR with emscripten, in a CMake tree
# of its own beside it (PAGE_DIR-cmake); HOST_TREE is a native build tree that holds the
# generators the build runs.
build_web() {
  local host=$1 page=$2 dir="$2-cmake"
  export NODE_PATH=/usr/share/nodejs
  cmake --build "$host" --target make_font_table make_cp932_table >&2
  local arguments=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DTSUBAHAKI_TESTS=OFF -DTSUBAHAKI_BENCHMARKS=OFF
                   -DTSUBAHAKI_HOST_TOOLS="$host" -DTSUBAHAKI_PAGE_DIR="$page")
  local stamp="$dir/tsubahaki-configure-arguments"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${arguments[*]}" ]; then
    emcmake cmake -S "$ROOT" -B "$dir" "${arguments[@]}" >&2
    printf '%s' "${arguments[*]}" >"$stamp"
  fi
  cmake --build "$dir" >&2
}

# build_windows: cross-builds the Windows program and its test programs with mingw-w64 in
# build/windows-cmake and puts them in build/windows (tsubahaki.exe, tsubahaki_windows_tests.exe,
# console_mode_probe.exe); the glyph table's generator runs natively, from build/release, which
# builds that alone.
build_windows() {
  configure_tree "$ROOT/build/release" Release -DTSUBAHAKI_TESTS=OFF -DTSUBAHAKI_BENCHMARKS=OFF
  cmake --build "$ROOT/build/release" --target make_font_table >&2
  configure_and_build "$ROOT/build/windows-cmake" Release -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DTSUBAHAKI_BENCHMARKS=OFF -DTSUBAHAKI_HOST_TOOLS="$ROOT/build/release"
  mkdir -p "$ROOT/build/windows"
  local program
  for program in tsubahaki tsubahaki_windows_tests console_mode_probe; do
    cp "$ROOT/build/windows-cmake/$program.exe" "$ROOT/build/windows/$program.exe"
  done
}
