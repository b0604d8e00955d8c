"""What the tests of the Python package share: quillane-sim run as a subprocess."""

import os
import re
import subprocess

import pytest

SIM = os.environ.get("QUILLANE_SIM", "quillane-sim")


def sim(*args, check=True):
    """quillane-sim run with `args`: its CompletedProcess (text)."""
    done = subprocess.run([SIM, *map(str, args)], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"quillane-sim {' '.join(map(str, args))}: {done.stderr}")
    return done


@pytest.fixture
def sim_run():
    return sim


def in_keywords(stderr: str) -> str:
    """quillane-sim's usage message as the package says it: its options named as keywords
    (--max-simulations as max_simulations), and --set, whose fields are keywords of their own,
    not named."""
    message = stderr.strip().removeprefix("quillane-sim: ").removesuffix(" (see --help)")
    message = message.replace("--set: ", "")
    return re.sub(r"--([a-z][a-z-]*)", lambda m: m[1].replace("-", "_"), message)
