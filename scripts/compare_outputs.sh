#!/usr/bin/env bash
# scripts/compare_outputs.sh OLD_CLI NEW_CLI [WORKDIR]: converts the example list and every list of
# tests/fixtures/corpus (CMX, AES31, Nuendo XML) to every format the program writes, with both
# programs, and compares the outputs byte for byte. A change of shape must leave them identical.
# Both write into the same folder (the lists hold their own paths); what differs by design from
# run to run is left out: the random ADL_UID line of an AES31 list and the ZIP archives (their
# time stamps; the files inside them are compared on their own).
set -uo pipefail
old="$1"; new="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${3:-$(mktemp -d)}"
formats=(samplitude samplitude15 aes31 cmx opentl nuendo-xml pt5 vegas)
# The inputs are copied first: a save that splits files makes its project folder beside its input.
mkdir -p "$work/in"
cp "$root/examples/dialog.edl" "$root"/tests/fixtures/corpus/cmx/*.[eE][dD][lL] "$root"/tests/fixtures/corpus/aes31/*.adl \
    "$root"/tests/fixtures/corpus/nuendo/*.xml "$work/in/"
inputs=("$work"/in/*)
differ=0 compared=0
for side in old new; do
    prog="$old"; [ "$side" = new ] && prog="$new"
    rm -rf "$work/run" "$work/in"/*/
    for in in "${inputs[@]}"; do
        name="$(basename "$in")"
        for to in "${formats[@]}"; do
            out="$work/run/$name/$to"
            mkdir -p "$out"
            (cd "$root" && RW_SETTINGS="$work/settings.reg" "$prog" convert "$in" --fps 25 --rate 48000 --yes \
                --keep-offline --volume E:=examples/audio --to "$to" -o "$out/out" >/dev/null 2>&1; echo $? >"$out/exit")
        done
    done
    rm -rf "${work:?}/$side"
    mv "$work/run" "$work/$side"
done
while IFS= read -r f; do
    rel="${f#"$work/old/"}"
    case "$rel" in *.zip) continue ;; esac
    compared=$((compared + 1))
    if ! cmp -s <(grep -av "(ADL_UID)" "$f") <(grep -av "(ADL_UID)" "$work/new/$rel" 2>/dev/null); then
        echo "differs: $rel"
        differ=$((differ + 1))
    fi
done < <(find "$work/old" -type f | sort)
echo "$compared files compared, $differ differ ($work)"
[ "$differ" -eq 0 ]
