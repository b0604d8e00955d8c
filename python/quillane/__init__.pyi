import os
from collections.abc import Iterable, Mapping, Sequence
from typing import Any, Union

import numpy as np
import numpy.typing as npt

__version__: str

# A pandas DataFrame when pandas can be imported, else a NumPy structured array.
Table = Any
ParameterValue = Union[int, float, str]
SweepValues = Union[str, Iterable[ParameterValue]]
Path = Union[str, os.PathLike[str]]
# A path to a CSV of one row per participant, or a pandas DataFrame with its columns.
Data = Union[str, os.PathLike[str], Any]

class Run:
    """One run: z scores of groups A and B, the recall table, the faded traces and the log."""

    seed: int
    z_a: float
    z_b: float
    recall: npt.NDArray[np.int32]
    """2 × 2: rows group A and group B, columns desirable and undesirable."""
    faded: int
    log: list[str]
    """The ten lines of ``quillane-sim --seed``."""

class BatchResult:
    """What a batch or a merge gives."""

    seed: int
    summary_text: str
    """What ``quillane-sim --quiet`` prints for the same batch."""
    points: Table | None
    """The columns of ``--points-csv``; None for a shard."""
    runs: Table | None
    """The columns of ``--csv`` when the batch was asked for them, else None."""
    @property
    def points_csv(self) -> str | None: ...

class FitResult:
    """What a fit gives."""

    seed: int
    summary_text: str
    """What ``quillane-sim fit --quiet`` prints for the same fit."""
    posterior: Table
    """The final particles with their weights and distances: the columns of ``--posterior-csv``."""
    posterior_csv: str
    generations: Table
    """Per generation: tolerance, acceptance, ess, simulations and particles."""
    predictive: Table
    """Per statistic: observed, low, high (the 95 % interval), inside (1 or 0) and quantile."""
    warnings: list[str]
    """The summary's notes and warnings in words; empty when there are none."""

class CalibrationResult:
    """What a calibration gives."""

    seed: int
    summary_text: str
    """What ``quillane-sim calibrate --quiet`` prints for the same calibration."""
    coverage: Table
    """Per free parameter and level: parameter, level, coverage, low and high (its 95 % interval)."""

class CompareResult:
    """What a comparison of accounts gives."""

    seed: int
    summary_text: str
    """What ``quillane-sim compare --quiet`` prints for the same comparison."""
    posterior: Table
    """The final particles: their account, every account's free parameters, weights, distances."""
    posterior_csv: str
    probabilities: dict[str, float]
    """Each account's posterior probability, by name."""
    errors: dict[str, float]
    """The Monte Carlo standard error of each account's probability."""
    bayes_factors: dict[str, dict[str, float]]
    """``[a][b]``: the probability of a over that of b."""

def parameters() -> Table:
    """The model's parameters: name, kind, default, min, max, range and meaning."""

def run(seed: int, **params: ParameterValue) -> Run:
    """One run from ``seed`` with the parameters given, as ``quillane-sim --seed SEED``."""

def batch(
    runs: int,
    seed: int | None = None,
    threads: int | None = None,
    sweep: Mapping[str, SweepValues] | str | Sequence[str] | None = None,
    runs_table: bool = False,
    progress: bool = False,
    shard: tuple[int, int] | None = None,
    state: Path | None = None,
    link: Mapping[str, Mapping[str, SweepValues]] | None = None,
    csv: Path | None = None,
    points_csv: Path | None = None,
    save_experiment: Path | None = None,
    **params: ParameterValue,
) -> BatchResult:
    """``runs`` seeded runs at every point, as ``quillane-sim --runs RUNS --seed SEED``."""

def merge(states: Iterable[Path], state: Path | None = None) -> BatchResult:
    """The result of the whole batch from the state files of all its shards."""

def plot(result: BatchResult, path: Path) -> None:
    """The charts of ``--plot``, to a .png, .svg or .pdf file."""

def fit(
    data: Data | None = None,
    free: Mapping[str, tuple[ParameterValue, ParameterValue] | str | None] | str | Sequence[str] = (),
    *,
    observed: Mapping[str, float] | str | None = None,
    participants: int | None = None,
    seed: int | None = None,
    threads: int | None = None,
    particles: int | None = None,
    max_simulations: int | None = None,
    progress: bool = False,
    posterior_csv: Path | None = None,
    save_experiment: Path | None = None,
    each: bool = False,
    **params: ParameterValue,
) -> FitResult | Table:
    """The posterior of the free parameters given a data file or observed means, as
    ``quillane-sim fit``; with ``each``, every participant's posterior in one data frame."""

def compare(
    data: Data | None = None,
    accounts: Mapping[str, object] | None = None,
    *,
    observed: Mapping[str, float] | str | None = None,
    participants: int | None = None,
    seed: int | None = None,
    threads: int | None = None,
    particles: int | None = None,
    max_simulations: int | None = None,
    progress: bool = False,
    posterior_csv: Path | None = None,
    **params: ParameterValue,
) -> CompareResult:
    """The posterior probability of each account given a data file or observed means, as
    ``quillane-sim compare``."""

def calibrate(
    free: Mapping[str, tuple[ParameterValue, ParameterValue] | str | None] | str | Sequence[str] = (),
    *,
    participants: int | None = None,
    repeats: int | None = None,
    seed: int | None = None,
    threads: int | None = None,
    particles: int | None = None,
    max_simulations: int | None = None,
    progress: bool = False,
    **params: ParameterValue,
) -> CalibrationResult:
    """The coverage of the fit's central intervals over truths drawn from the prior, as
    ``quillane-sim calibrate``."""

def run_experiment(
    path: Path, runs_table: bool = False, progress: bool = False, **overrides: object
) -> BatchResult | FitResult | Table:
    """The experiment an experiment file describes, its settings replaced by ``overrides``."""
