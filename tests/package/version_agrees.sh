#!/usr/bin/env bash
# The version is typed once, in CMake's project(VERSION); the changelogs name their newest
# release by hand, so a release that bumps one and forgets the other fails here.
#   version_agrees.sh SOURCE-DIR PROJECT-VERSION MANUAL
set -euo pipefail
source_dir=$1 version=$2 manual=$3
failed=0

# agree WHAT FOUND: one line of verdict, the run failing at its end when any disagrees.
agree() {
  if [ "$2" = "$version" ]; then
    echo "ok: $1 says $2"
  else
    echo "FAILED: $1 says '${2}', project(VERSION) $version" >&2
    failed=1
  fi
}

# The first line of debian/changelog: "tsubahaki (VERSION) DISTRIBUTION; urgency=...".
agree debian/changelog "$(sed -n '1s/^tsubahaki (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")"
# The first release heading of CHANGELOG.md: "## VERSION (DATE)".
agree CHANGELOG.md "$(sed -n 's/^## \([^ ]*\).*/\1/p' "$source_dir/CHANGELOG.md" | head -n 1)"
# The manual's header, configured from the same number: ".TH TSUBAHAKI 6 DATE "tsubahaki VERSION" ...".
agree "the manual's header" "$(sed -n 's/^\.TH .* "tsubahaki \([^"]*\)".*/\1/p' "$manual")"
exit $failed
