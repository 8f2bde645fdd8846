"""A virtual X screen for terminals under test: an Xvfb that picks its own display number, its
windows found by title, keys typed into them and screenshots of them."""

import os
import select
import subprocess
import time


def wait_for(condition, timeout, interval=0.1):
    """Polls condition until it gives something true, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


# The longest time between two presses that a terminal takes for one double or triple click:
# twice EFL's double-click time of 0.25 s.
MULTI_CLICK_TIME = 0.5
# How long the owner of the selection is given to hand its text over.
SELECTION_TIMEOUT_MS = 1000


class VirtualScreen:
    """One Xvfb shared by every terminal. Xvfb writes its display number on the -displayfd pipe
    once it accepts clients, so no guessed number and no fixed sleep."""

    last_click = float("-inf")

    def __init__(self, width=1920, height=1200, timeout=20):
        reader, writer = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{width}x{height}x24",
                                        "-nolisten", "tcp", "-noreset"], pass_fds=(writer,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        try:
            number = self._read_display_number(reader, timeout)
        finally:
            os.close(reader)
        if number is None:
            self.close()
            raise RuntimeError("Xvfb did not report a display")
        self.env = dict(os.environ, DISPLAY=f":{number}")

    @staticmethod
    def _read_display_number(reader, timeout):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([reader], [], [], left)[0]:
                return None
            chunk = os.read(reader, 64)
            if not chunk:
                return None
            text += chunk
        return int(text)

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout.strip()

    def find_window(self, title, timeout):
        found = wait_for(lambda: self.run("xdotool", "search", "--name", f"^{title}$"), timeout, 0.2)
        return found.split("\n")[0] if found else None

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", window)

    def type_keys(self, window, keys):
        self.run("xdotool", "windowfocus", "--sync", window)
        self.run("xdotool", "type", "--delay", "30", keys)

    def window_size(self, window):
        shell = self.run("xdotool", "getwindowgeometry", "--shell", window)
        found = dict(line.split("=", 1) for line in shell.split("\n") if "=" in line)
        return int(found["WIDTH"]), int(found["HEIGHT"])

    def selected_text(self, window, timeout=5):
        """The window's text as a player copies it: dragged over with the mouse from its bottom-right
        corner to its top-left one (past any toolbar above the cells, where a drag would start
        nothing), then read from the PRIMARY selection. The selection is
        emptied first, so what is read is this drag's, and the click after it takes the
        highlight off the screen again. Only for a program that asks for no mouse reports."""
        # A press soon after the clearing click of the copy before would be taken for a double or
        # triple click (EFL's terminology, zutty), selecting a word or a line or nothing at all.
        wait_for(lambda: time.monotonic() - self.last_click >= MULTI_CLICK_TIME, MULTI_CLICK_TIME, 0.05)
        width, height = self.window_size(window)
        self.run("xsel", "--primary", "--clear")
        corner = (str(width - 2), str(height - 2))
        self.run("xdotool", "mousemove", "--window", window, "--sync", *corner, "mousedown", "1")
        self.run("xdotool", "mousemove", "--window", window, "--sync", str(width // 2), str(height // 2))
        self.run("xdotool", "mousemove", "--window", window, "--sync", "1", "1", "mouseup", "1")
        text = wait_for(lambda: self._primary(), timeout)
        self.run("xdotool", "click", "1")
        self.last_click = time.monotonic()
        return text

    def _primary(self):
        """The selection's text, or None when there is none yet. An owner that never answers the
        request (zutty, now and then) is given up on, and the caller asks again."""
        try:
            done = subprocess.run(["xsel", "--primary", "--output", "--selectionTimeout", str(SELECTION_TIMEOUT_MS)],
                                  env=self.env, capture_output=True, timeout=2 * SELECTION_TIMEOUT_MS / 1000)
        except subprocess.TimeoutExpired:
            return None
        return done.stdout.decode("utf-8", "replace") if done.returncode == 0 and done.stdout else None

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True, capture_output=True)
        return path

    def close(self):
        self.server.terminate()
        self.server.wait()
