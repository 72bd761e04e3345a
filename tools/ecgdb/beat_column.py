#!/usr/bin/env python3
"""Converts a comma-separated recording whose first column numbers the beats into a recording
`vantrel analyze` reads and the truth bench_r_wave_detection scores against:

    tools/ecgdb/beat_column.py RECORDING.csv OUT_BASE

RECORDING.csv: lines before the row of names that do not start with the beat column's name are
passed over; the row of names ("beat#,Time,ECG catheter,Pressure,...") may be followed by a row of
units; the second column is the time in seconds. OUT_BASE.csv gets the time and the other columns,
each named with its unit ("Pressure (mmHg)"); OUT_BASE.truth.tsv gets a row "beat ed_tick" for each
beat but the first: the beat's number and the tick (from 0) of its first sample."""

import csv
import sys


def main():
    source, base = sys.argv[1], sys.argv[2]
    with open(source, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f))
    start = next(i for i, row in enumerate(rows) if row and row[0].strip().lower().startswith("beat"))
    names = [cell.strip() for cell in rows[start]]
    units = [""] * len(names)
    data = rows[start + 1:]
    if data and not data[0][0].strip():
        units = [cell.strip() for cell in data[0]]
        data = data[1:]
    header = ["Time (s)"] + [f"{name} ({unit})" if unit else name
                             for name, unit in zip(names[2:], units[2:])]
    truth, previous = [], None
    with open(base + ".csv", "w", newline="") as out:
        out.write(",".join(header) + "\n")
        for tick, row in enumerate(data):
            beat = int(row[0])
            if previous is not None and beat != previous:
                truth.append((beat, tick))
            previous = beat
            out.write(",".join(cell.strip() for cell in row[1:]) + "\n")
    with open(base + ".truth.tsv", "w") as out:
        out.write("beat\ted_tick\n")
        for beat, tick in truth:
            out.write(f"{beat}\t{tick}\n")


if __name__ == "__main__":
    main()
