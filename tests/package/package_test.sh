#!/usr/bin/env bash
# Builds the Debian package with scripts/package and checks it as a packager would: the files
# and their modes as dpkg installs them, the installed game's version, its hardening, the
# manual, the desktop entry and its icon, the README and README.Debian, and the maintainer
# scripts' handling of the shared ranking table, run against a scratch /var/games.
#   package_test.sh SOURCE-DIR PROJECT-VERSION SCRATCH-DIR
# Exits 77 (skipped) where Debian's package tools are missing.
set -euo pipefail
source_dir=$1 version=$2 scratch=$3
for tool in dpkg-buildpackage dh lintian fakeroot hardening-check; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/test installs it)"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch"
failures=0

# check WHAT COMMAND...: runs a check, says ok or FAILED, and keeps going.
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

deb=$("$source_dir/scripts/package" "$scratch/out" | tail -n 1)
[ -f "$deb" ] || { echo "FAILED: scripts/package printed no .deb ($deb)" >&2; exit 1; }
echo "built $deb"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$scratch/listing"

# listed MODE OWNER PATH: the package's tar holds PATH with that mode and owner, as dpkg installs
# it (dpkg -x applies no owner, so the listing is where root/games is seen).
listed() { grep -qxF -e "$1 $2 ./$3" "$scratch/listing"; }

check "the control data: tsubahaki $version in section games" \
  test "$(dpkg-deb -f "$deb" Package Version Section | tr '\n' ' ')" = \
  "Package: tsubahaki Version: $version Section: games "
check "/usr/games/tsubahaki is rwxr-sr-x root:games" listed -rwxr-sr-x root/games usr/games/tsubahaki
check "nothing in /usr/bin" bash -c '! grep -q " ./usr/bin/" "$1"' - "$scratch/listing"
check "the manual in section 6" listed -rw-r--r-- root/root usr/share/man/man6/tsubahaki.6.gz
check "the desktop entry" listed -rw-r--r-- root/root usr/share/applications/tsubahaki.desktop
check "the copyright file" listed -rw-r--r-- root/root usr/share/doc/tsubahaki/copyright
check "/var/games/tsubahaki made by the package" listed drwxr-xr-x root/root var/games/tsubahaki/
check "no ranking table shipped (postinst makes it)" bash -c '! grep -q "quelp.dat" "$1"' - "$scratch/listing"

game=$root/usr/games/tsubahaki
check "the installed game says version $version" test "$("$game" --version)" = "tsubahaki $version"
check "the installed game is hardened" hardening-check --quiet --nocfprotection "$game"

manual=$root/usr/share/man/man6/tsubahaki.6.gz
check "the manual's header carries $version" \
  grep -q "^\.TH TSUBAHAKI 6 \"[0-9-]*\" \"tsubahaki $version\" \"Games\"$" <(zcat "$manual")
check "the manual renders without a warning" test -z "$(zcat "$manual" | groff -k -man -Tutf8 -ww -z 2>&1)"

desktop=$root/usr/share/applications/tsubahaki.desktop
check "the desktop entry opens a terminal" grep -qx "Terminal=true" "$desktop"
check "the desktop entry runs the game" grep -qx "Exec=tsubahaki" "$desktop"
check "the desktop entry is a game" grep -qx "Categories=Game;.*" "$desktop"
if command -v desktop-file-validate >/dev/null; then
  check "the desktop entry validates" desktop-file-validate "$desktop"
fi

check "the desktop entry names its icon" grep -qx "Icon=tsubahaki" "$desktop"
icon=usr/share/icons/hicolor/64x64/apps/tsubahaki.png
check "the icon in the hicolor theme" listed -rw-r--r-- root/root "$icon"
check "the icon is a 64x64 PNG" bash -c 'file -b "$1" | grep -q "^PNG image data, 64 x 64,"' - "$root/$icon"

# installed_doc NAME: the document's text as installed, whether dh_compress gzipped it or not.
installed_doc() {
  local doc=$root/usr/share/doc/tsubahaki/$1
  if [ -f "$doc.gz" ]; then zcat "$doc.gz"; else cat "$doc"; fi
}
check "the README installed" bash -c 'ls "$1"/README.md* >/dev/null' - "$root/usr/share/doc/tsubahaki"
check "the README shows no picture it does not carry" bash -c '! grep -q "!\[" <<<"$1"' - "$(installed_doc README.md)"
check "the README links no file it does not carry" bash -c '! grep -Eq "\]\((docs/|[A-Z]+\.md)" <<<"$1"' - \
  "$(installed_doc README.md)"
check "the README names the pictures by their path in the source" grep -q "docs/shift.png in the game's source" \
  <(installed_doc README.md)
check "README.Debian tells the shared table" grep -q "/var/games/tsubahaki/quelp.dat" <(installed_doc README.Debian)
check "README.Debian tells the table's owner and mode" grep -q "group\s*games, mode 0660" \
  <(installed_doc README.Debian | tr '\n' ' ')
check "README.Debian tells how to reset the table" grep -q "truncate -s 0 /var/games/tsubahaki/quelp.dat" \
  <(installed_doc README.Debian)

source "$(dirname "${BASH_SOURCE[0]}")/maintainer_scripts.sh"
check_maintainer_scripts "$scratch/control" "$scratch/var"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
