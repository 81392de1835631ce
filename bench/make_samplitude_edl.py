#!/usr/bin/env python3
"""Writes a Samplitude EDL of CLIPS clips on ten tracks (all on one offline source) for the
memory figure of bench/README.md:

    bench/make_samplitude_edl.py 1000000 /tmp/clips1m.edl
    /usr/bin/time -f %M build/reelwrangler-cli info /tmp/clips1m.edl --fps 25 --quiet
"""
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_samplitude_edl.py CLIPS OUT")
    clips, out = int(sys.argv[1]), sys.argv[2]
    per_track = clips // 10
    with open(out, "w", newline="\r\n") as f:
        f.write('Samplitude EDL File Format Version 1.7\nTitle: "Big"\nSample Rate: 48000\nOutput Channels: 2\n\n')
        f.write('Source Table Entries: 1\n   1 "Q:\\src1.wav" AUDIO\n\n')
        for track in range(1, 11):
            f.write(f'Track {track}: "T{track}" Solo: 0 Mute: 0\n#Source Track\n#------ -----\n')
            for k in range(per_track):
                at = k * 1000
                f.write(f'1 1 {at} {at + 900} 0 900 0.00 0 0 0 0 "*default" 0 0 "*default" "c{k}"\n')
            f.write("\n")


if __name__ == "__main__":
    main()
