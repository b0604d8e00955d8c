"""Experiment files, linked sweeps and the files a batch writes, from Python as from the command
line: the same bytes, the same data package, and the file's settings replaced by keywords as by
options."""

import json
from pathlib import Path

import pytest

import quillane
from conftest import sim

REPO = Path(__file__).resolve().parents[2]


def package_resources(folder):
    package = json.loads((folder / "datapackage.json").read_text())
    return [(r["name"], r["path"], [f["name"] for f in r["schema"]["fields"]])
            for r in package["resources"]]


def test_a_linked_sweep_with_its_files_is_the_commands(tmp_path):
    cli_dir, py_dir = tmp_path / "cli", tmp_path / "py"
    cli_dir.mkdir()
    py_dir.mkdir()
    sim("--runs", 30, "--seed", 4, "--sweep", "b_desirable=2:6:2", "--link", "b_undesirable=1:3:1",
        "--csv", cli_dir / "runs.csv", "--points-csv", cli_dir / "points.csv", "--quiet")
    result = quillane.batch(30, seed=4, sweep={"b_desirable": "2:6:2"},
                            link={"b_desirable": {"b_undesirable": [1, 2, 3]}},
                            csv=py_dir / "runs.csv", points_csv=py_dir / "points.csv")
    for name in ["runs.csv", "points.csv"]:
        assert (py_dir / name).read_bytes() == (cli_dir / name).read_bytes(), name
    assert result.points_csv == (cli_dir / "points.csv").read_text()
    assert package_resources(py_dir) == package_resources(cli_dir)


def test_the_readmes_experiment_runs_with_its_link_and_keywords_in_place(tmp_path):
    experiment = REPO / "docs" / "minority-ratio-by-loss.toml"
    points = tmp_path / "points.csv"
    cli = sim("--experiment", experiment, "--runs", 20, "--points-csv", points, "--quiet",
              "--set", "fade=2", "--plot", tmp_path / "cli.svg")
    result = quillane.run_experiment(experiment, runs=20, fade=2, plot=tmp_path / "py.svg")
    assert result.summary_text == cli.stdout
    assert result.points_csv == points.read_text()
    assert (tmp_path / "py.svg").exists()


def test_a_sweep_given_replaces_the_files_and_a_link_needs_its_sweep(tmp_path):
    experiment = tmp_path / "e.toml"
    experiment.write_text('runs = 10\nseed = 3\n[parameters]\nloss = 0.2\n'
                          '[[sweep]]\nfade = [0, 1]\n')
    cli = sim("--experiment", experiment, "--sweep", "loss=0.1,0.3", "--quiet")
    assert quillane.run_experiment(experiment, sweep={"loss": [0.1, 0.3]}).summary_text == \
        cli.stdout
    with pytest.raises(TypeError, match="link goes with sweep"):
        quillane.run_experiment(experiment, link={"fade": {"exponent": [1, 3]}})
    with pytest.raises(ValueError, match="link: loss is not swept"):
        quillane.batch(5, seed=1, sweep={"fade": [0, 1]}, link={"loss": {"exponent": [1, 3]}})


def test_a_fit_experiment_is_the_fit_the_command_runs(tmp_path):
    data = REPO / "docs" / "fit-example.csv"
    experiment = tmp_path / "fit.toml"
    experiment.write_text(f'seed = 6\n[fit]\ndata = "{data}"\nfree = ["loss=0:1"]\n'
                          'particles = 30\nmax_simulations = 120\n'
                          '[outputs]\nposterior_csv = "posterior.csv"\n')
    cli = sim("fit", data, "--free", "loss=0:1", "--particles", 30, "--max-simulations", 120,
              "--seed", 6, "--quiet", "--posterior-csv", tmp_path / "cli.csv")
    result = quillane.run_experiment(experiment)
    assert result.summary_text == cli.stdout
    assert (tmp_path / "posterior.csv").read_bytes() == (tmp_path / "cli.csv").read_bytes()


def test_an_interrupted_or_refused_batch_writes_no_file(tmp_path):
    with pytest.raises(ValueError) as refused:
        quillane.batch(10, seed=1, csv=tmp_path / "same.csv", points_csv=tmp_path / "same.csv")
    assert refused.value.field is None or refused.value.field
    with pytest.raises(RuntimeError):
        quillane.batch(10, seed=1, csv=tmp_path / "runs.csv",
                       state=tmp_path / "missing" / "s.json")
    assert list(tmp_path.iterdir()) == []
