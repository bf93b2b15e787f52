#!/usr/bin/env python3
"""Checks the layering from the includes: every #include "..." of a library's files resolves in the
file's own folder or in the include folder of a library its link line brings in (itself included),
every library of the program that a link line names is used (some file of the linking library
includes one of its headers), and the link lines form no cycle. Reads the CMakeLists.txt files of
the program's libraries; prints each include that runs outside and each link that nothing uses,
and exits 1 when there is one."""
import re
import sys
from pathlib import Path

# The tree to check: the one this script stands in, or the folder given.
ROOT = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
FOLDERS = ["platform", "data", "services", "forms", "admin", "masterdata", "transport", "finance",
           "app", "tools"]

def commands(text, name):
    for m in re.finditer(r"\b" + name + r"\s*\(([^)]*)\)", text):
        yield re.sub(r"#[^\n]*", "", m.group(1)).split()

libs = {}  # name -> {"dir": Path, "inc": [Path], "links": [str]}
for folder in FOLDERS:
    for cmake in sorted((ROOT / folder).rglob("CMakeLists.txt")):
        text = cmake.read_text()
        here = cmake.parent
        for args in commands(text, "add_library"):
            # An INTERFACE library only gathers others for whoever links it.
            libs[args[0]] = {"dir": here, "inc": [], "links": [], "gathers": "INTERFACE" in args}
        for args in commands(text, "target_include_directories"):
            if args[0] in libs:
                libs[args[0]]["inc"] += [Path(a.replace("${CMAKE_CURRENT_SOURCE_DIR}", str(here))
                                              .replace("${CMAKE_SOURCE_DIR}", str(ROOT)))
                                         for a in args[1:] if "SOURCE_DIR}" in a]
        for args in commands(text, "target_link_libraries"):
            if args[0] in libs:
                libs[args[0]]["links"] += [a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE")]

def closure(name, path=()):
    if name in path:
        sys.exit("link cycle: " + " -> ".join(path + (name,)))
    seen = {name}
    for dep in libs[name]["links"]:
        if dep in libs:
            seen |= closure(dep, path + (name,))
    return seen

# A file belongs to the library whose folder holds it most closely.
owner = {}
for name, lib in sorted(libs.items(), key=lambda item: len(item[1]["dir"].parts)):
    for f in lib["dir"].rglob("*"):
        if f.suffix in (".h", ".cpp", ".inc"):
            owner[f] = name

faults = 0
includes = 0
used = {name: set() for name in libs}  # name -> the linked libraries its includes reach
for f, name in sorted(owner.items()):
    folders = [inc for dep in closure(name) for inc in libs[dep]["inc"]]
    for line_no, line in enumerate(f.read_text(errors="replace").splitlines(), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m:
            continue
        includes += 1
        if not any((d / m.group(1)).is_file() for d in [f.parent] + folders):
            faults += 1
            print(f"{f.relative_to(ROOT)}:{line_no}: {m.group(1)} is outside what {name} links")
        for dep in libs[name]["links"]:
            if dep in libs and any((d / m.group(1)).is_file() for d in libs[dep]["inc"]):
                used[name].add(dep)

links = 0
for name, lib in sorted(libs.items()):
    for dep in lib["links"]:
        if dep not in libs or lib["gathers"]:
            continue
        links += 1
        if dep not in used[name]:
            faults += 1
            print(f"{name} links {dep}, but none of its files includes a header of {dep}")
print(f"{includes} includes in {len(owner)} files of {len(libs)} libraries, {links} links between them, "
      f"{faults} faults")
sys.exit(1 if faults else 0)
