"""The exact integrals from Python against the same work in C++, in one run:
a 10-bin histogram (and a 10-piece linear density) with 10^6 (Mean, C) pairs,
drawn as bench/softexact_bench.cpp draws them (means over the support and a
little beyond, standard deviations from 0.04 to 4), on one thread; then the C++
benchmark's own figure for the same integrals, and the ratio.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_exact.py [BUILD_DIR] [--reps N]
"""
import argparse
import os
import re
import subprocess

import numpy as np

import softzone
from bench_common import least


def cxx_figures(build):
    """ns per integral of the C++ benchmark, by name, or {} without it."""
    program = os.path.join(build, "bench", "softexact_bench")
    if not os.path.exists(program):
        return {}
    text = subprocess.run([program, "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                          capture_output=True, text=True, check=True).stdout
    figures = {}
    for line in text.splitlines():
        m = re.match(r"(BM_\w+)_min\s", line) or re.match(r"(BM_\w+)_mean\s", line)
        rate = re.search(r"items_per_second=([\d.]+)([kMG]?)/s", line)
        if m and rate:
            scale = {"": 1, "k": 1e3, "M": 1e6, "G": 1e9}[rate.group(2)]
            figures.setdefault(m.group(1), 1e9 / (float(rate.group(1)) * scale))
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    i = np.arange(11)
    limits = 0.4 * i + 0.05 * np.sin(i)
    heights = 0.2 + 0.1 * (np.arange(10) % 4)
    nodes = 0.1 + 0.1 * (i % 3)
    rng = np.random.default_rng(12)
    mean = -1.0 + 6.0 * rng.random(10 ** 6)
    C = (0.04 * 100.0 ** rng.random(10 ** 6)) ** 2
    cases = [
        ("BM_HistogramIntegral", "histogram, softintegral",
         lambda t: softzone.softintegral("histogram", limits, heights, mean, C, threads=t)),
        ("BM_HistogramMoment2", "histogram, softmoment p = 2",
         lambda t: softzone.softmoment("histogram", limits, heights, mean, C, 1.0, 0.0, 2.0, threads=t)),
        ("BM_LinearIntegral", "linear, softintegral",
         lambda t: softzone.softintegral("linear", limits, nodes, mean, C, threads=t)),
    ]
    cxx = cxx_figures(args.build)
    cores = softzone._core.thread_setting()
    print("| 10^6 pairs | Python, 1 thread, ns/integral | all %d cores | C++ benchmark, ns/integral | ratio |" % cores)
    print("|---|---|---|---|---|")
    for bench, name, fn in cases:
        one = least(lambda: fn(1), args.reps) * 1e3
        every = least(lambda: fn(None), args.reps) * 1e3
        ref = cxx.get(bench)
        print("| %s | %.1f | %.1f | %s | %s |" % (name, one, every, "%.1f" % ref if ref else "—",
                                                  "%.2f" % (one / ref) if ref else "—"))


if __name__ == "__main__":
    main()
