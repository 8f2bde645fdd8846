"""What the Wine tests share: a scratch Wine prefix with its wineserver, and a program in a
pseudo-terminal as a player's console (Wine's console turns the terminal's bytes into key events
with virtual-key codes and modifier states, and passes the program's console text through)."""

import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time

# A deadline for what never comes, far past any machine's pace: a test waits for text, not time.
PATIENCE_S = 180


def shown(text):
    """A console's text without Wine's repainting (cursor hiding and showing, line clearing, and
    runs of blanks written as moves of the cursor, which become blanks again) and without CRs."""
    spaced = re.sub(r"\x1b\[([0-9]*)C", lambda move: " " * int(move.group(1) or 1), text)
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\r", "", spaced)


class WinePrefix:
    """A Wine prefix made in a scratch folder, its wineserver stopped and the folder gone at close."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="tsubahaki-wine-")
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.scratch, "prefix"), WINEDEBUG="-all",
                        LANG="C.UTF-8", TERM="xterm-256color", DISPLAY="")
        started = time.monotonic()
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        print(f"the Wine prefix took {time.monotonic() - started:.1f} s", file=sys.stderr)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def folder(self):
        return tempfile.mkdtemp(dir=self.scratch)


def without_signal_keys(fd):
    """Wine's console leaves the terminal's signal keys on: the line discipline would make Ctrl+C a
    SIGINT, which Wine turns into the console's Ctrl+C event whatever the console's mode. Off, the
    byte reaches Wine's console, which decides by the console's mode as Windows' own console does."""
    attributes = termios.tcgetattr(fd)
    attributes[3] &= ~termios.ISIG
    termios.tcsetattr(fd, termios.TCSANOW, attributes)


class Console:
    """A program in a pseudo-terminal: what it wrote (UTF-8 as Wine's console writes it), keys typed."""

    def __init__(self, argv, env, cwd, signal_keys=True):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                if not signal_keys:
                    without_signal_keys(0)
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
        while text not in shown(self.text())[after:]:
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
