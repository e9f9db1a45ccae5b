"""The core's pool of threads under Python: a child forked while the pool
runs gets a fresh pool of its own (multiprocessing's fork start method) and a
spawned one starts clean; the pool ends at interpreter exit, also while a
daemon thread is in a call; Ctrl-C (SIGINT, sent by ``timeout -s INT``)
stops a long call with KeyboardInterrupt, every thread of the call stopped
and nothing of it kept. Each case runs in a fresh interpreter with a setting
of four threads, so that the pool has three threads on any machine."""
import _thread
import os
import shutil
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import softzone

PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(softzone.__file__)))

# The setting of the scripts, and what every script begins with: the package
# and a comb of teeth vertical teeth whose every horizontal line crosses
# 2 * teeth edges, so that a call on many points takes seconds.
PRELUDE = textwrap.dedent(
    """
    import os, sys, threading
    import numpy as np
    sys.path.insert(0, {parent!r})
    import softzone
    from softzone import _core

    def comb(teeth):
        x0 = np.arange(teeth) / teeth
        w = 1.0 / teeth
        xs = np.column_stack([x0, x0 + w / 2, x0 + w / 2, x0 + w]).ravel()
        ys = np.tile([0.0, 0.0, 1.0, 1.0], teeth)
        return np.column_stack([np.append(xs, [1.0, 0.0]), np.append(ys, [-0.1, -0.1])])

    def tasks():
        return len(os.listdir("/proc/self/task"))

    rng = np.random.default_rng(7)
    """
)


def run_script(folder, body, *, timeout=300, interrupt_after=None):
    """Runs PRELUDE + body as a script in folder, in a fresh interpreter with
    SOFTZONE_NUM_THREADS=4; with interrupt_after, under ``timeout -s INT``
    that many seconds (and a SIGKILL a minute later should it not end).
    Returns (returncode, stdout, stderr)."""
    script = folder / "case.py"
    script.write_text(PRELUDE.format(parent=PACKAGE_PARENT) + textwrap.dedent(body))
    env = dict(os.environ, SOFTZONE_NUM_THREADS="4")
    command = [sys.executable, str(script)]
    if interrupt_after is not None:
        command = ["timeout", "--preserve-status", "-s", "INT", "-k", "60", str(interrupt_after)] + command
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    assert "Traceback" not in done.stderr or interrupt_after is not None, done.stderr
    return done.returncode, done.stdout, done.stderr


def results(stdout):
    """The script's 'name value' lines as a dict."""
    return dict(line.split(" ", 1) for line in stdout.splitlines() if " " in line)


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_children_of_a_process_whose_pool_runs(method, tmp_path):
    code, out, err = run_script(
        tmp_path,
        f"""
        import multiprocessing as mp

        square = [[0, 0], [1, 0], [1, 1], [0, 1]]
        points = rng.uniform(-0.5, 1.5, (200_000, 2))

        def child(seed):
            import softzone
            from softzone import _core
            before = _core.pool_threads()
            inside, on = softzone.zonetest(points, square)
            zone = softzone.Zone(square)
            again = zone.classify(points)[0]
            return before, _core.pool_threads(), int(inside.sum()), bool((again == inside).all())

        if __name__ == "__main__":
            inside, _ = softzone.zonetest(points, square)
            print("parent_pool", _core.pool_threads())
            # A thread of the parent keeps calls going across the fork.
            stop = threading.Event()
            def busy():
                while not stop.is_set():
                    softzone.zonetest(points, square)
            worker = threading.Thread(target=busy)
            worker.start()
            with mp.get_context("{method}").Pool(2, maxtasksperchild=1) as pool:
                answers = pool.map(child, range(4))
            stop.set()
            worker.join()
            print("children_before", sorted({{a[0] for a in answers}}))
            print("children_after", sorted({{a[1] for a in answers}}))
            print("children_same", all(a[2] == int(inside.sum()) and a[3] for a in answers))
            print("parent_pool_after", _core.pool_threads())
        """
    )
    assert code == 0, err
    r = results(out)
    assert r["parent_pool"] == "3"
    # Forked or spawned, a child starts with no pool and starts its own.
    assert r["children_before"] == "[0]"
    assert r["children_after"] == "[3]"
    assert r["children_same"] == "True"
    assert r["parent_pool_after"] == "3"


def test_the_interpreter_ends_cleanly_with_a_daemon_thread_in_a_call(tmp_path):
    code, out, err = run_script(
        tmp_path,
        """
        import time
        nodes = comb(5000)
        points = rng.random((4_000_000, 2))
        softzone.zonetest(points[:100_000], nodes)
        print("pool_running", _core.pool_threads(), flush=True)
        threading.Thread(target=softzone.zonetest, args=(points, nodes), daemon=True).start()
        time.sleep(0.5)
        """
    )
    assert code == 0, err
    assert results(out)["pool_running"] == "3"


def test_exit_stops_the_pool_before_later_exit_functions():
    # softzone's exit hook is registered at its import; atexit runs hooks in
    # the reverse order, so one registered before the import runs after it.
    script = textwrap.dedent(
        f"""
        import atexit, os, sys
        sys.path.insert(0, {PACKAGE_PARENT!r})
        def report():
            from softzone import _core
            print("pool_at_exit", _core.pool_threads())
            print("tasks_at_exit", len(os.listdir("/proc/self/task")))
        atexit.register(report)
        import numpy as np
        import softzone
        from softzone import _core
        softzone.zonetest(np.random.default_rng(1).random((200_000, 2)), [[0, 0], [1, 0], [1, 1], [0, 1]])
        print("pool_running", _core.pool_threads())
        """
    )
    done = subprocess.run([sys.executable, "-c", script], env=dict(os.environ, SOFTZONE_NUM_THREADS="4"),
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    r = results(done.stdout)
    assert r["pool_running"] == "3"
    assert r["pool_at_exit"] == "0"
    assert r["tasks_at_exit"] == "1"


# Long calls that SIGINT stops, each seconds long on any machine: the comb
# against 4 million points, inzone on the same comb, and 4 million exact
# integrals of a histogram of 2,000 bins under normal densities that reach
# every bin.
LONG_CALLS = {
    "zonetest": "softzone.zonetest(points, nodes, threads=threads)",
    "inzone": "softzone.inzone(points[:, 0], points[:, 1], nodes[:, 0], nodes[:, 1], threads=threads)",
    "softintegral": (
        "softzone.softintegral('histogram', np.linspace(0, 4, 2001), 0.125 + rng.random(2000),"
        " points[:, 0] * 4, 1 + points[:, 1], threads=threads)"
    ),
}


@pytest.mark.skipif(shutil.which("timeout") is None, reason="needs coreutils' timeout")
@pytest.mark.parametrize("threads", [1, None])
@pytest.mark.parametrize("call", sorted(LONG_CALLS))
def test_sigint_stops_a_long_call(call, threads, tmp_path):
    code, out, err = run_script(
        tmp_path,
        f"""
        import gc, time
        nodes = comb(5000)
        points = rng.random((4_000_000, 2))
        threads = {threads!r}
        held = sys.getrefcount(points), sys.getrefcount(nodes)
        print("started", flush=True)
        start = time.monotonic()
        interrupted = False
        try:
            {LONG_CALLS[call]}
            print("finished", time.monotonic() - start)
        except KeyboardInterrupt:
            interrupted = True
        # Once the exception and its traceback are gone, nothing of the call
        # holds the arguments.
        gc.collect()
        if interrupted:
            print("interrupted", time.monotonic() - start)
            print("refs_kept", (sys.getrefcount(points), sys.getrefcount(nodes)) != held)
            print("tasks", tasks())
            print("pool", _core.pool_threads())
            # The pool serves the next call, with the right results.
            square = [[0, 0], [1, 0], [1, 1], [0, 1]]
            inside = softzone.zonetest(points[:50_000] * 2 - 0.5, square)[0]
            expect = ((points[:50_000] * 2 - 0.5 >= 0) & (points[:50_000] * 2 - 0.5 <= 1)).all(axis=1)
            print("next_call_right", bool((inside == expect).all()))
        """,
        interrupt_after=3,
    )
    assert code == 0, err
    r = results(out)
    assert "interrupted" in r, out + err
    assert r["refs_kept"] == "False"
    # Every thread of the call has ended or is the pool's, parked.
    pool = int(r["pool"])
    assert pool in (0, 3)
    assert int(r["tasks"]) == 1 + pool
    assert r["next_call_right"] == "True"


def test_an_interrupt_in_this_process_stops_the_call():
    # _thread.interrupt_main is SIGINT's effect without a signal: the check
    # between chunks runs Python's handler on this (the main) thread, with
    # the GIL taken back, and the call raises KeyboardInterrupt. In process,
    # so that the sanitizer runs cover the check.
    teeth = 2000
    x0 = np.arange(teeth) / teeth
    xs = np.column_stack([x0, x0 + 0.5 / teeth, x0 + 0.5 / teeth, x0 + 1.0 / teeth]).ravel()
    ys = np.tile([0.0, 0.0, 1.0, 1.0], teeth)
    nodes = np.column_stack([np.append(xs, [1.0, 0.0]), np.append(ys, [-0.1, -0.1])])
    points = np.random.default_rng(3).random((2_000_000, 2))
    timer = threading.Timer(0.3, _thread.interrupt_main)
    timer.start()
    start = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        softzone.zonetest(points, nodes)
        # Should the call end first (a very fast machine), wait for the
        # interrupt here, so that it cannot reach a later test.
        time.sleep(10)
    timer.join()
    assert time.monotonic() - start < 10
    square = [[0, 0], [1, 0], [1, 1], [0, 1]]
    assert softzone.zonetest(points[:1000], square)[0].all()
