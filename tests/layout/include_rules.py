#!/usr/bin/env python3
"""Checks which folder includes which: every project include ("folder/name.h" or <folder/name.h>)
in the code must go to the folder's own headers or to a folder it may use, by the rules below.
Also checks that no CMakeLists.txt makes the source root an include directory, which would let
every target include every folder.

Usage: include_rules.py SOURCE_ROOT   (exit 1 and one line per fault when a rule is broken)
"""
import os
import re
import subprocess
import sys
import tempfile

# ---- The rules: change them here. -------------------------------------------------------------
# Each list is in layers, lowest first: a folder may include its own headers and those of the
# folders before it in its list.
ENGINE = ["base", "model", "run", "output", "kernel", "accounts", "batch", "sweep", "report",
          "shard", "fit", "charts"]
# The public API: its headers (include/quillane/, included as "quillane/...") and their code. Both
# may include the engine.
API = ["include/quillane", "api"]
# The front ends: each may include the front ends before it, and of everything else only:
FRONT_ENDS = ["vcl", "ui", "lecture", "cli", "python", "r", "lab", "web", "programs"]
FRONT_ENDS_MAY_USE = ["base", "include/quillane"]
# The examples show the public API, and use nothing else.
EXAMPLES = ["examples"]
EXAMPLES_MAY_USE = ["base", "include/quillane"]
# Beside the layers: they test, measure or draw the code's insides, and may include any folder.
BESIDE = ["tests", "bench", "tools"]
# -------------------------------------------------------------------------------------------------

LAYERED = ENGINE + API + FRONT_ENDS + EXAMPLES
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)


def included_folder(name):
    """The folder an include names, or None for a header that is not the project's."""
    first = name.split("/")[0]
    if "/" not in name:
        return None
    if first == "quillane":
        return "include/quillane"
    return first if first in LAYERED else None


def may_include(a, b):
    """Whether a file of folder a may include a header of folder b (b != a)."""
    def before(group):
        return a in group and b in group and group.index(b) < group.index(a)
    if a in ENGINE:
        return before(ENGINE)
    if a in API:
        return b in ENGINE or before(API)
    if a in FRONT_ENDS:
        return b in FRONT_ENDS_MAY_USE or before(FRONT_ENDS)
    if a in EXAMPLES:
        return b in EXAMPLES_MAY_USE
    return True


def why_not(a, b):
    if a in FRONT_ENDS and b in ENGINE + API:
        return f"a front end ({a}) reaches the engine only through include/quillane/"
    if a in EXAMPLES:
        return "an example uses only the public API (include/quillane/)"
    if a in ENGINE and b in API:
        return f"the engine ({a}) does not include the API above it"
    return f"{b} is not below {a}"


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "include" and len(parts) > 2:
        return "include/" + parts[1]
    return parts[0] if len(parts) > 1 else "."


def code_files(root):
    """The project's C++ files, as paths from root: those git tracks, or all outside build folders."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "*.h", "*.hpp", "*.cpp", "*.cc"],
                             capture_output=True, text=True, check=True).stdout.split()
        if out:
            return out
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not skipped_folder(folder, d)]
        files += [os.path.relpath(os.path.join(folder, n), root) for n in names if SOURCE.search(n)]
    return files


def skipped_folder(parent, name):
    """Hidden folders and build folders (those CMake configured)."""
    return name.startswith(".") or os.path.exists(os.path.join(parent, name, "CMakeCache.txt"))


def include_faults(root):
    faults = []
    for path in sorted(code_files(root)):
        a = folder_of(path)
        if a == "." or a in BESIDE:
            continue
        if a not in LAYERED:
            faults.append(f"{path}: the folder {a} is in no list of tests/layout/include_rules.py")
            continue
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        for m in INCLUDE.finditer(text):
            b = included_folder(m.group(1))
            if b is None or b == a or may_include(a, b):
                continue
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f'{path}:{line}: includes "{m.group(1)}": {why_not(a, b)}')
    return faults


ROOT_INCLUDE = re.compile(r"(target_)?include_directories\s*\(([^)]*)\)", re.S)
SOURCE_ROOT = re.compile(r"\$\{(PROJECT|CMAKE|Quillane)_SOURCE_DIR\}(?![/\w])")


def cmake_faults(root):
    faults = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not skipped_folder(folder, d)]
        if "CMakeLists.txt" not in names:
            continue
        path = os.path.join(folder, "CMakeLists.txt")
        text = open(path, encoding="utf-8").read()
        for m in ROOT_INCLUDE.finditer(text):
            if SOURCE_ROOT.search(m.group(2)):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{os.path.relpath(path, root)}:{line}: the source root as an include "
                              "directory shows every folder to every target; use "
                              "quillane_folder_headers")
    return faults


def self_test():
    """The rules hold on a small tree with one fault of each kind, and find exactly those."""
    files = {
        "model/a.h": '#include "base/result.h"\n#include "batch/plan.h"\n',
        "run/b.cpp": '#include "quillane/run.h"\n',
        "api/c.cpp": '#include "quillane/run.h"\n#include "charts/x.h"\n',
        "ui/d.cpp": '#include "ui/e.h"\n#include "quillane/run.h"\n#include <model/echo.h>\n'
                    '#include "vcl/canvas.h"\n#include "lecture/f.h"\n#include <QtCore/QSize>\n',
        "lab/g.cpp": '#include "cli/h.h"\n#include "lecture/f.h"\n#include "charts/x.h"\n',
        "examples/i.cpp": '#include "quillane/batch.h"\n#include "output/o.h"\n',
        "tests/j.cpp": '#include "model/echo.h"\n',
        "odd/k.cpp": '#include "base/result.h"\n',
        "CMakeLists.txt": "target_include_directories(x PUBLIC ${PROJECT_SOURCE_DIR}/include)\n",
        "cli/CMakeLists.txt": "target_include_directories(y\n  PUBLIC ${PROJECT_SOURCE_DIR})\n",
    }
    expected = [
        'examples/i.cpp:2: includes "output/o.h"', 'lab/g.cpp:3: includes "charts/x.h"',
        'model/a.h:2: includes "batch/plan.h"', 'odd/k.cpp: the folder odd',
        'run/b.cpp:1: includes "quillane/run.h"', 'ui/d.cpp:3: includes "model/echo.h"',
        'ui/d.cpp:5: includes "lecture/f.h"', "cli/CMakeLists.txt:1:"]
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = include_faults(root) + cmake_faults(root)
    missing = [e for e in expected if not any(f.startswith(e) for f in found)]
    extra = [f for f in found if not any(f.startswith(e) for e in expected)]
    for e in missing:
        print(f"self-test: the rules let through {e}")
    for f in extra:
        print(f"self-test: the rules refuse what they allow: {f}")
    return not missing and not extra


def main():
    if len(sys.argv) != 2:
        print("usage: include_rules.py SOURCE_ROOT", file=sys.stderr)
        return 2
    if not self_test():
        return 1
    faults = include_faults(sys.argv[1]) + cmake_faults(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("every include keeps to the layers of tests/layout/include_rules.py")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
