#!/usr/bin/python3
"""A per-beat pressure-volume analysis in numpy, the yardstick of `vantrel analyze`'s speed.

    numpy_per_beat.py RECORDING.csv [--runs N]

Reads a comma-separated recording (time, pressure, volume, ...; one header row) with np.loadtxt, then
analyses the arrays in memory N times (default 7). Beats are found for the whole recording at once:
each upstroke crossing of the pressure's midline (between its 5th and 95th percentiles), end-diastole
the sample after the last one before it whose dP/dt lies below a tenth of the typical dP/dt max.
Each beat, from one end-diastole to the next, then gets its values from numpy operations over its
slice of the arrays: Pmax, Pmin, Pmean, Ped, Ved, Pes and Ves (the largest P/V), Vmax, Vmin, SV, EF,
SW (the loop's area), dP/dt and dV/dt max and min, HR and Ea.

The same beats' values are also computed for all beats at once (ufunc.reduceat over the whole
arrays, no Python loop over the beats), which numpy does faster still.

Prints, for the reading and for each way of analysing, the CPU time (process time) and the wall
time of each run, their minimum and median, and loops per second from the median CPU time:
    read  rows=N cpu_min=S cpu_median=S wall_min=S wall_median=S
    per-beat loops=N cpu_min=S cpu_median=S wall_min=S wall_median=S loops_per_s=X
    all-at-once loops=N ...
"""

import sys
import time

import numpy as np


def read(path):
    return np.loadtxt(path, delimiter=",", skiprows=1, dtype=np.float64)


def find_beats(p, dp):
    low, high = np.percentile(p, [5, 95])
    mid = 0.5 * (low + high)
    up = np.flatnonzero((p[:-1] < mid) & (p[1:] >= mid))
    steep = 0.1 * np.percentile(dp, 99.5)
    flat = np.flatnonzero(dp < steep)
    before = np.searchsorted(flat, up) - 1
    ed = flat[before[before >= 0]] + 1
    return np.unique(ed)


def per_beat(t, p, v):
    rate = 1.0 / (t[1] - t[0])
    dp = np.diff(p) * rate
    dv = np.diff(v) * rate
    ed = find_beats(p, dp)
    rows = []
    for a, e in zip(ed[:-1], ed[1:]):
        pp = p[a:e + 1]
        vv = v[a:e + 1]
        es = int(np.argmax(pp / vv))
        vmax = vv.max()
        vmin = vv.min()
        sv = vmax - vmin
        sw = 0.5 * np.dot(pp[1:] + pp[:-1], vv[:-1] - vv[1:])
        d = dp[a:e]
        w = dv[a:e]
        pes = pp[es]
        rows.append((pp.max(), pp.min(), pp.mean(), pp[0], vv[0], pes, vv[es], vmax, vmin, sv,
                     100.0 * sv / vmax, sw, d.max(), d.min(), w.max(), w.min(),
                     60.0 * rate / (e - a), pes / sv))
    return len(rows)


def all_at_once(t, p, v):
    rate = 1.0 / (t[1] - t[0])
    dp = np.diff(p) * rate
    dv = np.diff(v) * rate
    ed = find_beats(p, dp)
    start = ed[:-1]
    end = ed[-1]
    pp = p[:end + 1]
    vv = v[:end + 1]
    ratio = pp / vv
    counts = np.diff(ed)
    pmax = np.maximum.reduceat(pp[:end], start)
    pmin = np.minimum.reduceat(pp[:end], start)
    pmean = np.add.reduceat(pp[:end], start) / counts
    rmax = np.maximum.reduceat(ratio[:end], start)
    vmax = np.maximum.reduceat(vv[:end], start)
    vmin = np.minimum.reduceat(vv[:end], start)
    sv = vmax - vmin
    area = 0.5 * (pp[1:] + pp[:-1]) * (vv[:-1] - vv[1:])
    sw = np.add.reduceat(area, start)
    dpmax = np.maximum.reduceat(dp[:end], start)
    dpmin = np.minimum.reduceat(dp[:end], start)
    dvmax = np.maximum.reduceat(dv[:end], start)
    dvmin = np.minimum.reduceat(dv[:end], start)
    # The end-systolic sample: the first one of each beat at its largest P/V.
    beat = np.repeat(np.arange(len(start)), counts)
    at = np.flatnonzero(ratio[ed[0]:end] == rmax[beat])
    first = at[np.unique(beat[at], return_index=True)[1]] + ed[0]
    pes, ves = pp[first], vv[first]
    values = (pmax, pmin, pmean, pp[start], vv[start], pes, ves, vmax, vmin, sv, 100.0 * sv / vmax, sw,
              dpmax, dpmin, dvmax, dvmin, 60.0 * rate / counts, pes / sv)
    return len(values[0])


def timed(runs, work):
    cpu, wall, result = [], [], None
    for _ in range(runs):
        c, w = time.process_time(), time.perf_counter()
        result = work()
        cpu.append(time.process_time() - c)
        wall.append(time.perf_counter() - w)
    return result, sorted(cpu), sorted(wall)


def report(name, count_name, count, cpu, wall, loops):
    median = cpu[len(cpu) // 2]
    line = (f"{name} {count_name}={count} cpu_min={cpu[0]:.4f} cpu_median={median:.4f} "
            f"wall_min={wall[0]:.4f} wall_median={wall[len(wall) // 2]:.4f}")
    if loops:
        line += f" loops_per_s={count / median:.0f}"
    print(line, flush=True)


def main():
    args = sys.argv[1:]
    runs = 7
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 1:
        sys.exit(__doc__)
    data, cpu, wall = timed(3, lambda: read(args[0]))
    report("read", "rows", data.shape[0], cpu, wall, False)
    t, p, v = data[:, 0].copy(), data[:, 1].copy(), data[:, 2].copy()
    for name, analysis in (("per-beat", per_beat), ("all-at-once", all_at_once)):
        loops, cpu, wall = timed(runs, lambda: analysis(t, p, v))
        report(name, "loops", loops, cpu, wall, True)


if __name__ == "__main__":
    main()
