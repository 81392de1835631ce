#!/bin/sh
# Writes DUMMY.WAV: the file that stands in for offline media when "use Dummy audio for offline
# files" is on. 0.1 s of silence, mono, 48 kHz, 24 bit, as a broadcast wave file (bext, fmt,
# data) so that every target takes it.
#
#   resources/make_dummy_wav.sh [output]     (default: DUMMY.WAV beside this script)
set -eu

out=${1:-$(dirname "$0")/DUMMY.WAV}

frames=4800                      # 0.1 s at 48 kHz
data_size=$((frames * 3))        # mono, 3 bytes a sample
bext_size=602                    # the fixed part of a version 1 bext chunk, no coding history
riff_size=$((4 + 8 + bext_size + 8 + 16 + 8 + data_size))

# Little-endian 16- and 32-bit numbers.
le16() { printf "$(printf '\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
le32() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
# A text in a zero-filled field of $2 bytes.
field() { printf '%s' "$1"; head -c $(($2 - ${#1})) /dev/zero; }
zeros() { head -c "$1" /dev/zero; }

{
    printf 'RIFF'; le32 $riff_size; printf 'WAVE'

    printf 'bext'; le32 $bext_size
    field 'Reelwrangler dummy audio: silence for offline media' 256  # Description
    field 'Reelwrangler' 32                                          # Originator
    field 'DUMMY' 32                                                 # OriginatorReference
    field '2026-01-01' 10                                            # OriginationDate
    field '00:00:00' 8                                               # OriginationTime
    zeros 8                                                          # TimeReference
    le16 1                                                           # Version
    zeros 64                                                         # UMID
    zeros 10                                                         # loudness values
    zeros 180                                                        # reserved

    printf 'fmt '; le32 16
    le16 1                        # PCM
    le16 1                        # channels
    le32 48000                    # sample rate
    le32 $((48000 * 3))           # bytes a second
    le16 3                        # block align
    le16 24                       # bits a sample

    printf 'data'; le32 $data_size
    zeros $data_size
} > "$out"
