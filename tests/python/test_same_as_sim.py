"""The package gives the bits quillane-sim gives for the same seed, parameters and sweeps."""

import csv
import io

import numpy as np
import pytest

import quillane
from conftest import sim


def cells(text):
    """A CSV's columns as Python reads each cell: exact ints, doubles nearest the text."""
    rows = list(csv.reader(io.StringIO(text)))
    def value(cell):
        try:
            return int(cell)
        except ValueError:
            pass
        try:
            return float(cell)
        except ValueError:  # an account's name
            return cell
    return {name: [value(row[i]) for row in rows[1:]] for i, name in enumerate(rows[0])}


def assert_table_is(table, text):
    expected = cells(text)
    assert list(table.columns) == list(expected)
    for name, values in expected.items():
        column = table[name].to_numpy()
        assert column.tolist() == values, name


# (the package's arguments, quillane-sim's options) for the same batch.
BATCHES = [
    (dict(runs=500, seed=7), ["--runs", 500, "--seed", 7]),
    (dict(runs=200, seed=5, account="associative", learning_rate=0.2),
     ["--runs", 200, "--seed", 5, "--account", "associative", "--set", "learning_rate=0.2"]),
    (dict(runs=100, seed=6, sweep={"registration": [0.2, 0.8]}, account="regression"),
     ["--runs", 100, "--seed", 6, "--account", "regression", "--sweep", "registration=0.2,0.8"]),
    (dict(runs=60, seed=7, sweep={"account": ["regression", "associative"]}, b_desirable=12),
     ["--runs", 60, "--seed", 7, "--sweep", "account=regression,associative", "--set",
      "b_desirable=12"]),
    (dict(runs=300, seed=2**64 - 100, threads=1, loss=0.3, exponent=5),
     ["--runs", 300, "--seed", 2**64 - 100, "--threads", 1, "--set", "loss=0.3", "--set",
      "exponent=5"]),
    (dict(runs=120, seed=3, sweep={"loss": [0.1, 0.2, 0.4]}),
     ["--runs", 120, "--seed", 3, "--sweep", "loss=0.1,0.2,0.4"]),
    (dict(runs=40, seed=11, sweep={"loss": "0:0.5:0.25", "fade": range(0, 3)}, a_desirable=5),
     ["--runs", 40, "--seed", 11, "--sweep", "loss=0:0.5:0.25", "--sweep", "fade=0,1,2", "--set",
      "a_desirable=5"]),
    (dict(runs=50, seed=5, sweep="shuffle_passes=0:4:2"),
     ["--runs", 50, "--seed", 5, "--sweep", "shuffle_passes=0:4:2"]),
]


@pytest.mark.parametrize("arguments, options", BATCHES)
def test_a_batch_is_the_commands(arguments, options, tmp_path):
    points, runs = tmp_path / "points.csv", tmp_path / "runs.csv"
    cli = sim(*options, "--quiet", "--points-csv", points, "--csv", runs)
    result = quillane.batch(**arguments, runs_table=True)
    assert result.summary_text == cli.stdout
    assert result.points_csv == points.read_text()
    assert_table_is(result.points, points.read_text())
    assert_table_is(result.runs, runs.read_text())
    assert result.seed == arguments["seed"]


def test_the_runs_table_is_left_out_unless_asked_for():
    result = quillane.batch(10, seed=1)
    assert result.runs is None
    assert len(result.points) == 1


@pytest.mark.parametrize("seed, params", [(42, {}), (2**64 - 1, {"loss": 0.5, "fade": 3})])
def test_a_run_is_the_commands_run_and_the_batchs_row(seed, params):
    options = [f"--set {name}={value}".split() for name, value in params.items()]
    options = sum(options, [])
    run = quillane.run(seed, **params)
    assert run.log == sim("--seed", seed, *options).stdout.splitlines()
    row = quillane.batch(1, seed=seed, runs_table=True, **params).runs.iloc[0]
    assert (run.z_a, run.z_b, run.faded) == (row["z_a"], row["z_b"], row["faded"])
    assert run.recall.tolist() == [[row["a_desirable"], row["a_undesirable"]],
                                   [row["b_desirable"], row["b_undesirable"]]]


def test_a_batch_without_a_seed_reports_the_one_it_took():
    result = quillane.batch(20)
    assert 0 <= result.seed < 2**64
    assert quillane.batch(20, seed=result.seed).summary_text == result.summary_text


def test_shards_merge_into_the_whole_batch_as_the_commands_do(tmp_path):
    options = ["--runs", 90, "--seed", 8, "--sweep", "loss=0,0.3"]
    mine, theirs = [], []
    for k in range(3):
        mine.append(tmp_path / f"py{k}.json")
        theirs.append(tmp_path / f"sim{k}.json")
        shard = quillane.batch(90, seed=8, sweep={"loss": [0, 0.3]}, shard=(k, 3), state=mine[-1])
        cli = sim(*options, "--quiet", "--shard", f"{k}/3", "--state", theirs[-1])
        assert shard.summary_text == cli.stdout
        assert shard.points is None
    whole = sim(*options, "--quiet").stdout
    merged = quillane.merge(reversed(mine), state=tmp_path / "merged.json")
    assert merged.summary_text == whole
    assert quillane.merge(theirs).summary_text == whole
    assert sim("merge", *mine).stdout == whole
    assert sim("merge", tmp_path / "merged.json").stdout == whole
    assert merged.points_csv == quillane.batch(90, seed=8, sweep={"loss": [0, 0.3]}).points_csv
    # One engine, one build: the package's states and the command's are the same bytes, and merge
    # with each other.
    assert [p.read_bytes() for p in mine] == [p.read_bytes() for p in theirs]
    assert sim("merge", mine[0], theirs[1], mine[2]).stdout == whole
    assert quillane.merge([theirs[0], mine[1], theirs[2]]).summary_text == whole


def test_the_charts_are_those_of_the_command(tmp_path):
    result = quillane.batch(200, seed=4, sweep={"loss": [0, 0.5]})
    quillane.plot(result, tmp_path / "mine.svg")
    sim("--runs", 200, "--seed", 4, "--sweep", "loss=0,0.5", "--quiet", "--plot",
        tmp_path / "theirs.svg")
    assert (tmp_path / "mine.svg").read_bytes() == (tmp_path / "theirs.svg").read_bytes()
    quillane.plot(quillane.batch(50, seed=4), tmp_path / "batch.png")
    assert (tmp_path / "batch.png").read_bytes().startswith(b"\x89PNG\r\n\x1a\n")


def test_the_parameters_are_those_the_command_lists():
    table = quillane.parameters()
    usage = sim("--help").stdout
    listed = usage[usage.index("Parameters (name"):].splitlines()[1:]
    names = [line.split()[0] for line in listed[:listed.index("")] if line.startswith("  ")]
    assert list(table["name"]) == names
    loss = table[table["name"] == "loss"].iloc[0]
    assert (loss["min"], loss["max"], loss["kind"]) == (0, 1, "decimal")
    assert loss["meaning"] in usage and loss["range"] in usage


def test_without_pandas_the_tables_are_structured_arrays_of_the_same_values(monkeypatch):
    with_pandas = quillane.batch(30, seed=2**64 - 10, runs_table=True, sweep={"loss": [0, 0.5]})
    monkeypatch.setattr(quillane, "_pandas", None)
    without = quillane.batch(30, seed=2**64 - 10, runs_table=True, sweep={"loss": [0, 0.5]})
    for mine, frame in [(without.points, with_pandas.points), (without.runs, with_pandas.runs)]:
        assert isinstance(mine, np.ndarray) and mine.dtype.names == tuple(frame.columns)
        for name in frame.columns:
            assert mine[name].tolist() == frame[name].tolist(), name
    assert without.runs["seed"].dtype == np.uint64
    assert isinstance(quillane.parameters(), np.ndarray)


def test_the_progress_bar_counts_every_run(capsys):
    result = quillane.batch(3000, seed=1, progress=True, threads=1)
    bar = capsys.readouterr().err
    assert "3.00k/3.00k" in bar
    assert result.summary_text == quillane.batch(3000, seed=1).summary_text


def test_shards_in_a_row_merge_into_a_state_that_merges_again(tmp_path):
    states = [tmp_path / f"s{k}.json" for k in range(4)]
    for k, state in enumerate(states):
        quillane.batch(70, seed=9, sweep={"exponent": [1, 3, 5]}, shard=(k, 4), state=state)
    part = quillane.merge(states[1:3], state=tmp_path / "mine.json")
    sim("merge", *states[1:3], "--state", tmp_path / "theirs.json")
    assert (part.points, part.summary_text) == (None, "")
    assert (tmp_path / "mine.json").read_bytes() == (tmp_path / "theirs.json").read_bytes()
    whole = quillane.merge([states[3], tmp_path / "mine.json", states[0]])
    assert whole.summary_text == sim("--runs", 70, "--seed", 9, "--sweep", "exponent=1,3,5",
                                     "--quiet").stdout
    with pytest.raises(RuntimeError) as gap:
        quillane.merge([states[0], states[2]], state=tmp_path / "gap.json")
    assert sim("merge", states[0], states[2], "--state", tmp_path / "gap.json",
               check=False).stderr == f"quillane-sim: {gap.value}\n"
    assert not (tmp_path / "gap.json").exists()


@pytest.mark.parametrize("k", [0, 1, 2])
def test_a_shards_runs_are_the_commands_even_when_it_has_none(k, tmp_path):
    shard = quillane.batch(2, seed=30, shard=(k, 3), state=tmp_path / "mine.json", runs_table=True)
    cli = sim("--runs", 2, "--seed", 30, "--quiet", "--shard", f"{k}/3", "--state",
              tmp_path / "theirs.json", "--csv", tmp_path / "runs.csv")
    assert shard.summary_text == cli.stdout
    assert_table_is(shard.runs, (tmp_path / "runs.csv").read_text())
