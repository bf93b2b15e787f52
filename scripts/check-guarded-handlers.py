#!/usr/bin/env python3
"""Checks that every handler the windows connect runs inside the guard (plat::guarded or
plat::guard), so a refusal or a database error becomes a message and never reaches the event
loop. Reads every connect(...) and QTimer::singleShot(...) of the window folders; a connection
passes when its statement names the guard, or when its slot is one of Qt's own (&QDialog::reject,
&QWidget::close ...), which throws nothing of ours. Prints each other one and exits 1 when there
is one."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ["admin", "app", "forms", "masterdata", "transport", "finance"]
START = re.compile(r"(?<![\w:])(?:QObject::)?connect\(|QTimer::singleShot\(")
QT_SLOT = re.compile(r"^(?:qOverload<[^>]*>\()?&Q[A-Z]\w*::\w+\)?$")


def statement(text, start):
    """The call from its opening parenthesis to the matching closing one, comments dropped."""
    depth = 0
    i = text.index("(", start)
    begin = i
    while i < len(text):
        c = text[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return text[begin + 1:i]
        elif text.startswith("//", i):
            i = text.index("\n", i)
            continue
        elif c == '"':
            i = text.index('"', i + 1)
            while text[i - 1] == "\\":
                i = text.index('"', i + 1)
        i += 1
    return text[begin + 1:]


def last_argument(args):
    depth = 0
    cut = 0
    for i, c in enumerate(args):
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            cut = i + 1
    return args[cut:].strip()


faults = 0
calls = 0
for folder in FOLDERS:
    for f in sorted((ROOT / folder).rglob("*")):
        if f.suffix not in (".cpp", ".h"):
            continue
        text = f.read_text(errors="replace")
        for m in START.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            if text.rfind("//", text.rfind("\n", 0, m.start()) + 1, m.start()) >= 0:
                continue  # in a comment
            calls += 1
            args = statement(text, m.start())
            if re.search(r"\bguard(?:ed)?\(", args) or QT_SLOT.match(last_argument(args)):
                continue
            faults += 1
            print(f"{f.relative_to(ROOT)}:{line}: handler outside the guard: {' '.join(args.split())[:120]}")
print(f"{calls} connections read, {faults} outside the guard")
sys.exit(1 if faults else 0)
