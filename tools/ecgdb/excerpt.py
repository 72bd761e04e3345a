#!/usr/bin/env python3
"""Writes the first SECONDS of a record of format 212 (header, signal file and annotation file) as
the record OUT_NAME in OUT_DIR:

    tools/ecgdb/excerpt.py RECORD_BASE SECONDS OUT_DIR OUT_NAME

The header keeps its signal lines with the new file name and length; the annotation file keeps its
bytes up to the first annotation at or after the end, then ends with a zero word."""

import os
import struct
import sys


def main():
    base, seconds, out_dir, out_name = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    with open(base + ".hea") as f:
        lines = f.read().splitlines()
    record = [l for l in lines if l.strip() and not l.startswith("#")]
    fields = record[0].split()
    signals, rate = int(fields[1]), float(fields[2])
    frames = int(round(seconds * rate))
    old_file = record[1].split()[0]
    for line in record[1:1 + signals]:
        if line.split()[1] != "212" or line.split()[0] != old_file:
            sys.exit("only records of one file of format 212 are cut here")
    header = [f"{out_name} {signals} {fields[2]} {frames}"]
    for line in record[1:1 + signals]:
        parts = line.split()
        parts[0] = out_name + ".dat"
        parts[6] = "0"  # the checksum no longer holds
        header.append(" ".join(parts))
    header += [l for l in lines if l.startswith("#")]
    with open(os.path.join(out_dir, out_name + ".hea"), "w") as f:
        f.write("\n".join(header) + "\n")
    with open(os.path.join(os.path.dirname(base), old_file), "rb") as f:
        data = f.read()
    samples = frames * signals
    with open(os.path.join(out_dir, out_name + ".dat"), "wb") as f:
        f.write(data[:(samples * 3 + 1) // 2])
    with open(base + ".atr", "rb") as f:
        atr = f.read()
    at, time = 0, 0
    while at + 2 <= len(atr):
        word = struct.unpack_from("<H", atr, at)[0]
        code, low = word >> 10, word & 0x3FF
        if word == 0:
            break
        size = 2
        if code == 59:
            high, lo = struct.unpack_from("<HH", atr, at + 2)
            step = (high << 16) | lo
            time += step - (1 << 32) if step >= 1 << 31 else step
            size = 6
        elif code == 63:
            size = 2 + low + (low & 1)
        elif code not in (60, 61, 62):
            time += low
            if time >= frames:
                break
        at += size
    with open(os.path.join(out_dir, out_name + ".atr"), "wb") as f:
        f.write(atr[:at] + b"\0\0")


if __name__ == "__main__":
    main()
