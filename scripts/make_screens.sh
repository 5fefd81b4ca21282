#!/usr/bin/env bash
# Regenerates the screenshots: plays the headless tour (docs/tour.script) into docs/screens/
# and writes docs/screens.md, one picture per `shot` line, captioned by the comment on that
# line. Usage: scripts/make_screens.sh [BUILD_DIR]  (default: build, the release preset's).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
program="${build}/salon"
if [ ! -x "${program}" ]; then
  echo "make_screens.sh: ${program} is missing; build it first (cmake --build --preset release)" >&2
  exit 1
fi

# The tour's store, saved picture and fresh shots go to a scratch folder, never the player's;
# the pictures in docs/screens/ are replaced only once the whole tour has played.
scratch="$(mktemp -d)"
trap 'rm -rf "${scratch}"' EXIT

# A fixed seed: the reward effects and particles come out the same, so an unchanged screen
# keeps an unchanged picture.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${program}" --headless --quiet --seed 1 \
  --script docs/tour.script --shots "${scratch}/shots" --data-dir "${scratch}/data"

# Shots of an older tour would linger in the page's folder.
mkdir -p docs/screens
rm -f docs/screens/*.png
mv "${scratch}"/shots/*.png docs/screens/

{
  echo "# The screens"
  echo
  echo "Every screen and state worth seeing, shot by the headless tour \`docs/tour.script\`"
  echo "(the same tour \`salon\` plays when there is no display). Regenerate this page and its"
  echo "pictures with \`scripts/make_screens.sh\` after a release build."
  # A heading for each `## ` line of the tour, then its shots three to a row, each captioned by
  # the comment on its line.
  awk '
    function flush(   i, j, row) {
      if (n == 0) return
      print ""
      print "| | | |"
      print "|---|---|---|"
      for (i = 0; i < n; i += 3) {
        row = "|"
        for (j = i; j < i + 3; ++j) row = row " " (j < n ? cells[j] : "") " |"
        print row
      }
      n = 0
    }
    /^## / {
      flush()
      print ""
      print $0
    }
    $1 == "shot" {
      caption = ""
      hash = index($0, "#")
      if (hash > 0) {
        caption = substr($0, hash + 1)
        sub(/^[ \t]+/, "", caption)
        sub(/[ \t]+$/, "", caption)
      }
      if (caption == "") caption = $2
      cells[n++] = "<img src=\"screens/" $2 "\" width=\"240\" alt=\"" caption "\"><br>" caption
    }
    END { flush() }
  ' docs/tour.script
} >docs/screens.md

echo "make_screens.sh: $(ls docs/screens/*.png | wc -l) screenshots in docs/screens, page docs/screens.md"
