#!/usr/bin/env bash
# scripts/compare_outputs.sh OLD_CLI NEW_CLI [WORKDIR]: converts the example list and every list of
# tests/fixtures/corpus (CMX, AES31, Nuendo XML) to every format the program writes, with both
# programs, and compares the outputs byte for byte. A change of shape must leave them identical.
set -uo pipefail
old="$1"; new="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${3:-$(mktemp -d)}"
formats=(samplitude samplitude15 aes31 cmx opentl nuendo-xml pt5 vegas)
inputs=("$root/examples/dialog.edl" "$root"/tests/fixtures/corpus/cmx/*.edl "$root"/tests/fixtures/corpus/cmx/*.EDL
        "$root"/tests/fixtures/corpus/aes31/*.adl "$root"/tests/fixtures/corpus/nuendo/*.xml)
differ=0 compared=0
for side in old new; do
    prog="$old"; [ "$side" = new ] && prog="$new"
    for in in "${inputs[@]}"; do
        name="$(basename "$in")"
        for to in "${formats[@]}"; do
            out="$work/$side/$name/$to"
            mkdir -p "$out"
            (cd "$root" && RW_SETTINGS="$work/settings.reg" "$prog" convert "$in" --fps 25 --rate 48000 --yes \
                --volume E:=examples/audio --to "$to" -o "$out/out" >"$out/stdout" 2>/dev/null; echo $? >"$out/exit")
        done
    done
done
while IFS= read -r f; do
    rel="${f#"$work/old/"}"
    case "$rel" in */stdout) continue ;; esac
    compared=$((compared + 1))
    if ! cmp -s "$f" "$work/new/$rel"; then echo "differs: $rel"; differ=$((differ + 1)); fi
done < <(find "$work/old" -type f | sort)
echo "$compared files compared, $differ differ ($work)"
[ "$differ" -eq 0 ]
