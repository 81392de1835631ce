#!/usr/bin/env python3
"""Writes the example list dialog.edl and the three short WAV files it names (audio/).

The list names its files on drive E:, which the README maps onto examples/audio with
--volume E:=examples/audio."""
import math, os, struct, wave

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 48000

def write_wav(name, freq, seconds=1.0):
    frames = bytearray()
    for i in range(int(RATE * seconds)):
        v = int(0.25 * 8388607 * math.sin(2 * math.pi * freq * i / RATE))
        frames += struct.pack('<i', v)[:3]
    with wave.open(os.path.join(HERE, 'audio', name), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(3)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))

def clip(source, track, pin, pout, rin, rout, gain, fin, fout, name, mute=0, lock=0, curve_in='"*default"', curve_out='"*default"', shape_in=0, shape_out=0):
    return (f"{source:>7}{track:>6}{pin:>12}{pout:>12}{rin:>12}{rout:>12}{gain:>9.2f}{mute:>3}{lock:>3}"
            f"{fin:>13}{shape_in:>6} {curve_in:<34}{fout:>13}{shape_out:>6} {curve_out:<34} \"{name}\"")

HEAD = "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType                          FadeOut      %     CurveType                          Name"
RULE = "#------ ----- ----------- ----------- ----------- ----------- -------- -- -- ------------ ----- ---------------------------------- ------------ ----- ---------------------------------- -----"

def main():
    os.makedirs(os.path.join(HERE, 'audio'), exist_ok=True)
    write_wav('boom.wav', 220)
    write_wav('lav.wav', 330)
    write_wav('atmo.wav', 110, 2.0)
    lines = [
        "Samplitude EDL File Format Version 1.7",
        "Software Reelwrangler",
        "Softversion 6300",
        'Title: "Example dialog scene"',
        f"Sample Rate: {RATE}",
        "Output Channels: 2",
        "",
        "Source Table Entries: 3",
        '   1 "E:\\boom.wav" AUDIO',
        '   2 "E:\\lav.wav" AUDIO',
        '   3 "E:\\atmo.wav" AUDIO',
        "",
        'Track 1: "Boom" Solo: 0 Mute: 0', HEAD, RULE,
        clip(1, 1, 48000, 72000, 0, 24000, 0.0, 480, 480, "Boom A"),
        clip(1, 1, 72000, 96000, 24000, 48000, 2.5, 480, 960, "Boom B", curve_out='"*default2"', shape_out=50),
        "",
        'Track 2: "Lav" Solo: 0 Mute: 0', HEAD, RULE,
        clip(2, 2, 48000, 96000, 0, 48000, -3.0, 0, 0, "Lav", lock=1),
        "",
        'Track 3: "Atmo" Solo: 0 Mute: 0', HEAD, RULE,
        clip(3, 3, 24000, 120000, 0, 96000, -6.0, 4800, 4800, "Atmo", shape_in=-100, shape_out=100),
        "",
        "", "#Volume/Pan curves", "",
        "", "Volume for Track 1:", "#Play-In       Vol(dB)", "#----------- ---------", "           0    -0.000",
        "", "Pan for Track 1:", "#Play-In      Pan(0...2)", "#----------- ---------", "           0   1.00000",
        "", "Volume for Track 2:", "#Play-In       Vol(dB)", "#----------- ---------", "           0    -0.000",
        "", "Pan for Track 2:", "#Play-In      Pan(0...2)", "#----------- ---------", "           0   1.00000",
        "", "Volume for Track 3:", "#Play-In       Vol(dB)", "#----------- ---------",
        "       24000     -6.00", "       72000     -3.00", "      120000    -12.00",
        "", "Pan for Track 3:", "#Play-In      Pan(0...2)", "#----------- ---------",
        "       24000   0.50000", "      120000   1.50000",
        "", "Markerlist:", "#Play-In     Type-ID CP EM ISRC           Name", "#----------- ------- -- -- -------------- ----",
        '       48000       0                      "Scene 12 take 3"',
        '       96000       0                      "Pickup"',
    ]
    with open(os.path.join(HERE, 'dialog.edl'), 'wb') as f:
        f.write(("\r\n".join(lines) + "\r\n").encode('cp1252'))

if __name__ == '__main__':
    main()
