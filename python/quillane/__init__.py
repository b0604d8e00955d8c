"""Quillane from Python: seeded runs, batches, sweeps and shard merges of the illusory-correlation
model, at the engine's speed and with the same bits as ``quillane-sim``.

    >>> import quillane
    >>> result = quillane.batch(10_000, seed=1, sweep={"loss": [0.0, 0.25, 0.5]})
    >>> result.points[["loss", "z_a_mean", "phi_mean"]]

Tables are pandas data frames when pandas can be imported, else NumPy structured arrays. Values
are checked as the command line checks them, by the same request layer, and refused with the
line it prints, naming the keyword (``runs``) where it names the option (``--runs``):
ValueError for a value it refuses (its ``field`` attribute names the keyword), TypeError for a
value of the wrong type.
"""

from __future__ import annotations

import csv
import io
import itertools
import math
import numbers
import os
import tempfile
from collections.abc import Iterable, Mapping
from contextlib import contextmanager

import numpy as np

from . import _quillane

try:
    import pandas as _pandas
except ImportError:  # the tables are NumPy structured arrays then
    _pandas = None

__version__ = _quillane.VERSION

__all__ = ["Run", "BatchResult", "FitResult", "CompareResult", "CalibrationResult", "parameters",
           "run", "batch", "merge", "plot", "fit", "compare", "calibrate", "run_experiment"]

def _whole(value, field: str) -> str:
    """A whole number as the request layer reads it, which checks its range."""
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{field} takes a whole number, not {type(value).__name__}")
    return str(int(value))


def _value_text(name: str, value) -> str:
    """A parameter's value as --set NAME=VALUE would spell it (floats in their shortest form)."""
    if isinstance(value, str):
        return value
    if isinstance(value, numbers.Integral) and not isinstance(value, bool):
        return str(int(value))
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return repr(float(value))
    raise TypeError(f"{name} takes a number, not {type(value).__name__}")


def _parameter_fields(params: Mapping) -> list[tuple[str, str]]:
    """The fields of the keywords of a design: ``account="regression"`` names the account (as
    ``--account``), every other keyword sets a parameter (as ``--set NAME=VALUE``)."""
    fields = []
    for name, value in params.items():
        if name == "account":
            if not isinstance(value, str):
                raise TypeError(f"account takes a name, not {type(value).__name__}")
            fields.append(("account", value))
        else:
            fields.append(("set", f"{name}={_value_text(name, value)}"))
    return fields


def _values_text(name: str, values) -> str:
    if isinstance(values, str):
        return values
    if isinstance(values, Iterable):
        # One value past the most a sweep takes is enough for the engine to refuse it: the rest
        # of a long range or generator is never made.
        values = itertools.islice(values, _quillane.MAX_SWEEP_POINTS + 1)
        return ",".join(_value_text(name, v) for v in values)
    raise TypeError(f"sweep takes values or a range for {name}, not {type(values).__name__}")


def _path(path):
    """A file name as the engine takes it: bytes, so that a name that is not UTF-8 (``bytes``, or
    ``str`` with the surrogates ``os.fsdecode`` gives such names) reaches the file it names."""
    return None if path is None else os.fsencode(path)


def _sweep_texts(sweep) -> list[str]:
    """NAME=... texts as a sweep takes them, from a mapping of names to values or ranges."""
    if sweep is None:
        return []
    if isinstance(sweep, str):
        return [sweep]
    if isinstance(sweep, Mapping):
        return [f"{name}={_values_text(name, values)}" for name, values in sweep.items()]
    if isinstance(sweep, Iterable) and all(isinstance(s, str) for s in sweep):
        return list(sweep)
    raise TypeError("sweep takes {name: values or 'FROM:TO:STEP'} or 'NAME=...' texts")


def _sweep_fields(sweep, link) -> list[tuple[str, str]]:
    """Each sweep, followed by the parameters linked to it: link maps a swept parameter's name
    to {linked name: values or 'FROM:TO:STEP'}, each with as many values as the sweep."""
    link = {} if link is None else link
    if not isinstance(link, Mapping) or not all(isinstance(v, Mapping) for v in link.values()):
        raise TypeError("link takes {swept name: {linked name: values or 'FROM:TO:STEP'}}")
    fields = []
    for text in _sweep_texts(sweep):
        fields.append(("sweep", text))
        for name, values in link.get(text.split("=", 1)[0], {}).items():
            fields.append(("link", f"{name}={_values_text(name, values)}"))
    swept = {text.split("=", 1)[0] for text in _sweep_texts(sweep)}
    for name in link:
        if name not in swept:
            raise ValueError(f"link: {name} is not swept")
    return fields


def _column(cells):
    try:
        return np.array([int(c) for c in cells], dtype=np.int64)
    except OverflowError:
        return np.array([int(c) for c in cells], dtype=np.uint64)
    except ValueError:
        return np.array([float(c) if c else np.nan for c in cells], dtype=np.float64)


def _table(text: str):
    """A CSV as quillane-sim writes it, as a data frame or a structured array, to the last bit."""
    if _pandas is not None:
        return _pandas.read_csv(io.StringIO(text), float_precision="round_trip")
    rows = list(csv.reader(io.StringIO(text)))
    names, rows = rows[0], rows[1:]
    columns = [_column(cells) for cells in zip(*rows)] if rows else \
        [np.array([], dtype=np.float64) for _ in names]
    table = np.empty(len(rows), dtype=[(n, c.dtype) for n, c in zip(names, columns)])
    for name, column in zip(names, columns):
        table[name] = column
    return table


def _records(names, rows):
    if _pandas is not None:
        return _pandas.DataFrame(rows, columns=names)
    columns = [np.array(cells) for cells in zip(*rows)]
    table = np.empty(len(rows), dtype=[(n, c.dtype) for n, c in zip(names, columns)])
    for name, column in zip(names, columns):
        table[name] = column
    return table


class Run:
    """One run: z scores of groups A and B, the recall table, the faded traces and the log.

    ``recall`` is a 2 × 2 array: rows group A and group B, columns desirable and undesirable
    behaviours attributed to that group. ``log`` holds the ten lines of ``quillane-sim --seed``.
    """

    __slots__ = ("seed", "z_a", "z_b", "recall", "faded", "log")

    def __init__(self, seed: int, z_a: float, z_b: float, recall, faded: int, log: list[str]):
        self.seed = seed
        self.z_a = z_a
        self.z_b = z_b
        self.recall = np.array(recall, dtype=np.int32)
        self.faded = faded
        self.log = log

    def __repr__(self) -> str:
        return f"Run(seed={self.seed}, z_a={self.z_a!r}, z_b={self.z_b!r}, faded={self.faded})"


class BatchResult:
    """What a batch or a merge gives: ``points`` (the columns of ``--points-csv``; None for a
    shard), ``runs`` (the columns of ``--csv`` when asked for, else None), ``seed`` (of run 0) and
    ``summary_text`` (what ``quillane-sim --quiet`` prints for the same batch)."""

    __slots__ = ("_outcome", "seed", "summary_text", "points", "runs")

    def __init__(self, outcome):
        self._outcome = outcome
        self.seed = outcome.seed
        self.summary_text = outcome.summary
        self.points = None if outcome.shard else _table(outcome.points_csv)
        self.runs = None if outcome.runs_csv is None else _table(outcome.runs_csv)

    @property
    def points_csv(self) -> str | None:
        """The points as the text of ``--points-csv``; None for a shard."""
        return None if self._outcome.shard else self._outcome.points_csv

    def __repr__(self) -> str:
        return f"BatchResult(seed={self.seed})\n{self.summary_text}"


class FitResult:
    """What a fit gives: ``posterior`` (the final particles with their weights and distances, the
    columns of ``--posterior-csv``), ``seed`` and ``summary_text`` (what ``quillane-sim fit
    --quiet`` prints: the posterior of each free parameter, the generations and the posterior
    predictive check); ``generations`` (per generation its tolerance, acceptance, ESS, simulations
    and particles), ``predictive`` (per statistic the observed value, the 95 % interval, whether
    it is inside and the data's quantile) as data frames, and ``warnings``, the summary's notes
    and warnings in words (a list of strings, empty when there are none)."""

    __slots__ = ("seed", "summary_text", "posterior", "posterior_csv", "generations",
                 "predictive", "warnings")

    def __init__(self, outcome):
        self.seed = outcome.seed
        self.summary_text = outcome.summary
        self.posterior_csv = outcome.posterior_csv
        self.posterior = _table(outcome.posterior_csv)
        self.generations = _table(outcome.generations_csv)
        self.predictive = _table(outcome.predictive_csv)
        self.warnings = list(outcome.warnings)

    def __repr__(self) -> str:
        return f"FitResult(seed={self.seed})\n{self.summary_text}"


class CalibrationResult:
    """What a calibration gives: ``seed``, ``summary_text`` (what ``quillane-sim calibrate
    --quiet`` prints) and ``coverage``, per free parameter and level (0.5, 0.8, 0.95) the share
    of fits whose central interval covered the truth, with its 95 % interval (``low``, ``high``),
    as a data frame."""

    __slots__ = ("seed", "summary_text", "coverage")

    def __init__(self, outcome):
        self.seed = outcome.seed
        self.summary_text = outcome.summary
        self.coverage = _table(outcome.coverage_csv)

    def __repr__(self) -> str:
        return f"CalibrationResult(seed={self.seed})\n{self.summary_text}"


class CompareResult:
    """What a comparison of accounts gives: ``probabilities`` and ``errors`` (each account's
    posterior probability and its Monte Carlo standard error, by account name, in the order
    given), ``bayes_factors`` (``[a][b]`` = probability of a over that of b; inf where b's is 0),
    ``posterior`` (the final particles, the columns of ``--posterior-csv``), ``seed`` and
    ``summary_text`` (what ``quillane-sim compare --quiet`` prints)."""

    __slots__ = ("seed", "summary_text", "posterior", "posterior_csv", "probabilities", "errors",
                 "bayes_factors")

    def __init__(self, outcome):
        self.seed = outcome.seed
        self.summary_text = outcome.summary
        self.posterior_csv = outcome.posterior_csv
        self.posterior = _table(outcome.posterior_csv)
        self.probabilities = dict(zip(outcome.accounts, outcome.probabilities))
        self.errors = dict(zip(outcome.accounts, outcome.errors))
        self.bayes_factors = {
            a: {b: (pa / pb if pb > 0 else (math.inf if pa > 0 else math.nan))
                for b, pb in self.probabilities.items()}
            for a, pa in self.probabilities.items()}

    def __repr__(self) -> str:
        return f"CompareResult(seed={self.seed})\n{self.summary_text}"


class _Progress:
    """A tqdm bar for progress=True, when tqdm can be imported."""

    def __init__(self, wanted: bool, unit: str = "run"):
        self.unit = unit
        self.bar = None
        self.tqdm = None
        if wanted:
            try:
                from tqdm import tqdm
                self.tqdm = tqdm
            except ImportError:
                pass

    def callback(self):
        return None if self.tqdm is None else self.update

    def update(self, done: int, total: int) -> None:
        if self.bar is None:
            self.bar = self.tqdm(total=total, unit=self.unit, unit_scale=True)
        self.bar.update(done - self.bar.n)

    def close(self) -> None:
        if self.bar is not None:
            self.bar.close()


def parameters():
    """The model's parameters: name, kind, default, min, max, range (what it takes), meaning and
    the accounts that have it (names separated by commas), one row each, as ``quillane-sim
    --help`` lists them."""
    names = ["name", "kind", "default", "min", "max", "range", "meaning", "accounts"]
    return _records(names, [list(row) for row in _quillane.parameters()])


def run(seed: int, **params) -> Run:
    """One run from ``seed`` (0 .. 2**64 - 1) with the parameters given (``loss=0.5``) and the
    account named (``account="associative"``; default the exemplar memory): the same results and
    log lines as ``quillane-sim --seed SEED --account NAME --set NAME=VALUE``."""
    fields = [("seed", _whole(seed, "seed"))] + _parameter_fields(params)
    z_a, z_b, recall, faded, log = _quillane.run(fields)
    return Run(int(seed), z_a, z_b, recall, faded, log)


def _shard_text(shard) -> str:
    if isinstance(shard, (str, bytes)) or not isinstance(shard, Iterable):
        raise TypeError("shard takes (k, m), whole numbers with 0 <= k < m")
    shard = tuple(shard)
    if len(shard) != 2:
        raise ValueError("shard takes (k, m), whole numbers with 0 <= k < m")
    return "/".join(_whole(v, "shard") for v in shard)


def _file_fields(**files) -> list[tuple[str, str]]:
    return [(field, _path(path)) for field, path in files.items() if path is not None]


def _batch_fields(runs, seed, threads, sweep, link, shard, params) -> list:
    seed = _quillane.seed_from_clock() if seed is None else seed
    fields = [("runs", _whole(runs, "runs")), ("seed", _whole(seed, "seed"))]
    if threads is not None:
        fields.append(("threads", _whole(threads, "threads")))
    fields += _parameter_fields(params) + _sweep_fields(sweep, link)
    if shard is not None:
        fields.append(("shard", _shard_text(shard)))
    return fields


def batch(runs: int, seed: int | None = None, threads: int | None = None, sweep=None,
          runs_table: bool = False, progress: bool = False, shard: tuple[int, int] | None = None,
          state: str | os.PathLike | None = None, link=None,
          csv: str | os.PathLike | None = None, points_csv: str | os.PathLike | None = None,
          save_experiment: str | os.PathLike | None = None, **params) -> BatchResult:
    """Runs ``runs`` seeded runs at every point, run i with seed ``seed + i`` (modulo 2**64),
    as ``quillane-sim --runs RUNS --seed SEED`` does.

    seed: of run 0; None takes one from the clock (``result.seed`` tells which).
    threads: worker threads, 1 .. 256; None takes the hardware's. The results are the same.
    sweep: ``{"loss": [0.1, 0.2]}``, ``{"loss": "0:0.5:0.1"}`` or ``"loss=0:0.5:0.1"`` texts,
        at most four parameters (a grid), as ``--sweep``.
    link: ``{"b_desirable": {"b_undesirable": "1:8:1"}}`` varies b_undesirable with the sweep of
        b_desirable, value i with value i, as one dimension of the grid (``--link``).
    runs_table: also gather the per-run table (``result.runs``), which takes memory per run.
    progress: show a progress bar (tqdm) while the batch runs.
    shard: ``(k, m)`` runs piece k of m of the batch and needs ``state``, as ``--shard K/M``.
    state: write the batch's exact statistics to this file, for ``merge``.
    csv, points_csv: also write the per-run table and the points to these files, with a
        ``datapackage.json`` describing them beside them, as ``--csv`` and ``--points-csv``.
    save_experiment: also write the batch as an experiment file, as ``--save-experiment``.
    params: parameters of the model, as ``--set NAME=VALUE``, and ``account="NAME"`` as
        ``--account NAME``.

    The files are put in place together when the batch is done, or none of them. Ctrl-C stops
    the batch and raises KeyboardInterrupt; no file is written then.
    """
    fields = _batch_fields(runs, seed, threads, sweep, link, shard, params) + \
        _file_fields(state=state, csv=csv, points_csv=points_csv, save_experiment=save_experiment)
    bar = _Progress(progress)
    try:
        outcome = _quillane.batch(fields, bool(runs_table), bar.callback())
    finally:
        bar.close()
    return BatchResult(outcome)


def merge(states: Iterable[str | os.PathLike], state: str | os.PathLike | None = None) -> BatchResult:
    """Merges the state files of every shard of one batch (in any order) into the result of the
    whole batch, to the last bit, as ``quillane-sim merge``. ``state`` also writes the merged
    state; with it, shards in a row that are not the whole batch merge into the state of those
    shards, to be merged again later (the result then has no points and an empty summary)."""
    if isinstance(states, (str, bytes, os.PathLike)):
        raise TypeError("merge takes a list of state files")
    outcome = _quillane.merge([_path(s) for s in states],
                              _path(state))
    return BatchResult(outcome)


def plot(result: BatchResult, path: str | os.PathLike) -> None:
    """Draws the charts of ``--plot`` to ``path`` (.png, .svg or .pdf): a batch the distribution
    of z_A beside cued recall, a sweep each measure against its parameters."""
    if not isinstance(result, BatchResult):
        raise TypeError("plot takes the result of quillane.batch or quillane.merge")
    result._outcome.plot(_path(path))


def _free_texts(free) -> list[str]:
    """NAME or NAME=LO:HI texts as --free takes them, from texts or {name: (lo, hi) or None}."""
    if isinstance(free, str):
        return [free]
    if isinstance(free, Mapping):
        texts = []
        for name, bounds in free.items():
            if bounds is None:
                texts.append(name)
            elif isinstance(bounds, str):
                texts.append(f"{name}={bounds}")
            elif isinstance(bounds, Iterable) and len(bounds := list(bounds)) == 2:
                texts.append(f"{name}=" + ":".join(_value_text(name, b) for b in bounds))
            else:
                raise TypeError(f"free takes (low, high) or None for {name}")
        return texts
    if isinstance(free, Iterable) and all(isinstance(f, str) for f in free):
        return list(free)
    raise TypeError("free takes {name: (low, high) or None} or 'NAME[=LO:HI]' texts")


def _observed_text(observed) -> str:
    if isinstance(observed, str):
        return observed
    if isinstance(observed, Mapping):
        return ",".join(f"{name}={_value_text(name, value)}" for name, value in observed.items())
    raise TypeError("observed takes {column: mean} or the text of --observed")


_FRAME_NAME = "the data frame"


def _named(text: str, path: str) -> str:
    return text.replace(path, _FRAME_NAME)


@contextmanager
def _data_file(data, save_experiment=None):
    """The data as the engine reads it, and what names it in the summary: a path as it is; a
    data frame written as the CSV of its rows to a temporary file, removed afterwards, which the
    summary and the engine's messages call "the data frame"."""
    if _pandas is None or not isinstance(data, _pandas.DataFrame):
        yield data, lambda text: text
        return
    if save_experiment is not None:
        raise ValueError("save_experiment: an experiment file names its data file, and "
                         "a data frame has none")
    handle, path = tempfile.mkstemp(prefix="quillane-data-", suffix=".csv")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="") as file:
            data.to_csv(file, index=False, lineterminator="\n")
        try:
            yield path, lambda text: _named(text, path)
        except (RuntimeError, ValueError) as refused:
            if path not in str(refused):
                raise
            renamed = type(refused)(_named(str(refused), path))
            if hasattr(refused, "field"):
                renamed.field = refused.field
            raise renamed from None
    finally:
        os.unlink(path)


def _fitting_fields(seed, data, observed, participants, threads, particles,
                    max_simulations) -> list:
    """The fields a fit and a comparison share: the seed, the data and how to run."""
    seed = _quillane.seed_from_clock() if seed is None else seed
    fields = [("seed", _whole(seed, "seed"))]
    if data is not None:
        fields.append(("data", _path(data)))
    if observed is not None:
        fields.append(("observed", _observed_text(observed)))
    for name, value in (("participants", participants), ("threads", threads),
                        ("particles", particles), ("max_simulations", max_simulations)):
        if value is not None:
            fields.append((name, _whole(value, name)))
    return fields


def fit(data=None, free=(), *, observed=None,
        participants: int | None = None, seed: int | None = None, threads: int | None = None,
        particles: int | None = None, max_simulations: int | None = None,
        progress: bool = False, posterior_csv: str | os.PathLike | None = None,
        save_experiment: str | os.PathLike | None = None, each: bool = False, **params):
    """Fits the free parameters to a researcher's data by approximate Bayesian computation, as
    ``quillane-sim fit`` does, to the same bytes for the same seed.

    data: a CSV with one row per participant (columns a_desirable, a_undesirable, b_desirable,
        b_undesirable, optionally favours_a), such as ``quillane-sim --csv`` writes, or a pandas
        data frame with those columns (fitted as the same rows from a file); or
    observed: the means as a paper reports them, ``{"a_desirable": 11.2, ...}``, with
    participants: their number.
    free: ``["loss", "exponent=1:9"]`` or ``{"loss": (0, 1), "exponent": None}``: each free
        parameter with its prior range (default: all it takes).
    seed: None takes one from the clock (``result.seed`` tells which).
    threads, particles, max_simulations: as ``--threads``, ``--particles``,
        ``--max-simulations``; the results do not depend on the threads.
    posterior_csv: also write the posterior's particles to this file, with a
        ``datapackage.json`` describing it beside it, as ``--posterior-csv``.
    save_experiment: also write the fit as an experiment file, as ``--save-experiment``.
    each: fit each participant's row alone, as ``--each`` (participant k with seed ``seed + k -
        1``), and return their posteriors as one data frame (a structured array without pandas)
        with a ``participant`` column (1 for the first row) before the columns of
        ``posterior``; with pandas its ``attrs`` hold ``seed``, ``summary_text`` (the table
        ``--each`` prints, which says when a participant's data leave a parameter close to its
        prior) and ``warnings``.
    params: the experiment's design and the fixed parameters, as ``--set NAME=VALUE``, and
        ``account="NAME"`` as ``--account NAME``.

    The files are put in place together when the fit is done, or none of them. A data file the fit refuses raises RuntimeError naming its line and column; Ctrl-C stops
    the fit and raises KeyboardInterrupt.
    """
    with _data_file(data, save_experiment) as (data, named):
        fields = _fitting_fields(seed, data, observed, participants, threads, particles,
                                 max_simulations)
        fields += [("free", text) for text in _free_texts(free)] + _parameter_fields(params)
        fields += _file_fields(posterior_csv=posterior_csv, save_experiment=save_experiment)
        if each:
            fields.append(("each", "true"))
        bar = _Progress(progress, unit="data set")
        try:
            outcome = _quillane.fit(fields, bar.callback())
        finally:
            bar.close()
    return _fit_result(outcome, named)


def _fit_result(outcome, named=lambda text: text):
    """A FitResult, or for the fits of each participant the table of their posteriors."""
    if not outcome.each:
        result = FitResult(outcome)
        result.summary_text = named(result.summary_text)
        return result
    table = _table(outcome.posterior_csv)
    if _pandas is not None:
        table.attrs.update(seed=outcome.seed, summary_text=named(outcome.summary),
                           warnings=list(outcome.warnings))
    return table


def calibrate(free=(), *, participants: int | None = None, repeats: int | None = None,
              seed: int | None = None, threads: int | None = None,
              particles: int | None = None, max_simulations: int | None = None,
              progress: bool = False, **params) -> CalibrationResult:
    """Checks that a fit on this design is calibrated, as ``quillane-sim calibrate`` does, to the
    same bytes for the same seed: draws ``repeats`` truths from the prior, simulates a data set
    of ``participants`` from each, fits it and reports how often the central 50, 80 and 95 %
    intervals covered the truth.

    free, seed, threads, particles, max_simulations, params: as for :func:`fit` (each fit has
    ``particles`` and ``max_simulations``).
    """
    fields = _fitting_fields(seed, None, None, participants, threads, particles, max_simulations)
    if repeats is not None:
        fields.append(("repeats", _whole(repeats, "repeats")))
    fields += [("free", text) for text in _free_texts(free)] + _parameter_fields(params)
    bar = _Progress(progress, unit="data set")
    try:
        outcome = _quillane.calibrate(fields, bar.callback())
    finally:
        bar.close()
    return CalibrationResult(outcome)


def compare(data=None, accounts=None, *, observed=None,
            participants: int | None = None, seed: int | None = None,
            threads: int | None = None, particles: int | None = None,
            max_simulations: int | None = None, progress: bool = False,
            posterior_csv: str | os.PathLike | None = None, **params) -> CompareResult:
    """Fits two accounts or more to a researcher's data together and weighs them against each
    other, as ``quillane-sim compare`` does, to the same bytes for the same seed.

    data, observed, participants: as for :func:`fit`.
    accounts: ``{"exemplar": ["loss", "exponent=1:9"], "regression": {"registration": None}}``:
        each account by name with its free parameters (as ``free`` of :func:`fit`); or
        ``{"associative": {"free": [...], "set": {"exposure_passes": 3}}}`` to fix some of its
        own parameters too.
    seed, threads, particles, max_simulations, posterior_csv: as for :func:`fit`.
    params: the experiment's design (the presented counts) and the parameters every account
        compared has, as ``--set NAME=VALUE`` before the first ``--account``.
    """
    if not isinstance(accounts, Mapping) or not accounts:
        raise TypeError("compare takes accounts={name: free parameters, ...}")
    with _data_file(data) as (data, named):
        result = _compare(data, accounts, observed, participants, seed, threads, particles,
                          max_simulations, progress, posterior_csv, params)
    result.summary_text = named(result.summary_text)
    return result


def _compare(data, accounts, observed, participants, seed, threads, particles,
             max_simulations, progress, posterior_csv, params) -> CompareResult:
    fields = _fitting_fields(seed, data, observed, participants, threads, particles,
                             max_simulations)
    fields += _parameter_fields(params)
    for name, spec in accounts.items():
        fields.append(("account", str(name)))
        own = {}
        if isinstance(spec, Mapping) and ("free" in spec or "set" in spec):
            own = spec.get("set", {})
            spec = spec.get("free", ())
        fields += _parameter_fields(dict(own))
        fields += [("free", text) for text in _free_texts(spec)]
    fields += _file_fields(posterior_csv=posterior_csv)
    bar = _Progress(progress, unit="data set")
    try:
        outcome = _quillane.compare(fields, bar.callback())
    finally:
        bar.close()
    return CompareResult(outcome)


_EXPERIMENT_WHOLE = ("runs", "seed", "threads", "participants", "particles", "max_simulations")
_EXPERIMENT_FILES = ("state", "csv", "points_csv", "plot", "posterior_csv", "data",
                     "save_experiment")


def _override_fields(overrides: Mapping) -> list:
    """The fields of run_experiment's keywords."""
    names = {row[0] for row in _quillane.parameters()}
    fields = []
    for key, value in overrides.items():
        if key in names or key == "account":
            fields += _parameter_fields({key: value})
        elif key in _EXPERIMENT_WHOLE:
            fields.append((key, _whole(value, key)))
        elif key in _EXPERIMENT_FILES:
            fields.append((key, _path(value)))
        elif key == "observed":
            fields.append(("observed", _observed_text(value)))
        elif key == "shard":
            fields.append(("shard", _shard_text(value)))
        elif key == "free":
            fields += [("free", text) for text in _free_texts(value)]
        elif key == "each":
            fields.append(("each", "true" if value else "false"))
        elif key == "sweep":
            fields += _sweep_fields(value, overrides.get("link"))
        elif key != "link":
            raise TypeError(f"run_experiment takes no keyword {key}")
    if "link" in overrides and "sweep" not in overrides:
        raise TypeError("link goes with sweep")
    return fields


def run_experiment(path: str | os.PathLike, runs_table: bool = False, progress: bool = False,
                   **overrides):
    """Runs the experiment an experiment file describes (``quillane-sim --experiment``): a batch
    (a BatchResult), or a fit when the file has a ``[fit]`` table (a FitResult; with ``each =
    true``, or the keyword ``each=True``, the data frame of each participant's posterior, as
    :func:`fit` returns it), writing the outputs its ``[outputs]`` name, put in place together
    when it is done.

    overrides: the keywords of ``batch`` and ``fit`` (``runs=``, ``seed=``, ``loss=0.5``,
        ``sweep=``, ``free=``, ``csv=``, ...), each taking the place of the file's setting as the
        options given beside ``--experiment`` do: a parameter that parameter's value, ``sweep``
        (with ``link``) all of the file's sweeps and the values of what it sweeps, ``free`` all
        of the file's free parameters, ``data`` or ``observed`` the file's data.
    """
    fields = _override_fields(overrides)
    bar = _Progress(progress)
    try:
        outcome = _quillane.run_experiment(_path(path), fields, bool(runs_table),
                                           bar.callback())
    finally:
        bar.close()
    return _fit_result(outcome) if isinstance(outcome, _quillane.FitOutcome) \
        else BatchResult(outcome)
