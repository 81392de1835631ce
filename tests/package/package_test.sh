#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary root and runs the
# installed command-line program from there: --version, a conversion of the example list, and a
# check that it finds its own files in share/reelwrangler.
set -euo pipefail
build="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/reelwrangler_*_amd64.deb)
echo "package: $(basename "$deb")"

# The package names its dependencies; the Qt and C++ libraries must be among them.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libstdc++6 zlib1g; do
    grep -q "$lib" <<<"$depends" || { echo "missing dependency $lib"; exit 1; }
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/reelwrangler-cli usr/bin/reelwrangler usr/share/reelwrangler/DUMMY.WAV \
         usr/share/reelwrangler/help.htm usr/share/reelwrangler/Licence.txt \
         usr/share/applications/reelwrangler.desktop usr/share/icons/hicolor/256x256/apps/reelwrangler.png \
         usr/share/man/man1/reelwrangler-cli.1; do
    [ -e "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^\.SS batch' "$root/usr/share/man/man1/reelwrangler-cli.1" || { echo "the manual page lacks batch"; exit 1; }

cli="$root/usr/bin/reelwrangler-cli"
"$cli" --version | grep -q '^reelwrangler-cli ' || { echo "--version failed"; exit 1; }

# A conversion from a folder that holds no DUMMY.WAV: the offline file is replaced by the dummy
# found in the installed share folder.
export RW_SETTINGS="$work/settings.reg"
mkdir -p "$work/run"
cd "$work/run"
"$cli" convert "$source_dir/examples/dialog.edl" --volume "E:=$source_dir/examples/audio" --fps 25 \
    --to aes31 -o "$work/run/dialog.adl" --quiet
grep -q '<ADL>' "$work/run/dialog.adl" || { echo "no ADL written"; exit 1; }
"$cli" info "$work/run/dialog.adl" --volume "E:=$source_dir/examples/audio" --fps 25 --json >"$work/info.json"
python3 - "$work/info.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
assert len(p["tracks"]) == 3, p["tracks"]
PY
"$cli" convert "$source_dir/examples/dialog.edl" --fps 25 --dummy-audio --yes \
    --to samplitude -o "$work/run/dummy.edl" --quiet
grep -q 'DUMMY.WAV' "$work/run/dummy.edl" || { echo "the installed DUMMY.WAV was not found"; exit 1; }
echo "installed program converts"
