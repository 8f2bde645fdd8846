#!/usr/bin/env python3
"""Finds the network in code that must know none: Boost.Beast, Boost.Asio, and the sockets.

The proof of a run and the store of runs are plain code the shell calls; a header view cannot
keep a system header from them, since every system header is reachable to every file, so their
folders are read instead.

  network_includes.py ROOT DIR...   lists each such include under ROOT/DIR (exit 1 when there is any)
  network_includes.py --self-check  shows on a scratch tree that one is found, and a plain one not
"""
import pathlib
import re
import sys
import tempfile

SOURCES = {".c", ".cc", ".cpp", ".h", ".hpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]*)[>"]')
NETWORK = re.compile(r"^(boost/beast|boost/asio|sys/socket\.h|netinet/|arpa/inet\.h|netdb\.h|sys/un\.h)")


def offenders(root, folders):
    found = []
    for folder in folders:
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in SOURCES:
                continue
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and NETWORK.match(match.group(1)):
                    found.append(f"{file.relative_to(root)}:{number}: {line.strip()}")
    return found


def self_check():
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "src/server/proof").mkdir(parents=True)
        (root / "src/server/proof/talks.cpp").write_text("#include <vector>\n  #  include <boost/beast/websocket.hpp>\n")
        (root / "src/server/proof/sockets.h").write_text('#include "sys/socket.h"\n')
        (root / "src/server/proof/plain.cpp").write_text('#include <boost/json.hpp>\n#include "server/proof/run_proof.h"\n')
        found = offenders(root, ["src/server/proof"])
    wanted = ["src/server/proof/sockets.h:1: #include \"sys/socket.h\"",
              "src/server/proof/talks.cpp:2: #  include <boost/beast/websocket.hpp>"]
    if found != wanted:
        print(f"the scan is wrong: {found}")
        return 1
    print("a network include is found, and only such")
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
