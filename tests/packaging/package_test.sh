#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks its metadata and contents, unpacks it into
# a throwaway root and plays one level from there: from / as working folder, with ROWEREK_DATA
# unset, so the game can only have found the data it was packaged with.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/rowerek_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

# Metadata: found shared libraries became dependencies, the GL loaders epoxy opens at run time too.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libopenal1 libsqlite3-0 libbullet libepoxy0 libc6 libgl1 libegl1; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = rowerek ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"

root="$work/root"
dpkg -x "$deb" "$root"
id=io.github.rowerek.Rowerek
for f in usr/bin/rowerek usr/share/rowerek/data/config/scenes.json usr/share/rowerek/data/fonts/DejaVuSans.ttf \
         usr/share/rowerek/data/fonts/DejaVuSans-Bold.ttf usr/share/rowerek/data/strings/en.json \
         usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/rowerek.6.gz usr/share/doc/rowerek/copyright \
         usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -s "$root/$f" ] || fail "package lacks $f"
done
grep -qx "Exec=rowerek" "$root/usr/share/applications/$id.desktop" || fail "desktop entry does not start rowerek"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 || { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
echo "installed size: $(du -sk "$root" | cut -f1) KiB"

# The unpacked copy, run from / with no hint where its data is.
unset ROWEREK_DATA
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen
version=$(cd / && "$root/usr/bin/rowerek" --version)
grep -Eq '^rowerek [0-9]+\.[0-9]+\.[0-9]+$' <<<"$version" || fail "--version printed '$version'"
(cd / && "$root/usr/bin/rowerek" --headless --fresh --level 1 --autopilot --seconds 10 --report "$work/report.json") \
  >"$work/run.log" 2>&1 || { tail -20 "$work/run.log" >&2; fail "the installed game did not play level 1"; }
grep -q '"scene"' "$work/report.json" || fail "no report from the installed game"
# The same program without the data beside it finds none: the run above read the package's data.
mkdir -p "$work/lone/bin"
cp "$root/usr/bin/rowerek" "$work/lone/bin/"
if (cd / && "$work/lone/bin/rowerek" --headless --fresh --level 1 --seconds 1) >"$work/lone.log" 2>&1; then
  fail "a program with no data beside it still started a level"
fi
grep -q "no game data" "$work/lone.log" || { cat "$work/lone.log" >&2; fail "missing data not reported"; }
echo "package test passed"
