#!/usr/bin/env bash
# Two release builds of one tree give the same files (scripts/test-release.sh runs it):
#     tests/package/check_reproducible.sh DIST
# DIST is a release of this tree. The tree is copied with its history into a folder of
# another name and length, released there again, later, under another umask and time
# zone, and every file of the two dist/ folders must be byte for byte the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
first=$(readlink -f "$1")
fail() { echo "check_reproducible: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zt7310-second-release.XXXXXXXX")
trap 'rm -rf "$work"' EXIT

# The tree as it stands: its commit, and on top the changes not yet committed.
git clone -q --no-hardlinks "$root" "$work/tree"
git -C "$root" diff --binary HEAD | git -C "$work/tree" apply --allow-empty
git -C "$root" ls-files -z --others --exclude-standard | (cd "$root" && xargs -0 -r cp --parents -t "$work/tree")
(umask 002 && cd "$work/tree" && TZ=Asia/Shanghai ./scripts/release.sh --out "$work/dist") >"$work/release.log" 2>&1 ||
    { cat "$work/release.log"; fail "the second release failed"; }

diff <(cd "$first" && find . -type f | sort) <(cd "$work/dist" && find . -type f | sort) ||
    fail "the two releases hold other files"
differ=()
while read -r file; do
    cmp -s "$first/$file" "$work/dist/$file" || differ+=("$file")
done < <(cd "$first" && find . -type f | sed 's|^\./||' | sort)
if [ ${#differ[@]} -gt 0 ]; then
    # What differs, for the one who mends it.
    if command -v diffoscope >/dev/null; then
        for file in "${differ[@]}"; do diffoscope "$first/$file" "$work/dist/$file" | head -n 60 || true; done
    fi
    fail "the second release differs in: ${differ[*]}"
fi
echo "reproducible: a second release in another folder gives the same $(cd "$first" && find . -type f | wc -l) files"
