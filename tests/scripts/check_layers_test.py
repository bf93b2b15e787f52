#!/usr/bin/env python3
"""The layering check on small trees of its own: a clean tree passes; an include outside the link
lines, a linked library that nothing uses and a link cycle each fail it."""
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent.parent / "scripts" / "check-layers.py"


def library(root, name, links, includes):
    folder = root / name
    folder.mkdir()
    (folder / "CMakeLists.txt").write_text(
        f"add_library({name} STATIC {name}.cpp)\n"
        f"target_include_directories({name} PUBLIC ${{CMAKE_CURRENT_SOURCE_DIR}})\n"
        + (f"target_link_libraries({name} PUBLIC {' '.join(links)})\n" if links else ""))
    (folder / f"{name}.h").write_text("#pragma once\n")
    (folder / f"{name}.cpp").write_text("".join(f'#include "{i}"\n' for i in [f"{name}.h"] + includes))


def check(libs):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for name, links, includes in libs:
            library(root, name, links, includes)
        run = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


cases = [
    ("a clean tree", [("data", [], []), ("services", ["data"], ["data.h"]), ("forms", ["services"], ["services.h", "data.h"])], 0, ""),
    ("an include outside the link lines", [("data", [], []), ("services", [], ["data.h"])], 1, "is outside what services links"),
    ("a linked library nothing uses", [("data", [], []), ("services", ["data"], [])], 1, "services links data, but none of its files"),
    ("a link cycle", [("data", ["services"], ["services.h"]), ("services", ["data"], ["data.h"])], 1, "link cycle"),
]
failed = 0
for name, libs, code, said in cases:
    got, out = check(libs)
    if got != code or said not in out:
        failed += 1
        print(f"FAIL {name}: exit {got}, said:\n{out}")
print(f"{len(cases) - failed} of {len(cases)} cases pass")
sys.exit(1 if failed else 0)
