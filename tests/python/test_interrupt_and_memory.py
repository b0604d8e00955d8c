"""Ctrl-C stops a batch at once; a batch without the per-run table keeps no memory per run."""

import signal
import subprocess
import sys
import threading
import time

import pytest

import quillane

LONG_BATCH = """
import sys, quillane
print("started", flush=True)
try:
    quillane.batch(10**15, seed=1, threads=2, state=sys.argv[1])
except KeyboardInterrupt:
    print("interrupted", flush=True)
    raise
"""


def test_ctrl_c_stops_a_long_batch_with_keyboard_interrupt_and_no_state(tmp_path):
    state = tmp_path / "state.json"
    child = subprocess.Popen([sys.executable, "-c", LONG_BATCH, str(state)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline() == "started\n"
    time.sleep(0.5)  # into the batch
    child.send_signal(signal.SIGINT)
    try:
        out, err = child.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        raise AssertionError("the batch went on after Ctrl-C")
    assert out == "interrupted\n"
    assert err.rstrip().endswith("KeyboardInterrupt")
    assert child.returncode != 0
    assert not state.exists() and list(tmp_path.iterdir()) == []


TEN_MILLION_RUNS = """
import resource, quillane
quillane.batch(100_000, seed=1, threads=2)  # the engine's own buffers, once
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
result = quillane.batch(10_000_000, seed=1, threads=2)
print(result.points["runs"][0], resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)
"""


def test_ten_million_runs_without_the_runs_table_keep_memory_flat():
    # In a process of its own, whose peak no other test has raised.
    done = subprocess.run([sys.executable, "-c", TEN_MILLION_RUNS], capture_output=True,
                          text=True, check=True)
    runs, grown_kib = map(int, done.stdout.split())
    assert runs == 10_000_000
    # A table of ten million rows would take hundreds of megabytes.
    assert grown_kib < 64 * 1024


def test_an_exception_from_the_progress_bar_stops_the_batch(monkeypatch, tmp_path):
    def broken(self, done, total):
        raise OSError("the terminal went away")
    monkeypatch.setattr(quillane._Progress, "update", broken)
    with pytest.raises(OSError, match="the terminal went away"):
        quillane.batch(10**15, seed=1, progress=True, state=tmp_path / "state.json")
    assert list(tmp_path.iterdir()) == []


def test_other_threads_run_python_while_a_batch_runs():
    span = []
    def batch():
        span.append(time.perf_counter())
        quillane.batch(1_000_000, seed=1, threads=1)
        span.append(time.perf_counter())
    worker = threading.Thread(target=batch)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
        time.sleep(0.005)
    worker.join()
    start, end = span
    # Away from the Python code at either end of the call, only the engine runs in the worker.
    assert end - start > 0.1
    assert any(start + 0.05 < tick < end - 0.05 for tick in ticks)
