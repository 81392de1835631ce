#!/bin/bash
# Runs fuzz targets one after the other, each for SECONDS (default 600), seeded with the
# fixtures and the real files; a finding is left in fuzz-corpus/art-TARGET/.
#
#   fuzz/sweep.sh [TARGET...]          (default: every target; build-fuzz/ must be built)
#   SECONDS_EACH=60 MAXLEN=8192 fuzz/sweep.sh cmx aes31
#
# Each target's log is fuzz-corpus/TARGET.log; its last line says how many runs it made.
set -u
cd "$(dirname "$0")/.."
seconds=${SECONDS_EACH:-600}
maxlen=${MAXLEN:-16384}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(text_readers media_header samplitude_edl aes31 cmx vegas_edl nuendo_markers
                                     xls_cue_list opentl vip nuendo_xml protools5 viewer_csv)
for t in "${targets[@]}"; do
    case $t in
        text_readers) seeds="tests/fixtures/text" ;;
        media_header) seeds="tests/fixtures/audio tests/fixtures/corpus/bwf" ;;
        samplitude_edl) seeds="tests/fixtures/samplitude" ;;
        aes31) seeds="tests/fixtures/aes31 tests/fixtures/corpus/aes31" ;;
        cmx) seeds="tests/fixtures/cmx tests/fixtures/corpus/cmx" ;;
        vegas_edl) seeds="tests/fixtures/corpus/vegas" ;;
        nuendo_markers) seeds="tests/fixtures/corpus/nuendo" ;;
        xls_cue_list) seeds="tests/fixtures/xls tests/fixtures/corpus/xls" ;;
        opentl) seeds="tests/fixtures/opentl" ;;
        vip) seeds="tests/fixtures/vip" ;;
        nuendo_xml) seeds="tests/fixtures/nuendo_xml tests/fixtures/corpus/nuendo" ;;
        protools5) seeds="tests/fixtures/protools5" ;;
        viewer_csv) seeds="" ;;  # starts from nothing: written Viewer lists may be added by hand
        *) echo "unknown target: $t" >&2; exit 2 ;;
    esac
    mkdir -p "fuzz-corpus/$t" "fuzz-corpus/art-$t"
    for s in $seeds; do
        [ -d "$s" ] && find "$s" -maxdepth 2 -type f -size -2M -exec cp -n {} "fuzz-corpus/$t/" \;
    done
    dict=()
    [ -f "fuzz/$t.dict" ] && dict=("-dict=fuzz/$t.dict")
    "build-fuzz/fuzz/fuzz_$t" "fuzz-corpus/$t" "${dict[@]}" -max_total_time="$seconds" -max_len="$maxlen" \
        -rss_limit_mb=4096 -timeout=20 -artifact_prefix="fuzz-corpus/art-$t/" > "fuzz-corpus/$t.log" 2>&1
    echo "$t: exit $? $(grep -E 'Done [0-9]+ runs' "fuzz-corpus/$t.log" | tail -1)"
done
