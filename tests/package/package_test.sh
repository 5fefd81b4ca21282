#!/usr/bin/env bash
# The Debian package as a player gets it: cpack builds it from the build tree, dpkg-deb unpacks
# it into a temporary root, and we check its Depends against the libraries its program links,
# its files against the list it must hold, lintian (no error) and desktop-file-validate; then the
# unpacked program plays the headless tour from another working directory, and, with no display,
# its own tour, writing nothing but into the data and shots folders it is given.
#
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION CPACK
#
# Exit 77 (a skip) when a tool is missing; scripts/setup.sh installs them all.
set -euo pipefail
build=$1 source=$2 version=$3 cpack=$4
name=pearlbox-salon

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate readelf ldd gzip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (scripts/setup.sh installs lintian, desktop-file-utils, dpkg-dev)"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/salon_package.XXXXXX")
lint_pid=""
cleanup() {
  [ -n "$lint_pid" ] && kill "$lint_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- build and unpack ------------------------------------------------------------------
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$tmp/pkg"/*.deb)
arch=$(dpkg --print-architecture)
deb="$tmp/pkg/${name}_${version}_${arch}.deb"
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "$deb" ]; then
  echo "FAIL: expected exactly $deb, got: ${debs[*]}"
  exit 1
fi
# lintian takes a few seconds: it runs while the rest is checked.
mkdir "$tmp/lint-tmp"
TMPDIR="$tmp/lint-tmp" lintian --tag-display-limit 0 -I -E --pedantic "$deb" >"$tmp/lint.txt" 2>&1 &
lint_pid=$!

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/games/salon"
share="$root/usr/share/$name"

# --- control fields --------------------------------------------------------------------
for field in "Package=$name" "Version=$version" "Architecture=$arch" "Section=games"; do
  got=$(dpkg-deb -f "$deb" "${field%%=*}")
  [ "$got" = "${field#*=}" ] || fail "${field%%=*} is \"$got\", want \"${field#*=}\""
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_names=" $(echo "$depends" | tr ',|' '\n\n' | sed -E 's/^ *([^ (]+).*/\1/' | tr '\n' ' ') "
# Every library the program needs must come from a package that Depends names.
libs=$(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
[ -n "$libs" ] || fail "readelf found no shared library in $program"
patterns=()
for lib in $libs; do patterns+=("*/$lib"); done
holders=$(dpkg -S "${patterns[@]}" 2>/dev/null || true)  # "package:arch: /path/to/lib" lines
for lib in $libs; do
  owners=$(grep -F ": " <<<"$holders" | awk -v lib="/$lib" 'substr($NF, length($NF) - length(lib) + 1) == lib' |
    sed -E 's/^([^:,]+).*/\1/' | sort -u || true)
  [ -n "$owners" ] || { fail "no installed package holds $lib"; continue; }
  found=""
  for p in $owners; do
    case "$depends_names" in *" $p "*) found=$p ;; esac
  done
  [ -n "$found" ] || fail "$lib (from $(echo $owners)) is not in Depends"
done
# So must the font the window opens by its path (the build's SALON_UI_FONT, when it has one).
font=$(sed -nE 's/^SALON_UI_FONT:[A-Z]+=(.+)$/\1/p' "$build/CMakeCache.txt")
if [ -n "$font" ]; then
  owner=$(dpkg -S "$font" 2>/dev/null | sed -nE '1s/^([^:, ]+).*/\1/p' || true)
  case "$depends_names" in
    *" $owner "*) ;;
    *) fail "the program opens $font, whose package (${owner:-none}) is not in Depends" ;;
  esac
fi
case "$depends_names" in *-dev\ *) fail "Depends names a development package" ;; esac
# docs/install.md lists the same packages, no more and no fewer.
documented=$(sed -nE 's/^Depends: (.*)$/\1/p' "$source/docs/install.md" | tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | sort)
packaged=$(echo "$depends_names" | tr ' ' '\n' | sed '/^$/d' | sort)
[ "$documented" = "$packaged" ] ||
  fail "docs/install.md's Depends line ($(echo $documented)) is not the package's ($(echo $packaged))"

# --- contents: exactly these files -----------------------------------------------------
{
  echo usr/games/salon
  echo "usr/share/$name/tour.script"
  echo "usr/share/applications/$name.desktop"
  for px in 48 64 128 256; do echo "usr/share/icons/hicolor/${px}x${px}/apps/$name.png"; done
  echo usr/share/man/man6/salon.6.gz
  echo "usr/share/doc/$name/copyright"
  echo "usr/share/doc/$name/changelog.gz"
  echo "usr/share/$name/assets/splashfox.deltas"  # made from the splash's frames
  grep -v '^#' "$source/assets/manifest.txt" | grep '|' | sed -E 's/^ *([^|]*[^| ]) *\|.*/\1/' |
    sed "s|^|usr/share/$name/assets/|"
} | LC_ALL=C sort >"$tmp/want.txt"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$tmp/got.txt"
if ! diff "$tmp/want.txt" "$tmp/got.txt" >"$tmp/contents.diff"; then
  fail "the package's files differ from the list (< missing, > unexpected):"
  head -20 "$tmp/contents.diff"
fi
[ -x "$program" ] || fail "usr/games/salon is not executable"
readelf -S "$program" | grep -q '\.symtab' && fail "usr/games/salon is not stripped"
cmp -s "$share/tour.script" "$source/docs/tour.script" || fail "the installed tour.script is not docs/tour.script"
for px in 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${px}x${px}/apps/$name.png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ "$dims" = "${px}x${px}" ] || fail "$icon is $dims, want ${px}x${px}"
done
gzip -t "$root/usr/share/man/man6/salon.6.gz" "$root/usr/share/doc/$name/changelog.gz" ||
  fail "the man page or the changelog is not gzip data"

# --- the desktop entry -----------------------------------------------------------------
desktop="$root/usr/share/applications/$name.desktop"
if ! desktop-file-validate "$desktop" >"$tmp/dfv.txt" 2>&1 || grep -qi 'error' "$tmp/dfv.txt"; then
  fail "desktop-file-validate refuses the desktop entry:"
  cat "$tmp/dfv.txt"
fi
grep -qx 'Exec=salon' "$desktop" || fail "the desktop entry does not start salon"
grep -qx "Icon=$name" "$desktop" || fail "the desktop entry's icon is not $name"

# --- play it ---------------------------------------------------------------------------
# Whatever the program writes outside the folders it is given shows up as a difference in
# the unpacked root, the working directory or the home folder.
play="$tmp/play"
mkdir -p "$play/cwd" "$play/home"
snapshot() {  # names of folders (their times change as entries come and go), files in full
  (cd "$tmp" && find root play \( -path play/data -o -path play/shots \) -prune -o \
    \( -type d -printf '%p/\n' \) -o -printf '%p %s %T@\n' | LC_ALL=C sort)
}
snapshot >"$tmp/before.txt"
shots=$(sed -nE 's/^shot +([^ #]+).*/\1/p' "$share/tour.script")
run() {  # the program as a player's session runs it: no display, nothing of ours in the env
  (cd "$play/cwd" && env -i PATH=/usr/bin:/bin HOME="$play/home" SDL_AUDIODRIVER=dummy "$program" "$@")
}
# Both at once: the tour from the share folder into the folders given, and, with no display
# and no flags, the program's own tour into the player's data folder.
run --headless --script "$share/tour.script" --data-dir "$play/data" --shots "$play/shots" \
  2>"$tmp/tour.err" >/dev/null &
tour_pid=$!
run 2>"$tmp/own-tour.err" >/dev/null &
own_pid=$!
if ! wait "$tour_pid"; then
  fail "the unpacked program did not play the tour to its end:"
  tail -20 "$tmp/tour.err"
fi
if ! wait "$own_pid"; then
  fail "the unpacked program's own tour failed:"
  tail -20 "$tmp/own-tour.err"
fi
# A missing image or sound is a warning: none means the program found its own assets.
for err in "$tmp/tour.err" "$tmp/own-tour.err"; do
  grep -i 'warning' "$err" | head -5 | sed 's/^/  /' | grep . && fail "$(basename "$err" .err) logged warnings"
done
for shot in $shots; do [ -s "$play/shots/$shot" ] || fail "the tour wrote no shot $shot"; done
[ -s "$play/data/store.txt" ] || fail "the tour saved no store in its --data-dir"
own="$play/home/.local/share/pearlbox_salon"
for shot in $shots; do [ -s "$own/tour-shots/$shot" ] || fail "its own tour wrote no $own/tour-shots/$shot"; done
[ -s "$own/tour-data/store.txt" ] || fail "its own tour saved no store in $own/tour-data"
rm -rf "$own"
rmdir "$play/home/.local/share" "$play/home/.local" 2>/dev/null || true
snapshot >"$tmp/after.txt"
if ! diff "$tmp/before.txt" "$tmp/after.txt"; then
  fail "the program wrote outside its data and shots folders (> above: new or changed)"
fi

# --- lintian ---------------------------------------------------------------------------
lint_rc=0
wait "$lint_pid" || lint_rc=$?
lint_pid=""
echo "lintian (exit $lint_rc): $(grep -c '^E:' "$tmp/lint.txt" || true) errors, $(grep -c '^W:' "$tmp/lint.txt" || true) warnings, $(grep -c '^[IP]:' "$tmp/lint.txt" || true) notes"
grep -E '^[EWIP]:' "$tmp/lint.txt" | sed 's/^/  /' || true
# lintian exits 1 when it finds an error, 2 when it could not check the package.
if [ "$lint_rc" -ne 0 ] || grep -q '^E:' "$tmp/lint.txt"; then
  fail "lintian finds errors in the package (or could not check it):"
  grep -v '^[EWIPN]:' "$tmp/lint.txt" | head -10
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the package builds, unpacks, passes lintian and plays the tour"
