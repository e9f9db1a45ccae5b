"""How soon a long call stops at SIGINT, from Python and from Octave: the
time from the signal to KeyboardInterrupt in Python, and to the
unwind_protect cleanup in Octave, for a zonetest call on a comb of 5,000
vertical teeth (every horizontal line crosses 10^4 edges) against 4*10^6
points, a call of seconds. Each figure is the least and the largest of
--reps runs; the signal goes out --after seconds after the call began.

    PYTHONPATH=build/python /usr/bin/python3 bench/interrupt_latency.py --mex build/mex
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

PYTHON_CHILD = """
import sys, time
import numpy as np
import softzone
teeth = 5000
x0 = np.arange(teeth) / teeth
w = 1.0 / teeth
xs = np.column_stack([x0, x0 + w / 2, x0 + w / 2, x0 + w]).ravel()
ys = np.tile([0.0, 0.0, 1.0, 1.0], teeth)
nodes = np.column_stack([np.append(xs, [1.0, 0.0]), np.append(ys, [-0.1, -0.1])])
points = np.random.default_rng(1).random((4_000_000, 2))
print("started", time.time(), flush=True)
try:
    softzone.zonetest(points, nodes)
    print("finished", time.time(), flush=True)
except KeyboardInterrupt:
    print("interrupted", time.time(), flush=True)
"""

OCTAVE_CHILD = """
addpath ('{mex}');
teeth = 5000; x0 = (0:teeth-1) / teeth; w = 1 / teeth;
node = [reshape([x0; x0 + w/2; x0 + w/2; x0 + w], 1, []), 1, 0; repmat([0 0 1 1], 1, teeth), -0.1, -0.1];
P = rand (2, 4e6);
printf ('started %.6f\\n', time ()); fflush (stdout);
unwind_protect
  zonetest (P, node);
  printf ('finished %.6f\\n', time ()); fflush (stdout);
unwind_protect_cleanup
  printf ('interrupted %.6f\\n', time ()); fflush (stdout);
end_unwind_protect
"""


def latency(command, after, env):
    """Starts command, sends SIGINT `after` seconds after it prints 'started',
    and returns the seconds from the signal to its 'interrupted' line (None
    when the call finished first)."""
    child = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, env=env)
    line = child.stdout.readline()
    assert line.startswith("started"), line
    time.sleep(after)
    sent = time.time()
    child.send_signal(signal.SIGINT)
    out = child.stdout.read()
    child.wait()
    for line in out.splitlines():
        if line.startswith("interrupted"):
            return float(line.split()[1]) - sent
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--after", type=float, default=1.0)
    parser.add_argument("--mex", help="the folder of the Octave modules (build/mex)")
    args = parser.parse_args()
    env = dict(os.environ)
    runs = {"Python": [sys.executable, "-c", PYTHON_CHILD]}
    if args.mex:
        with tempfile.NamedTemporaryFile("w", suffix=".m", delete=False) as f:
            f.write(OCTAVE_CHILD.format(mex=os.path.abspath(args.mex)))
            script = f.name
        runs["Octave"] = ["octave-cli", "--norc", "--quiet", script]
    for name, command in runs.items():
        got = [latency(command, args.after, env) for _ in range(args.reps)]
        done = [g for g in got if g is not None]
        if not done:
            print(f"{name}: the call ended before the signal in every run")
            continue
        print(f"{name}: SIGINT to the interrupt {1e3 * min(done):.1f} ms at least, {1e3 * max(done):.1f} ms at most"
              f" ({len(done)} of {len(got)} runs interrupted; threads {env.get('SOFTZONE_NUM_THREADS', 'all')})")


if __name__ == "__main__":
    main()
