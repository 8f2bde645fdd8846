# Shared by scripts/play and scripts/test: Debian packages and the CMake build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the game and the tests need.
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev unifont
  clang libclang-rt-14-dev
  python3 tmux
  # real terminals on a virtual screen, for the pictures they show
  xvfb xterm xfonts-base mlterm kitty xdotool imagemagick
  rxvt-unicode fonts-dejavu-core fonts-vlgothic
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

# configure_and_build DIR BUILD_TYPE [extra cmake args...]
# Configures again whenever the arguments differ from the ones the tree was configured with, so
# a flag asked for later is never silently ignored.
configure_and_build() {
  local dir=$1 type=$2
  shift 2
  local arguments=(-G Ninja -DCMAKE_BUILD_TYPE="$type" "$@")
  local stamp="$dir/tsubahaki-configure-arguments"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${arguments[*]}" ]; then
    cmake -S "$ROOT" -B "$dir" "${arguments[@]}" >&2
    printf '%s' "${arguments[*]}" >"$stamp"
  fi
  cmake --build "$dir" >&2
}

# What building the web page needs besides the native build: Debian's emscripten (its tools run
# on Node.js and find Debian's acorn only through NODE_PATH).
WEB_PACKAGES=(emscripten nodejs unifont python3)

# build_web HOST_TREE: builds the web page into build/web with emscripten, in its own CMake tree
# (build/web-cmake); HOST_TREE is a native build tree that holds the generators the build runs.
build_web() {
  local host=$1 dir="$ROOT/build/web-cmake"
  export NODE_PATH=/usr/share/nodejs
  cmake --build "$host" --target make_font_table make_cp932_table >&2
  local arguments=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DTSUBAHAKI_TESTS=OFF -DTSUBAHAKI_BENCHMARKS=OFF
                   -DTSUBAHAKI_HOST_TOOLS="$host" -DTSUBAHAKI_PAGE_DIR="$ROOT/build/web")
  local stamp="$dir/tsubahaki-configure-arguments"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${arguments[*]}" ]; then
    emcmake cmake -S "$ROOT" -B "$dir" "${arguments[@]}" >&2
    printf '%s' "${arguments[*]}" >"$stamp"
  fi
  cmake --build "$dir" >&2
}
