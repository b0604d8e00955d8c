"""Arguments the command line refuses are refused with its line, naming the keyword where it
names the option, as ValueError with the keyword in its field; arguments of a type it could not
be given raise TypeError."""

import pytest

import quillane
from conftest import in_keywords, sim

# (the package's arguments, quillane-sim's options) that quillane-sim refuses with exit 2.
REFUSED = [
    (dict(runs=0), ["--runs", 0]),
    (dict(runs=2**64), ["--runs", 2**64]),
    (dict(runs=5, seed=-1), ["--runs", 5, "--seed", -1]),
    (dict(runs=5, seed=2**64), ["--runs", 5, "--seed", 2**64]),
    (dict(runs=5, threads=0), ["--runs", 5, "--threads", 0]),
    (dict(runs=5, threads=257), ["--runs", 5, "--threads", 257]),
    (dict(runs=5, loss=2), ["--runs", 5, "--set", "loss=2"]),
    (dict(runs=5, loss=float("nan")), ["--runs", 5, "--set", "loss=nan"]),
    (dict(runs=5, exponent=2), ["--runs", 5, "--set", "exponent=2"]),
    (dict(runs=5, a_desirable=2.0), ["--runs", 5, "--set", "a_desirable=2.0"]),
    (dict(runs=5, colour=1), ["--runs", 5, "--set", "colour=1"]),
    (dict(runs=5, a_desirable=0, a_undesirable=0),
     ["--runs", 5, "--set", "a_desirable=0", "--set", "a_undesirable=0"]),
    (dict(runs=5, sweep={"loss": "0:2:1"}), ["--runs", 5, "--sweep", "loss=0:2:1"]),
    (dict(runs=5, sweep={"colour": [1]}), ["--runs", 5, "--sweep", "colour=1"]),
    (dict(runs=5, sweep={"loss": []}), ["--runs", 5, "--sweep", "loss="]),
    (dict(runs=5, sweep={"loss": [0], "fade": [0], "exponent": [1], "a_desirable": [10],
                         "b_desirable": [4]}),
     ["--runs", 5, "--sweep", "loss=0", "--sweep", "fade=0", "--sweep", "exponent=1", "--sweep",
      "a_desirable=10", "--sweep", "b_desirable=4"]),
    (dict(runs=5, sweep=["loss=0", "loss=1"]), ["--runs", 5, "--sweep", "loss=0", "--sweep",
                                               "loss=1"]),
    (dict(runs=5, sweep={"loss": [0, 1]}, loss=0.5),
     ["--runs", 5, "--sweep", "loss=0,1", "--set", "loss=0.5"]),
    (dict(runs=5, sweep={"fade": [0, 200]}), ["--runs", 5, "--sweep", "fade=0,200"]),
    (dict(runs=2**63, sweep={"loss": [0, 0.5]}),
     ["--runs", 2**63, "--sweep", "loss=0,0.5"]),
    (dict(runs=5, sweep={"loss": "0:1:0.0001", "exponent": "1:5:2"}),
     ["--runs", 5, "--sweep", "loss=0:1:0.0001", "--sweep", "exponent=1:5:2"]),
    (dict(runs=5, shard=(0, 2)), ["--runs", 5, "--shard", "0/2"]),
    (dict(runs=5, shard=(2, 2), state="s.json"), ["--runs", 5, "--shard", "2/2", "--state",
                                                  "s.json"]),
]


@pytest.mark.parametrize("arguments, options", REFUSED)
def test_refused_as_the_command_line_refuses(arguments, options, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    cli = sim(*options, "--quiet", check=False)
    assert cli.returncode == 2
    with pytest.raises(ValueError) as refused:
        quillane.batch(**arguments)
    assert str(refused.value) == in_keywords(cli.stderr)
    assert refused.value.field in {"runs", "seed", "threads", "set", "sweep", "shard"}
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("call, option", [
    (lambda: quillane.batch("10"), "runs"),
    (lambda: quillane.batch(10.0), "runs"),
    (lambda: quillane.batch(True), "runs"),
    (lambda: quillane.batch(10, seed=1.5), "seed"),
    (lambda: quillane.run("1"), "seed"),
    (lambda: quillane.batch(10, threads="2"), "threads"),
    (lambda: quillane.batch(10, shard="0/2", state="s"), "shard"),
    (lambda: quillane.batch(10, loss=None), "loss"),
    (lambda: quillane.batch(10, loss=True), "loss"),
    (lambda: quillane.batch(10, sweep={"loss": 0.5}), "loss"),
    (lambda: quillane.batch(10, sweep=5), "sweep"),
    (lambda: quillane.merge("state.json"), "merge"),
    (lambda: quillane.plot("result", "x.svg"), "plot"),
])
def test_a_value_of_the_wrong_type_raises_type_error(call, option):
    with pytest.raises(TypeError, match=option):
        call()


def test_a_run_refuses_what_the_command_refuses():
    cli = sim("--seed", 1, "--set", "fade=100", check=False)
    with pytest.raises(ValueError) as refused:
        quillane.run(1, fade=100)
    assert str(refused.value) == in_keywords(cli.stderr)


def test_merge_fails_as_the_command_does(tmp_path):
    state = tmp_path / "s0.json"
    quillane.batch(10, seed=1, shard=(0, 2), state=state)
    for states in [[state], [tmp_path / "missing.json"]]:
        cli = sim("merge", *states, check=False)
        assert cli.returncode == 1
        with pytest.raises(RuntimeError) as failed:
            quillane.merge(states)
        assert cli.stderr == f"quillane-sim: {failed.value}\n"
    with pytest.raises(ValueError, match="merge needs the state files of the shards"):
        quillane.merge([])


def test_plot_refuses_what_the_command_refuses(tmp_path):
    cli = sim("--runs", 5, "--quiet", "--plot", tmp_path / "charts.txt", check=False)
    with pytest.raises(ValueError) as refused:
        quillane.plot(quillane.batch(5, seed=1), tmp_path / "charts.txt")
    # The same words, the argument named as Python names it.
    assert cli.stderr == f"quillane-sim: {refused.value} (see --help)\n".replace("path", "--plot", 1)
    assert str(refused.value).startswith("path takes a file name ending in .png, .svg or .pdf")
    shard = quillane.batch(5, seed=1, shard=(0, 2), state=tmp_path / "s.json")
    with pytest.raises(ValueError, match="a shard has only part"):
        quillane.plot(shard, tmp_path / "charts.svg")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["s.json"]


def test_a_state_that_cannot_be_written_fails_before_the_runs(tmp_path):
    with pytest.raises(RuntimeError, match="missing"):
        quillane.batch(10**12, seed=1, state=tmp_path / "missing" / "s.json")
