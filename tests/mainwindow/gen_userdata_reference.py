#!/usr/bin/python3
"""Writes a user time-data fixture file and the values an independent reader of the same
grammar gives for it: per line, leading blanks and tabs skipped, then the longest plain
decimal number (optional sign, digits with an optional point, optional exponent); a line
without one is 0. Lines end with LF after an optional CR. Run from the repository root:
    /usr/bin/python3 tests/mainwindow/gen_userdata_reference.py
"""
import re

NUMBER = re.compile(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?')

LINES = [
    "1.5", "  -2e-3", "", "word", "1.5K", "+.25e1", "\t4", "-.5", "12abc", "1e", ".e5",
    "--3", "0x10", "   ", "6.02214076e23", "1e-320",
    "7" + " " * 1000 + "9",          # a long line: one sample
    "3" + "0" * 250,                 # a long number
    "-" + "1" * 400 + "e-398",
    "2.5E+2", "1.0000000000000000000001",
]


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


if __name__ == "__main__":
    main()
