"""Hostile input through the package: each fault is one short line with its control characters
escaped, raised as the command line's exit status says (ValueError for usage, RuntimeError for a
failure); a sweep's values are never all made before they are counted; a path may be any bytes;
a fit that cannot start all its threads runs on those it got."""

import itertools
import os
import subprocess
import sys

import pytest

import quillane

HEADER = "a_desirable,a_undesirable,b_desirable,b_undesirable\n"
OBSERVED = dict(a_desirable=18, a_undesirable=8, b_desirable=9, b_undesirable=4)
QUICK = dict(seed=1, particles=10, max_simulations=20)


@pytest.fixture
def files(tmp_path):
    (tmp_path / "folder").mkdir()
    (tmp_path / "escapes.csv").write_bytes(HEADER.encode() + b"18,8,\x1b[31m\x00\x7f,4\n")
    (tmp_path / "field.csv").write_text(HEADER + "18,8," + "9" * 2000 + ",4\n")
    (tmp_path / "long.csv").write_text(HEADER + "," * (1 << 20) + "\n")
    (tmp_path / "twice.csv").write_text(HEADER.replace("\n", ",a_undesirable\n") + "18,8,9,4,8\n")
    return tmp_path


# (the fit's arguments, the error, what its line says)
HOSTILE = [
    (dict(data="/dev/zero"), RuntimeError, "/dev/zero: line 1: longer than 65536 bytes"),
    (dict(data="/dev/urandom"), RuntimeError, "/dev/urandom: line "),
    (dict(data="{dir}/folder"), RuntimeError, "Is a directory"),
    (dict(data="{dir}/missing.csv"), RuntimeError, "No such file or directory"),
    (dict(data="{dir}/escapes.csv"), RuntimeError, "'\\x1b[31m\\x00\\x7f' is not a count"),
    (dict(data="{dir}/field.csv"), RuntimeError, "a field of more than 1024 bytes"),
    (dict(data="{dir}/long.csv"), RuntimeError, "line 2: longer than 65536 bytes"),
    (dict(data="{dir}/twice.csv"), RuntimeError, "names the column a_undesirable twice"),
    (dict(observed={**OBSERVED, "k" * 100000 + "\x1b": 1}, participants=4), ValueError,
     "observed: unknown statistic 'kkk"),
    (dict(observed=OBSERVED, participants=4, free=["fade"]), ValueError, "fade cannot be fitted"),
    (dict(observed=OBSERVED, participants=4, free=["loss=0:1e-200"]), ValueError,
     "the prior range of loss is narrower than 1e-06"),
]


@pytest.mark.parametrize("arguments, error, says", HOSTILE)
def test_each_fault_is_one_short_escaped_line(arguments, error, says, files):
    arguments = dict(arguments)
    if "data" in arguments:
        arguments["data"] = arguments["data"].format(dir=files)
    arguments.setdefault("free", ["loss"])
    with pytest.raises(error) as raised:
        quillane.fit(**arguments, **QUICK)
    line = str(raised.value)
    assert says in line
    assert len(line.encode()) <= 200
    assert all(ord(c) >= 0x20 and c != "\x7f" for c in line), line


@pytest.mark.parametrize("name, values, says", [
    ("fade", range(10**12), "fade must be a whole number from 0 to 208, not '209'"),
    ("loss", itertools.repeat(0.5), "more than 10000 points"),
])
def test_a_sweep_is_counted_before_its_values_are_made(name, values, says):
    # Were the values made first, a trillion of them would fill the memory (or never end).
    with pytest.raises(ValueError) as raised:
        quillane.batch(1, seed=1, sweep={name: values})
    assert says in str(raised.value)


def test_paths_may_be_bytes_or_names_that_are_not_utf8(tmp_path):
    as_bytes = os.fsencode(tmp_path) + b"/\xff0.json"
    as_text = os.fsdecode(os.fsencode(tmp_path) + b"/\xfe1.json")
    for k, state in enumerate([as_bytes, as_text]):
        quillane.batch(4, seed=1, sweep={"loss": [0.1, 0.2]}, shard=(k, 2), state=state)
    assert sorted(os.listdir(os.fsencode(tmp_path))) == [b"\xfe1.json", b"\xff0.json"]
    merged = quillane.merge([as_bytes, as_text])
    assert list(merged.points["runs"]) == [4, 4]
    with pytest.raises(RuntimeError):
        quillane.fit(os.fsencode(tmp_path) + b"/\xfd.csv", free=["loss"], **QUICK)


def test_a_merge_never_writes_its_state_over_a_state_it_reads(tmp_path):
    states = [tmp_path / "s0.json", tmp_path / "s1.json"]
    for k, state in enumerate(states):
        quillane.batch(4, seed=1, sweep={"loss": [0.1, 0.2]}, shard=(k, 2), state=state)
    os.link(states[1], tmp_path / "hard.json")
    for target in (states[0], tmp_path / "hard.json"):
        before = [(os.stat(s).st_ino, s.read_bytes()) for s in states]
        with pytest.raises(ValueError, match=r"^state .* is the state .*: an output never "
                                             r"replaces an input$"):
            quillane.merge(states, state=target)
        assert [(os.stat(s).st_ino, s.read_bytes()) for s in states] == before


FIT_UNDER_LIMIT = """
import quillane
fit = quillane.fit(observed={"a_desirable": 18, "a_undesirable": 8, "b_desirable": 9,
                             "b_undesirable": 4},
                   participants=40, free=["loss"], threads=256, seed=1, particles=10,
                   max_simulations=20)
print(fit.summary_text.splitlines()[0])
"""


def test_a_fit_runs_on_the_threads_it_gets_under_an_address_space_limit():
    # 256 threads' stacks do not fit in 1.5 GB of address space beside Python and NumPy.
    done = subprocess.run(["sh", "-c", 'ulimit -v 1500000; exec "$0" -c "$1"', sys.executable,
                           FIT_UNDER_LIMIT], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "fit of the means given: 40 participants, seed 1, 10 particles\n"
