"""What the tests of the Python package share: quillane-sim run as a subprocess."""

import os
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
