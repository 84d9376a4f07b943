#!/usr/bin/env python3
"""Checks the floors of src/: a folder includes only its own floor and the floors below it, and
reaches up only through the door header. Fails naming every include that breaks the rule.
With --graph it prints which folder includes which (count of include lines) instead.
Usage: tools/layers.py [--graph]   (from anywhere in the project)"""
import pathlib
import re
import sys

# Lowest floor first. src/main.cpp stands above them all.
FLOORS = ["text", "core", "buffers", "lang", "output", "format", "commands", "driver"]
DOOR = "driver/door.h"

src = pathlib.Path(__file__).resolve().parent.parent / "src"
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
graph, bad = {}, []
for path in sorted(src.rglob("*.[ch]*")):
    parts = path.relative_to(src).parts
    here = parts[0] if len(parts) > 1 else "main"  # a subfolder is on its folder's floor
    if here != "main" and here not in FLOORS:
        bad.append(f"{path.relative_to(src)}: folder {here} is on no floor of tools/layers.py")
        continue
    level = FLOORS.index(here) if here != "main" else len(FLOORS)
    for m in include.finditer(path.read_text(encoding="utf-8", errors="replace")):
        there = m.group(1)
        graph[(here, there)] = graph.get((here, there), 0) + 1
        header = m.group(0).split('"')[1]
        up = there not in FLOORS or FLOORS.index(there) > level
        if up and header != DOOR:
            bad.append(f"{path.relative_to(src)}: includes {header}, a floor above {here}")

if "--graph" in sys.argv:
    for (here, there), n in sorted(graph.items()):
        print(f"{here} -> {there} ({n})")
    sys.exit(0)
for line in bad:
    print("layers:", line, file=sys.stderr)
sys.exit(1 if bad else 0)
