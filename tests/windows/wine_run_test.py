"""The Windows program under Wine, in a pseudo-terminal as a player's console: a whole shift with
typed keys to the ranking, with the console's input mode read back after the run by a helper in
the same console, and a replay recorded by the Linux game played to the same pay.

One scratch Wine prefix serves every test of a run; its wineserver is stopped at the end.
Usage: wine_run_test.py WINDOWS_EXE LINUX_GAME (console_mode_probe.exe beside WINDOWS_EXE)
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_console import Console, WinePrefix, shown  # noqa: E402

WINDOWS_EXE = ""
LINUX_GAME = ""

GREETING = "なにかキーを押してね"
KEY_READ = "a key read waits"
PROMPT = "■名前(半角15字以内)："
CTRL_C = b"\x03"
# One key a tick: right to x 485, where a spit starts inside the cars' band, then a spit in every
# tick left, so cars are repainted and the manager is never hit.
RANKED_SHIFT_KEYS = b"d" * 57 + b"t" * (1500 - 57)
# What the probe says after the program: the input mode it set before, the one it read after,
# and the program's exit code.
PROBE_LINE = re.compile(r"input mode ([0-9a-f]+) ([0-9a-f]+) exit (-?[0-9]+)")


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it, for a Windows program to start."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def without_typed_keys(text):
    """A text without the letters of the shift's keys, which Wine's console echoes into it when they
    are typed ahead with the console's echo on (see pay)."""
    return re.sub("[xydtk]", "", text)


def pay(text):
    """The pay the manager names at the ending, in yen. Wine's console may break its line at the
    console's width, and echoes keys typed ahead while the console's mode has echo on even when no
    read waits, so the shift's keys (letters only) can land inside the game's text."""
    found = re.search(r"給料は([0-9a-z]+)円だ", shown(text).replace("\n", ""))
    return int(re.sub("[a-z]", "", found.group(1))) if found else None


class WineRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = WinePrefix()

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()

    def windows_game(self, arguments, cwd):
        return Console(["wine", WINDOWS_EXE, *arguments], self.wine.env, cwd, signal_keys=False)

    # The game run by the probe, in the same console: the mode the probe reads after is the one the
    # game left.
    def probed_game(self, arguments, cwd):
        probe = os.path.join(os.path.dirname(WINDOWS_EXE), "console_mode_probe.exe")
        return Console(["wine", probe, windows_path(WINDOWS_EXE), *arguments], self.wine.env, cwd, signal_keys=False)

    def assertProbed(self, game, status):
        self.assertEqual(game.finish(), 0, game.text()[-2000:])
        probed = PROBE_LINE.search(shown(game.text()))
        self.assertIsNotNone(probed, game.text()[-2000:])
        self.assertEqual(probed.group(2), probed.group(1), "the console's input mode as the game found it")
        self.assertEqual(int(probed.group(3)), status, game.text()[-2000:])

    def test_a_shift_typed_at_the_console_ranks_the_name_and_leaves_the_console_as_found(self):
        here = self.wine.folder()
        game = self.probed_game(["--display=none"], here)
        self.assertTrue(game.wait_for(GREETING), game.text())
        game.type(b"x" + b"y" + RANKED_SHIFT_KEYS + b"k")  # the greeting's, the title's, the shift's, the ending's
        self.assertTrue(game.wait_for(PROMPT), game.text()[-2000:])
        self.assertGreaterEqual(pay(game.text()), 100, "the spits repainted cars")
        game.type(b"wine\r")
        self.assertTrue(game.wait_for("wine|"), game.text()[-2000:])
        table = shown(game.text()).index("wine|")
        self.assertTrue(game.wait_for(KEY_READ, after=table), game.text()[-2000:])
        game.type(CTRL_C)  # the last key, at the game's key read: a key, not the signal, so the read ends
        self.assertProbed(game, 0)  # and puts the mode back
        with open(os.path.join(here, "quelp.dat"), "rb") as table:
            kept = table.read()
        self.assertEqual(len(kept), 120)
        self.assertEqual(kept[:5], b"wine\0", "the first record holds the name typed")
        self.assertIn(without_typed_keys("ファイル quelp.dat を読み書き用に開きます"), without_typed_keys(shown(game.text())))

    def test_a_ranking_file_that_cannot_be_opened_ends_the_run_with_1_and_the_console_as_found(self):
        here = self.wine.folder()
        os.mkdir(os.path.join(here, "folder.dat"))
        game = self.probed_game(["--display=none", "--ranking", "folder.dat"], here)
        self.assertProbed(game, 1)
        self.assertIn("ファイルを開けないぞ．", shown(game.text()))

    def test_a_replay_recorded_on_linux_plays_under_wine_to_the_same_pay(self):
        here = self.wine.folder()
        linux = Console([LINUX_GAME, "--display=none", "--record", "shift.rep", "--ranking", "linux.dat"],
                        dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color"), here)
        self.assertTrue(linux.wait_for(GREETING), linux.text())
        linux.type(b"x" + b"y" + RANKED_SHIFT_KEYS + b"k")
        self.assertTrue(linux.wait_for(PROMPT), linux.text()[-2000:])
        linux.type(b"tux\r")
        self.assertTrue(linux.wait_for("tux|"), linux.text()[-2000:])
        linux.type(b"q")
        self.assertEqual(linux.finish(), 0, linux.text()[-2000:])
        self.assertGreaterEqual(pay(linux.text()), 100, linux.text()[-2000:])
        replayed = self.windows_game(["--display=none", "--replay", "shift.rep", "--speed", "0"], here)
        self.assertEqual(replayed.finish(), 0, replayed.text()[-2000:])
        self.assertEqual(pay(replayed.text()), pay(linux.text()))
        self.assertFalse(os.path.exists(os.path.join(here, "quelp.dat")), "a replay leaves the ranking alone")


if __name__ == "__main__":
    WINDOWS_EXE, LINUX_GAME = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
