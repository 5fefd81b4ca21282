#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf (with FreeType) and tinyxml2 for the web
# (wasm, static) from Debian's own source packages, into a prefix kept outside the checkout so
# that later runs, and clean clones on the same machine, skip the build. Emscripten's own SDL
# ports download their sources at build time, which Debian's emscripten forbids; these are the
# same library versions the native build uses.
#
# Runs setup.sh first when emscripten is missing, and adds a deb-src entry for the archive the
# machine already uses. The prefix ends up at "$SALON_WEB_CACHE/prefix" (default cache
# /var/cache/pearlbox-salon-web). The cache is keyed by the source versions, the emscripten
# version and the build options: a complete prefix for the same key is reused as it is.
# SALON_JOBS sets the build parallelism (default: every core; not part of the cache key).
set -euo pipefail
cd "$(dirname "$0")/../.."

cache="${SALON_WEB_CACHE:-/var/cache/pearlbox-salon-web}"
jobs="${SALON_JOBS:-$(nproc)}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

log() { echo "web deps: $*" >&2; }

# --- packages -------------------------------------------------------------------------------
# setup.sh installs emscripten and the browser test's packages along with everything else.
if ! command -v emcc >/dev/null 2>&1 || ! command -v emcmake >/dev/null 2>&1; then
  log "emscripten is missing: running scripts/setup.sh"
  bash scripts/setup.sh
fi
command -v emcmake >/dev/null 2>&1 ||
  { echo "web deps: emcmake (Debian package emscripten) is still missing" >&2; exit 1; }

# --- the build options (part of the cache key) ------------------------------------------------
common_opts=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
sdl2_opts=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
image_opts=(-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
  -DSDL2IMAGE_WEBP=OFF)
mixer_opts=(-DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
  -DSDL2MIXER_FLAC=ON -DSDL2MIXER_FLAC_DRFLAC=ON -DSDL2MIXER_FLAC_LIBFLAC=OFF
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF)
tinyxml2_opts=(-Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF)
# FreeType for SDL2_ttf (the words the front ends draw themselves), with none of its
# optional decoders.
freetype_opts=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
ttf_opts=(-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF)
# tinyxml2 reads the particle definitions.
sources=(libsdl2 libsdl2-image libsdl2-mixer freetype libsdl2-ttf tinyxml2)

# --- a deb-src entry for the archive in use ---------------------------------------------------
# apt-get source needs deb-src lists; derive them from the machine's own deb entries (one-line
# sources.list format and deb822 .sources files alike), so the same mirror serves both.
# Prints the source packages' URIs (one apt-get call for all of them).
source_uris() { apt-get source --print-uris "${sources[@]}" 2>/dev/null; }
ensure_deb_src() {
  if uris="$(source_uris)"; then return 0; fi
  local out=/etc/apt/sources.list.d/pearlbox-salon-src.sources
  # Only the distribution's own archive (suites named after this release) has the sources;
  # third-party repositories are left alone.
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || { echo "web deps: no VERSION_CODENAME in /etc/os-release" >&2; exit 1; }
  if [ ! -f "$out" ]; then
    log "adding deb-src entries ($out)"
    local tmp
    tmp="$(mktemp)"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$out" ] || continue
      # Each stanza whose Types holds "deb" becomes a deb-src stanza; others are dropped.
      awk -v codename="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
           {
             if ($0 !~ /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/) next
             if ($0 !~ ("(^|\n)Suites:[^\n]*[ \t]" codename "(-[a-z]+)?([ \t]|\n|$)")) next
             if ($0 ~ /(^|\n)Enabled:[ \t]*no/) next
             n = split($0, lines, "\n"); s = ""
             for (i = 1; i <= n; i++) {
               if (lines[i] ~ /^#/) continue
               if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
               s = s lines[i] "\n"
             }
             printf "%s\n", s
           }' "$f" >>"$tmp"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # One-line entries: "deb [opts] URI suite comps" -> "deb-src ...", as a deb822 stanza.
      awk -v codename="$codename" '$1 == "deb" {
             i = 2; opts = ""
             if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
             if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/); sb = substr(opts, RSTART + 10, RLENGTH - 10) } else sb = ""
             if ($(i + 1) !~ ("^" codename "(-[a-z]+)?$")) next
             comps = ""; for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", $i, $(i + 1), comps
             if (sb != "") printf "Signed-By: %s\n", sb
             printf "\n"
           }' "$f" >>"$tmp"
    done
    if ! grep -q '^Types: deb-src' "$tmp"; then
      rm -f "$tmp"
      echo "web deps: no deb entry found in /etc/apt to derive a deb-src entry from" >&2
      exit 1
    fi
    $sudo_cmd install -m 0644 "$tmp" "$out"
    rm -f "$tmp"
  fi
  log "refreshing the package lists for the source packages"
  $sudo_cmd apt-get update >/dev/null
  uris="$(source_uris)" || { echo "web deps: apt-get source knows not all of ${sources[*]}" >&2; exit 1; }
}
uris=""
ensure_deb_src

# The .dsc names say exactly which source versions apt-get source fetches.
dsc_names=()
for s in "${sources[@]}"; do
  dsc="$(grep -o "'[^']*/${s}_[^'/]*\.dsc'" <<<"$uris" | head -1 | tr -d "'")"
  [ -n "$dsc" ] || { echo "web deps: apt-get source knows no $s" >&2; exit 1; }
  dsc_names+=("$(basename "$dsc")")
done

emcc_version="$(emcc --version | head -1)"
key="$({
  printf '%s\n' "${dsc_names[@]}" "$emcc_version"
  printf '%s\n' "${common_opts[@]}" "${sdl2_opts[@]}" "${image_opts[@]}" "${mixer_opts[@]}" \
    "${freetype_opts[@]}" "${ttf_opts[@]}" "${tinyxml2_opts[@]}"
} | sha256sum | cut -c1-16)"
dest="$cache/$key"

$sudo_cmd mkdir -p "$cache"
[ -w "$cache" ] || { echo "web deps: cannot write the cache $cache" >&2; exit 1; }

# One builder at a time per cache.
exec 9>"$cache/.lock"
flock 9

if [ -f "$dest/complete" ]; then
  ln -sfn "$key" "$cache/prefix"
  log "cached: $cache/prefix -> $key (${dsc_names[*]})"
  exit 0
fi

# --- fetch, unpack, build ---------------------------------------------------------------------
start=$(date +%s)
work="$(mktemp -d "$cache/build.XXXXXX")"
chmod 755 "$work"  # apt-get source downloads as the _apt user
trap 'rm -rf "$work"' EXIT
partial="$cache/$key.partial"
rm -rf "$partial"
log "building into $dest (${dsc_names[*]}, $emcc_version)"

(cd "$work" && apt-get source --download-only "${sources[@]}" >/dev/null)
unpack() {  # source package name -> its unpacked upstream folder
  local orig
  orig="$(ls "$work"/"$1"_*.orig.tar.* | grep -v '\.asc$' | head -1)"
  mkdir -p "$work/src/$1"
  tar -xf "$orig" -C "$work/src/$1" --strip-components=1
  echo "$work/src/$1"
}

# Optimised emscripten builds run its JS tools under node; they find their modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Debian's emscripten ships its system libraries prebuilt in a frozen cache: leave EM_CACHE
# alone (an empty cache of our own could not be filled).

build() {  # name, source folder, options...
  local name="$1" src="$2"
  shift 2
  log "$name: configure"
  emcmake cmake -S "$src" -B "$work/build-$name" "${common_opts[@]}" \
    -DCMAKE_INSTALL_PREFIX="$partial" -DCMAKE_PREFIX_PATH="$partial" \
    -DCMAKE_FIND_ROOT_PATH="$partial" "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -40 "$work/$name.configure.log" >&2; exit 1; }
  log "$name: build"
  cmake --build "$work/build-$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -40 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name.install.log" 2>&1 ||
    { tail -40 "$work/$name.install.log" >&2; exit 1; }
}

build SDL2 "$(unpack libsdl2)" "${sdl2_opts[@]}"
build SDL2_image "$(unpack libsdl2-image)" -DSDL2_DIR="$partial/lib/cmake/SDL2" "${image_opts[@]}"
build SDL2_mixer "$(unpack libsdl2-mixer)" -DSDL2_DIR="$partial/lib/cmake/SDL2" "${mixer_opts[@]}"
build freetype "$(unpack freetype)" "${freetype_opts[@]}"
build SDL2_ttf "$(unpack libsdl2-ttf)" -DSDL2_DIR="$partial/lib/cmake/SDL2" "${ttf_opts[@]}"
build tinyxml2 "$(unpack tinyxml2)" "${tinyxml2_opts[@]}"

for lib in libSDL2.a libSDL2_image.a libSDL2_mixer.a libfreetype.a libSDL2_ttf.a libtinyxml2.a; do
  [ -f "$partial/lib/$lib" ] || { echo "web deps: $lib was not built" >&2; exit 1; }
done
printf '%s\n' "${dsc_names[@]}" "$emcc_version" >"$partial/complete"
rm -rf "$dest"
mv "$partial" "$dest"
ln -sfn "$key" "$cache/prefix"
log "built in $(($(date +%s) - start)) s: $cache/prefix -> $key"
