#!/usr/bin/env python3
"""Finds includes that climb out of the folder they are written in ("../terminal/program/options.h").

The header views make a module's headers reachable only to what links it, but a path relative
to the including file walks past them: such an include would build across any wall. So none is
allowed anywhere in the project's own code.

  climbing_includes.py ROOT DIR...   lists each one under ROOT/DIR (exit 1 when there is any)
  climbing_includes.py --self-check  shows on a scratch tree that one is found, and a plain one not
"""
import pathlib
import re
import sys
import tempfile

SOURCES = {".c", ".cc", ".cpp", ".h", ".hpp", ".inc"}
CLIMBING = re.compile(r'^\s*#\s*include\s*[<"]([^>"]*)[>"]')
SKIPPED = {"node_modules", "build", ".git"}


def climbs(path):
    return ".." in pathlib.PurePosixPath(path).parts


def offenders(root, folders):
    found = []
    for folder in folders:
        for file in sorted((root / folder).rglob("*")):
            if SKIPPED & set(file.relative_to(root).parts) or file.suffix not in SOURCES:
                continue
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = CLIMBING.match(line)
                if match and climbs(match.group(1)):
                    found.append(f"{file.relative_to(root)}:{number}: {line.strip()}")
    return found


def self_check():
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "src/draw").mkdir(parents=True)
        (root / "src/draw/climbs.cpp").write_text('#include "../terminal/program/options.h"\n')
        (root / "src/draw/plain.cpp").write_text('#include "draw/font.h"\n#include <vector>\n')
        found = offenders(root, ["src"])
    if found != ['src/draw/climbs.cpp:1: #include "../terminal/program/options.h"']:
        print(f"the scan is wrong: {found}")
        return 1
    print("a climbing include is found, and only it")
    return 0


def main(arguments):
    if arguments == ["--self-check"]:
        return self_check()
    root, folders = pathlib.Path(arguments[0]), arguments[1:]
    found = offenders(root, folders)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
