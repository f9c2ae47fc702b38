#!/usr/bin/python3
"""Writes a user time-data fixture file and the values an independent reader of the same
grammar gives for it: per line, leading blanks and tabs skipped, then the longest plain
decimal number (optional sign, digits with an optional point, optional exponent); a blank
line is 0. Lines end with LF after an optional CR. A second file holds lines that are no
sample (text with no number in front, a number beyond the double range) among good ones;
its reference is the first such line and their count. Run from the repository root:
    /usr/bin/python3 tests/mainwindow/gen_userdata_reference.py
"""
import math
import re

NUMBER = re.compile(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?')

LINES = [
    "1.5", "  -2e-3", "", "1.5K", "+.25e1", "\t4", "-.5", "12abc", "1e",
    "0x10", "   ", "6.02214076e23", "1e-320",
    "7" + " " * 1000 + "9",          # a long line: one sample
    "3" + "0" * 250,                 # a long number
    "-" + "1" * 400 + "e-398",
    "2.5E+2", "1.0000000000000000000001",
]


# Good lines with bad ones among them: words, a sign without digits, a point without a
# digit after it, numbers past the double range.
REFUSED_LINES = ["1", "word", "2", ".e5", "--3", "3e9999", "-" + "9" * 400, "4", "\x01\x02"]


def is_sample(line):
    i = 0
    while i < len(line) and line[i] in " \t":
        i += 1
    if i == len(line):
        return True
    m = NUMBER.match(line, i)
    return bool(m) and math.isfinite(float(m.group(0)))


def value(line):
    i = 0
    while i < len(line) and line[i] in " \t":
        i += 1
    m = NUMBER.match(line, i)
    return float(m.group(0)) if m else 0.0


def main():
    data = "\r\n".join(LINES) + "\r\n" + "8"  # the last line without a line end
    with open("tests/mainwindow/data/userdata_fixture.dat", "w", newline="") as f:
        f.write(data)
    values = [value(line) for line in LINES] + [value("8")]
    with open("tests/mainwindow/data/userdata_reference.txt", "w") as f:
        f.write("# %d lines. Values of tests/mainwindow/data/userdata_fixture.dat, one a line,\n"
                % len(values))
        f.write("# written by tests/mainwindow/gen_userdata_reference.py.\n")
        for v in values:
            f.write(repr(v) + "\n")
    with open("tests/mainwindow/data/userdata_refused.dat", "w", newline="") as f:
        f.write("\n".join(REFUSED_LINES) + "\n")
    bad = [i + 1 for i, line in enumerate(REFUSED_LINES) if not is_sample(line)]
    with open("tests/mainwindow/data/userdata_refused.txt", "w") as f:
        f.write("# The first line of tests/mainwindow/data/userdata_refused.dat that is no sample\n")
        f.write("# and how many there are, written by tests/mainwindow/gen_userdata_reference.py.\n")
        f.write("%d %d\n" % (bad[0], len(bad)))


if __name__ == "__main__":
    main()
