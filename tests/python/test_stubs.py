"""The type stubs describe what the package has, with the same arguments."""

import ast
import inspect
from pathlib import Path

import quillane
from conftest import sim


def test_the_stubs_name_every_function_with_its_arguments():
    folder = Path(quillane.__file__).parent
    assert (folder / "py.typed").exists()
    stubs = ast.parse((folder / "__init__.pyi").read_text())
    stubbed = {f.name: f for f in stubs.body if isinstance(f, ast.FunctionDef)}
    assert sorted(stubbed) == sorted(n for n in quillane.__all__ if n[0].islower())
    for name, stub in stubbed.items():
        function = getattr(quillane, name)
        assert function.__doc__, name
        arguments = [a.arg for a in stub.args.args + stub.args.kwonlyargs]
        if stub.args.kwarg:
            arguments.append(stub.args.kwarg.arg)
        assert arguments == list(inspect.signature(function).parameters), name


def test_the_version_is_the_programs():
    assert sim("--version").stdout.startswith(f"quillane-sim {quillane.__version__} ")
