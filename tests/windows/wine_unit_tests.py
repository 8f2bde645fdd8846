"""Runs a cross-built GoogleTest program under Wine, in a pseudo-terminal so that it has a real
console (CONIN$, CONOUT$), in a scratch Wine prefix; exits with the program's status.
Usage: wine_unit_tests.py TEST_EXE [GOOGLETEST_ARGUMENT...]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_console import Console, WinePrefix, shown  # noqa: E402


def main():
    prefix = WinePrefix()
    try:
        program = Console(["wine", os.path.abspath(sys.argv[1]), *sys.argv[2:]], prefix.env, prefix.folder(),
                          signal_keys=False)
        status = program.finish()
        sys.stdout.write(shown(program.text()))
        print(f"exit status {status}")
        return status
    finally:
        prefix.close()


if __name__ == "__main__":
    sys.exit(main())
