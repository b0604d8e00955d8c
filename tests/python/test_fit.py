"""A fit from Python gives the bytes quillane-sim fit gives, and refuses what it refuses."""

import tempfile

import pytest

import quillane
from conftest import in_keywords, sim

MEANS = {"a_desirable": 15.5, "a_undesirable": 7.5, "b_desirable": 11.5, "b_undesirable": 4.5}
MEANS_TEXT = "a_desirable=15.5,a_undesirable=7.5,b_desirable=11.5,b_undesirable=4.5"
SMALL = ["--particles", 30, "--max-simulations", 120, "--seed", 4, "--quiet"]


def test_a_fit_to_a_data_file_is_the_commands(tmp_path):
    data, posterior = tmp_path / "data.csv", tmp_path / "posterior.csv"
    sim("--runs", 25, "--seed", 8, "--set", "loss=0.4", "--csv", data, "--quiet")
    cli = sim("fit", data, "--free", "loss=0:1", "--free", "exponent=1:5", *SMALL,
              "--posterior-csv", posterior, "--threads", 2)
    result = quillane.fit(data, {"loss": (0, 1), "exponent": "1:5"}, particles=30,
                          max_simulations=120, seed=4, threads=1)
    assert result.summary_text == cli.stdout
    assert result.posterior_csv == posterior.read_text()
    assert list(result.posterior.columns)[1:3] == ["loss", "exponent"]
    assert result.posterior["weight"].sum() == pytest.approx(1)
    assert result.seed == 4
    # The generations and the predictive check as data are the summary's tables, to its digits.
    assert list(result.generations["simulations"]) == \
        [int(line.split()[4]) for line in cli.stdout.split("simulations\n")[1].splitlines()
         if line.split() and line.split()[0].isdigit()]
    assert result.generations["simulations"].sum() <= 120 + 30
    for row in result.predictive.itertuples():
        assert f"{row.observed:9.4f}  [{row.low:.4f}, {row.high:.4f}]" in cli.stdout
        assert bool(row.inside) == (row.low <= row.observed <= row.high)
        assert 0 <= row.quantile <= 1
    assert result.warnings == [line[len("warning: "):] for line in cli.stdout.splitlines()
                               if line.startswith("warning: ")]


def test_a_fit_with_a_narrowed_prior_and_data_far_from_it_warns_in_words(tmp_path):
    data = tmp_path / "data.csv"
    sim("--runs", 40, "--seed", 1, "--set", "loss=0.9", "--csv", data, "--quiet")
    result = quillane.fit(data, ["loss=0:0.2", "group_noise"], particles=30,
                          max_simulations=300, seed=1)
    assert result.warnings[0].startswith("the prior of group_noise is narrowed to 0 to 44")
    assert any("hardly ever produces values so" in w for w in result.warnings)


def test_a_fit_to_observed_means_with_a_design_is_the_commands():
    cli = sim("fit", "--observed", MEANS_TEXT, "--participants", 40, "--free", "loss",
              "--set", "exponent=5", *SMALL)
    result = quillane.fit(observed=MEANS, participants=40, free=["loss"], particles=30,
                          max_simulations=120, seed=4, exponent=5)
    assert result.summary_text == cli.stdout


# (the package's arguments, quillane-sim's arguments, the exception) of refused fits.
REFUSED = [
    (dict(free=["speed"]), ["--free", "speed"], ValueError),
    (dict(free=["loss=1:0"]), ["--free", "loss=1:0"], ValueError),
    (dict(free=["loss"], loss=0.5), ["--free", "loss", "--set", "loss=0.5"], ValueError),
    (dict(free=["loss"], max_simulations=40), ["--free", "loss", "--max-simulations", 40],
     ValueError),
    (dict(free=["loss"], a_desirable=40), ["--free", "loss", "--set", "a_desirable=40"],
     ValueError),
]


@pytest.mark.parametrize("arguments, options, exception", REFUSED)
def test_refused_fits_say_what_the_command_says(arguments, options, exception):
    cli = sim("fit", "--observed", MEANS_TEXT, "--participants", 40, "--seed", 1, "--quiet",
              *options, check=False)
    assert cli.returncode != 0
    with pytest.raises(exception) as refused:
        quillane.fit(observed=MEANS, participants=40, seed=1, **arguments)
    assert str(refused.value) == in_keywords(cli.stderr)


def test_each_participants_fit_is_the_commands_as_one_data_frame(tmp_path):
    data, posterior = tmp_path / "data.csv", tmp_path / "posterior.csv"
    sim("--runs", 3, "--seed", 8, "--csv", data, "--quiet")
    cli = sim("fit", data, "--free", "loss", "--each", *SMALL, "--posterior-csv", posterior)
    table = quillane.fit(_frame_of(data), ["loss"], particles=30, max_simulations=120, seed=4,
                         each=True)
    assert list(table.columns) == ["participant", "particle", "loss", "weight", "distance"]
    assert list(table["participant"].unique()) == [1, 2, 3]
    assert table.groupby("participant")["weight"].sum().tolist() == pytest.approx([1, 1, 1])
    assert table.equals(_frame_of(posterior))
    assert table.attrs["seed"] == 4
    assert table.attrs["summary_text"] == cli.stdout.replace(str(data), "the data frame")
    assert table.attrs["warnings"] == [
        line.replace(": warning: ", ": ", 1) for line in cli.stdout.splitlines()
        if ": warning: " in line]
    # Means have no participants' rows.
    with pytest.raises(ValueError, match="^each fits each participant's row"):
        quillane.fit(observed=MEANS, participants=40, free=["loss"], seed=1, each=True)


def test_a_data_file_it_refuses_is_named_with_its_line_and_column(tmp_path):
    data = tmp_path / "bad.csv"
    data.write_text("a_desirable,a_undesirable,b_desirable,b_undesirable\n18,8,9,4\n18,8,9,x\n")
    cli = sim("fit", data, "--free", "loss", "--seed", 1, "--quiet", check=False)
    assert cli.returncode == 1
    with pytest.raises(RuntimeError) as refused:
        quillane.fit(data, ["loss"], seed=1)
    assert str(refused.value) == cli.stderr.strip().removeprefix("quillane-sim: ")
    assert ":3:" in str(refused.value) or "line 3" in str(refused.value)


def test_a_comparison_is_the_commands_with_its_probabilities(tmp_path):
    data, posterior = tmp_path / "data.csv", tmp_path / "posterior.csv"
    sim("--runs", 60, "--seed", 8, "--account", "regression", "--csv", data, "--quiet")
    cli = sim("compare", data, "--account", "exemplar", "--free", "loss",
              "--account", "associative", "--set", "exposure_passes=3", "--free", "learning_rate",
              "--account", "regression", "--free", "registration", *SMALL,
              "--posterior-csv", posterior, "--threads", 2)
    result = quillane.compare(data, {"exemplar": ["loss"],
                                     "associative": {"free": ["learning_rate"],
                                                     "set": {"exposure_passes": 3}},
                                     "regression": {"registration": None}},
                              particles=30, max_simulations=120, seed=4, threads=1)
    assert result.summary_text == cli.stdout
    assert result.posterior_csv == posterior.read_text()
    assert list(result.probabilities) == ["exemplar", "associative", "regression"]
    assert sum(result.probabilities.values()) == pytest.approx(1)
    for account, probability in result.probabilities.items():
        rows = result.posterior[result.posterior["account"] == account]
        assert rows["weight"].sum() == pytest.approx(probability)
        assert f"\n{account:<13} {probability:11.4f}" in cli.stdout
    assert result.bayes_factors["regression"]["regression"] == pytest.approx(1)


def test_a_refused_comparison_says_what_the_command_says():
    cli = sim("compare", "--observed", MEANS_TEXT, "--participants", 40, "--seed", 1, "--quiet",
              "--account", "exemplar", "--free", "loss", check=False)
    assert cli.returncode == 2
    with pytest.raises(ValueError) as refused:
        quillane.compare(observed=MEANS, participants=40, seed=1, accounts={"exemplar": ["loss"]})
    assert str(refused.value) == in_keywords(cli.stderr)


def _frame_of(path):
    import pandas
    return pandas.read_csv(path, float_precision="round_trip")


def test_a_fit_to_a_data_frame_is_the_fit_of_its_rows_from_a_file(tmp_path, monkeypatch):
    data = tmp_path / "data.csv"
    sim("--runs", 20, "--seed", 3, "--set", "loss=0.3", "--csv", data, "--quiet")
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path / "tmp"))
    (tmp_path / "tmp").mkdir()
    frame = _frame_of(data)
    # favours_a with its empty cells, as a frame of only the data's columns would have them.
    frame["favours_a"] = [1, 0, 0.5, None] * 5
    data_with_favours = tmp_path / "favours.csv"
    frame.to_csv(data_with_favours, index=False)
    for source, rows in ((data, _frame_of(data)), (data_with_favours, frame)):
        from_file = quillane.fit(source, ["loss"], particles=30, max_simulations=120, seed=5)
        from_frame = quillane.fit(rows, ["loss"], particles=30, max_simulations=120, seed=5)
        assert from_frame.summary_text == from_file.summary_text.replace(str(source),
                                                                         "the data frame")
        assert from_frame.posterior_csv == from_file.posterior_csv
    assert not list((tmp_path / "tmp").iterdir())


# Frames the fit refuses: (what is done to a good frame).
BAD_FRAMES = [
    ("a missing column", lambda f: f.drop(columns=["b_undesirable"])),
    ("a negative count", lambda f: f.assign(a_desirable=[-1] + list(f["a_desirable"][1:]))),
]


@pytest.mark.parametrize("case, spoil", BAD_FRAMES)
def test_a_data_frame_it_refuses_is_named_as_the_command_names_its_file(tmp_path, monkeypatch,
                                                                       case, spoil):
    data, bad = tmp_path / "data.csv", tmp_path / "bad.csv"
    sim("--runs", 4, "--seed", 3, "--csv", data, "--quiet")
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path / "tmp"))
    (tmp_path / "tmp").mkdir()
    frame = spoil(_frame_of(data))
    frame.to_csv(bad, index=False, lineterminator="\n")
    cli = sim("fit", bad, "--free", "loss", "--seed", 1, "--quiet", check=False)
    assert cli.returncode == 1, case
    with pytest.raises(RuntimeError) as refused:
        quillane.fit(frame, ["loss"], seed=1)
    message = cli.stderr.strip().removeprefix("quillane-sim: ")
    assert str(refused.value) == message.replace(str(bad), "the data frame")
    with pytest.raises(RuntimeError) as refused:
        quillane.compare(frame, {"exemplar": ["loss"], "regression": ["registration"]}, seed=1)
    assert str(refused.value) == message.replace(str(bad), "the data frame")
    assert not list((tmp_path / "tmp").iterdir())


def test_a_fit_of_a_data_frame_saves_no_experiment_that_names_a_removed_file(tmp_path):
    data = tmp_path / "data.csv"
    sim("--runs", 4, "--seed", 3, "--csv", data, "--quiet")
    with pytest.raises(ValueError, match="save_experiment"):
        quillane.fit(_frame_of(data), ["loss"], seed=1, save_experiment=tmp_path / "e.toml")
    assert not (tmp_path / "e.toml").exists()


def test_a_calibration_is_the_commands_with_its_coverage_as_a_table():
    cli = sim("calibrate", "--free", "loss", "--participants", 5, "--repeats", 4, *SMALL)
    result = quillane.calibrate(["loss"], participants=5, repeats=4, particles=30,
                                max_simulations=120, seed=4, threads=1)
    assert result.summary_text == cli.stdout
    assert result.seed == 4
    assert list(result.coverage["parameter"]) == ["loss"] * 3
    assert list(result.coverage["level"]) == [0.5, 0.8, 0.95]
    for row in result.coverage.itertuples():
        assert row.coverage * 4 == round(row.coverage * 4)  # a share of the four fits
        assert 0 <= row.low <= row.coverage <= row.high <= 1


def test_a_refused_calibration_says_what_the_command_says():
    cli = sim("calibrate", "--free", "loss", "--participants", 5, "--seed", 1, "--quiet",
              check=False)
    assert cli.returncode == 2
    with pytest.raises(ValueError) as refused:
        quillane.calibrate(["loss"], participants=5, seed=1)
    assert str(refused.value) == in_keywords(cli.stderr)
