"""The Windows program under Wine, in a pseudo-terminal as a player's console: a whole shift with
typed keys to the ranking, and a replay recorded by the Linux game played to the same pay.

Wine's console turns the terminal's bytes into key events with virtual-key codes and modifier
states and passes the program's console text through, so the keys reach the game the way a
Windows console delivers them. One scratch Wine prefix serves every test of a run; its wineserver
is stopped at the end. Usage: wine_run_test.py WINDOWS_EXE LINUX_GAME
"""

import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINDOWS_EXE = ""
LINUX_GAME = ""

GREETING = "なにかキーを押してね"
TITLE_LINE = "[工場長]"
NORMAL_ENDING = "ゲーセン行こ"
PROMPT = "■名前(半角15字以内)："
# One key a tick: right to where a spit lands among the cars, then a spit in every tick left.
RANKED_SHIFT_KEYS = b"d" * 57 + b"t" * (1500 - 57)
# A deadline for what never comes, far past any machine's pace: a test waits for text, not time.
PATIENCE_S = 180


class Console:
    """A program in a pseudo-terminal: what it wrote (UTF-8 as Wine's console writes it), keys typed."""

    def __init__(self, argv, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        self.output = b""
        self.status = None

    def text(self):
        return self.output.decode("utf-8", "replace")

    def type(self, keys):
        os.write(self.fd, keys)

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            chunk = b""
        self.output += chunk
        return bool(chunk)

    def wait_for(self, text, after=0):
        deadline = time.monotonic() + PATIENCE_S
        while text not in self.text()[after:]:
            if time.monotonic() > deadline or not self._read(0.2):
                return False
        return True

    # The program's own end, not the terminal's: Wine's server may keep the terminal open after it.
    def finish(self):
        deadline = time.monotonic() + PATIENCE_S
        pid, status = 0, 0
        while pid == 0 and time.monotonic() < deadline:
            self._read(0.2)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
        if pid == 0:
            os.kill(self.pid, 9)
            _, status = os.waitpid(self.pid, 0)
        while self._read(0.1) and select.select([self.fd], [], [], 0)[0]:
            pass
        os.close(self.fd)
        self.status = os.waitstatus_to_exitcode(status)
        return self.status


class WineRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="tsubahaki-wine-")
        cls.env = dict(os.environ, WINEPREFIX=os.path.join(cls.scratch, "prefix"), WINEDEBUG="-all",
                       LANG="C.UTF-8", TERM="xterm-256color", DISPLAY="")
        started = time.monotonic()
        subprocess.run(["wine", "cmd", "/c", "exit"], env=cls.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        print(f"the Wine prefix took {time.monotonic() - started:.1f} s", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, check=False)
        subprocess.run(["wineserver", "-w"], env=cls.env, check=False)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def folder(self):
        path = tempfile.mkdtemp(dir=self.scratch)
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def windows_game(self, arguments, cwd):
        return Console(["wine", WINDOWS_EXE, *arguments], self.env, cwd)

    def test_a_shift_typed_at_the_console_ranks_the_name_and_prints_the_table(self):
        here = self.folder()
        game = self.windows_game(["--display=none"], here)
        self.assertTrue(game.wait_for(GREETING), game.text())
        game.type(b"x")
        self.assertTrue(game.wait_for(TITLE_LINE), game.text())
        game.type(b"y")
        game.type(RANKED_SHIFT_KEYS)
        self.assertTrue(game.wait_for(NORMAL_ENDING), game.text()[-2000:])
        game.type(b"k")
        self.assertTrue(game.wait_for(PROMPT), game.text()[-2000:])
        game.type(b"wine\r")
        self.assertTrue(game.wait_for("|wine"), game.text()[-2000:])
        game.type(b"q")
        self.assertEqual(game.finish(), 0, game.text()[-2000:])
        with open(os.path.join(here, "quelp.dat"), "rb") as table:
            kept = table.read()
        self.assertEqual(len(kept), 120)
        self.assertEqual(kept[:5], b"wine\0", "the first record holds the name typed")
        self.assertIn("ファイル quelp.dat を読み書き用に開きます", game.text().replace("\x1b[K\x1b[1C", " "))

    def test_a_replay_recorded_on_linux_plays_under_wine_to_the_same_pay(self):
        here = self.folder()
        linux = Console([LINUX_GAME, "--display=none", "--record", "shift.rep", "--ranking", "linux.dat"],
                        dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color"), here)
        self.assertTrue(linux.wait_for(GREETING), linux.text())
        linux.type(b"x" + b"y" + RANKED_SHIFT_KEYS)
        self.assertTrue(linux.wait_for(NORMAL_ENDING), linux.text()[-2000:])
        linux.type(b"k")
        self.assertTrue(linux.wait_for(PROMPT), linux.text()[-2000:])
        linux.type(b"tux\r")
        self.assertTrue(linux.wait_for("|tux"), linux.text()[-2000:])
        linux.type(b"q")
        self.assertEqual(linux.finish(), 0, linux.text()[-2000:])
        pay = pay_line(linux.text())
        self.assertIsNotNone(pay, linux.text()[-2000:])
        replayed = self.windows_game(["--display=none", "--replay", "shift.rep", "--speed", "0"], here)
        self.assertEqual(replayed.finish(), 0, replayed.text()[-2000:])
        self.assertEqual(pay_line(replayed.text()), pay)
        self.assertFalse(os.path.exists(os.path.join(here, "quelp.dat")), "a replay leaves the ranking alone")


def pay_line(text):
    """The manager's word on the pay: the line that says the yen of the shift."""
    for line in text.replace("\r", "").split("\n"):
        if "給料は" in line:
            return line.split("給料は")[1].split("円")[0].replace("\x1b[?25l", "").replace("\x1b[?25h", "")
    return None


if __name__ == "__main__":
    WINDOWS_EXE, LINUX_GAME = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
