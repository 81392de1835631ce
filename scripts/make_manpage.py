#!/usr/bin/env python3
"""Writes the manual page of reelwrangler-cli from the program's own --help texts, so the page
always lists the subcommands and options the program has.

usage: make_manpage.py PATH/TO/reelwrangler-cli OUTPUT.1
"""
import re
import subprocess
import sys


def help_text(cli, *args):
    return subprocess.run([cli, *args, "--help"], capture_output=True, text=True, check=True).stdout


def roff(text):
    """Plain text as roff: backslashes doubled, lines that begin with . or ' protected."""
    out = []
    for line in text.splitlines():
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return "\n".join(out)


def subcommands(main_help):
    names, inside = [], False
    for line in main_help.splitlines():
        if line.strip().upper().startswith("SUBCOMMANDS"):
            inside = True
            continue
        if inside:
            m = re.match(r"\s+([a-z][a-z0-9-]*)\s", line + " ")
            if m:
                names.append(m.group(1))
            elif line.strip() and not line.startswith(" "):
                inside = False
    return names


def main():
    cli, output = sys.argv[1], sys.argv[2]
    version = subprocess.run([cli, "--version"], capture_output=True, text=True).stdout.strip().split()[-1]
    main_help = help_text(cli)
    page = [
        f'.TH REELWRANGLER-CLI 1 "" "reelwrangler {version}" "User Commands"',
        ".SH NAME",
        "reelwrangler\\-cli \\- convert edit lists and sessions between audio workstations",
        ".SH SYNOPSIS",
        ".B reelwrangler\\-cli",
        ".I subcommand",
        "[\\fIoptions\\fR] ...",
        ".SH DESCRIPTION",
        "Reads the edit list or session of one digital audio workstation into one project model and",
        "writes it for another, checking and fixing the audio files on the way. It also conforms",
        "lists to location recordings, splits polyphonic files into mono BWF files and lists the BWF",
        "metadata of folders. Questions the desktop program would ask are answered from the options",
        "(\\fB\\-\\-yes\\fR, \\fB\\-\\-no\\fR, \\fB\\-\\-rate\\fR, \\fB\\-\\-fps\\fR) or take their preselected",
        "answer. Paths of other machines (drive letters) are mapped onto this one with",
        "\\fB\\-\\-volume\\fR \\fID:=/folder\\fR or the VolumeMap setting.",
        ".SH OPTIONS",
        ".nf",
        roff(main_help),
        ".fi",
        ".SH SUBCOMMANDS",
    ]
    for name in subcommands(main_help):
        page += [f".SS {name}", ".nf", roff(help_text(cli, name)), ".fi"]
    page += [
        ".SH EXIT STATUS",
        "0 when the command did what was asked, 1 when it refused or failed (a batch: when any list",
        "failed), 2 on a usage error.",
        ".SH ENVIRONMENT",
        ".TP",
        ".B RW_SETTINGS",
        "The settings file to use instead of the one in the user's configuration folder.",
        ".SH FILES",
        ".TP",
        ".I ~/.config/reelwrangler/settings.reg",
        "The settings, shared with the desktop program (\\fB$XDG_CONFIG_HOME\\fR is honoured).",
        ".TP",
        ".I /usr/share/reelwrangler/",
        "DUMMY.WAV (the stand\\-in for offline audio), help.htm and Licence.txt.",
        ".SH EXAMPLES",
        ".nf",
        "reelwrangler\\-cli convert dialog.edl \\-\\-volume E:=/mnt/audio \\-\\-fps 25 \\-\\-to aes31 \\-o dialog.adl",
        "reelwrangler\\-cli batch lists/ \\-\\-to aes31 \\-o converted/ \\-j 4 \\-\\-yes",
        "reelwrangler\\-cli bwf /mnt/recordings/day1 \\-\\-csv day1.csv",
        ".fi",
        ".SH SEE ALSO",
        "\\fBreelwrangler\\fR, the desktop program, and its help (Help... in the main window).",
        "",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
