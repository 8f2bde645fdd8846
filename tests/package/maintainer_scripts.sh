# shellcheck shell=bash
# The package's postinst and postrm, run against a scratch /var/games under fakeroot (so the
# owner they give is seen without being root): the shared ranking table is made on the first
# install, 660 root:games and empty, made 660 root:games with its results kept on an upgrade,
# and removed by a purge only.
# Sourced by package_test.sh, whose check() it uses.

# scripts_for CONTROL VAR: the control directory's maintainer scripts, with /var made VAR.
scripts_for() {
  mkdir -p "$2"
  local script
  for script in postinst postrm; do
    grep -q "/var/games/tsubahaki" "$1/$script" || { echo "no /var/games/tsubahaki in $script" >&2; return 1; }
    sed "s|/var/games/tsubahaki|$2/games/tsubahaki|g" "$1/$script" >"$2/$script"
  done
}

# What is at the table's name as fakeroot shows it: mode, owner and size, or a link's target.
STATE='if [ -L "$1" ]; then echo "link to $(readlink "$1")"; else stat -c "%a %U:%G %s" "$1"; fi'
state_of() { fakeroot sh -c "$STATE" - "$1/games/tsubahaki/quelp.dat"; }

# after_configure VAR [OLD-VERSION]: postinst configure as dpkg runs it on an install or an
# upgrade, and the table's state after it.
after_configure() {
  fakeroot sh -c 'sh "$1/postinst" configure $2 >/dev/null && shift 2 && '"$STATE" \
    - "$1" "${2:-}" "$1/games/tsubahaki/quelp.dat"
}

# fresh_var VAR: the directory as the package's files leave it, with no table yet.
fresh_var() { rm -rf "$1/games" && mkdir -p "$1/games/tsubahaki"; }

check_maintainer_scripts() {
  local control=$1 var=$2 table=$2/games/tsubahaki/quelp.dat
  if command -v shellcheck >/dev/null; then
    check "postinst and postrm pass shellcheck" shellcheck -s sh "$control/postinst" "$control/postrm"
  fi
  check "postinst and postrm name the shared table's directory" scripts_for "$control" "$var"

  fresh_var "$var"
  check "a first install makes an empty table, 660 root:games" test "$(after_configure "$var")" = "660 root:games 0"

  local mode
  for mode in 664 600 666; do
    fresh_var "$var"
    head -c 120 /dev/urandom >"$table" && cp "$table" "$var/kept" && chmod "$mode" "$table"
    check "an upgrade makes a $mode table 660 root:games" test "$(after_configure "$var" 0.0.9)" = "660 root:games 120"
    check "an upgrade leaves a $mode table's results alone" cmp -s "$table" "$var/kept"
  done

  fresh_var "$var"
  mkdir "$table"
  local before
  before=$(state_of "$var")
  check "a directory at the table's name is left alone" test "$(after_configure "$var" 0.0.9)" = "$before"

  fresh_var "$var"
  ln -s "$var/elsewhere" "$table"
  check "a link at the table's name is left alone" test "$(after_configure "$var" 0.0.9)" = "link to $var/elsewhere"
  check "nothing is made where the link points" test ! -e "$var/elsewhere"

  fresh_var "$var"
  touch "$table"
  sh "$var/postrm" remove
  check "a removal keeps the table" test -f "$table"
  sh "$var/postrm" purge
  check "a purge removes the table and its directory" test ! -e "$var/games/tsubahaki"
}
