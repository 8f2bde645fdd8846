#!/usr/bin/env python3
"""Plays the game in real terminals on a virtual X screen and compares what they show with the
game's own --snapshot of the same moment: xterm in VT340 mode (sixel), mlterm (sixel) and kitty
show the title; Konsole, with kitty images and with sixel, plays the shift kept in docs/shift.rep,
since it keeps images its own way and only frames drawn over frames tell whether it shows what
was drawn. A terminal program that is missing is skipped, not failed.

    pixels_in_terminals.py GAME [xterm|mlterm|kitty|konsole-kitty|konsole-sixel ...]

Exit status: 0 when every terminal that ran showed the picture, 1 on a mismatch, 77 when none
of them could run."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
REGION_WIDTH, REGION_HEIGHT = 840, 600
SHIFT_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "shift.rep")


def rgb_image(png):
    """A PNG as (width, height, bytes of RGB), through ImageMagick."""
    ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, rest = [], ppm
    while len(fields) < 4:
        rest = rest.lstrip()
        if rest.startswith(b"#"):
            rest = rest.split(b"\n", 1)[1]
            continue
        field, rest = rest.split(None, 1) if len(fields) < 3 else (rest.split(b"\n", 1)[0], rest.split(b"\n", 1)[1])
        fields.append(field)
    return int(fields[1]), int(fields[2]), rest[: int(fields[1]) * int(fields[2]) * 3]


def dark_pattern(data, width, y, x, length):
    """Which pixels of a row stretch are dark, as a string of 0 and 1."""
    row = data[(y * width + x) * 3 : (y * width + x + length) * 3]
    return "".join("1" if row[i] + 2 * row[i + 1] + row[i + 2] < 4 * 128 else "0" for i in range(0, len(row), 3))


def find_picture(shot, picture):
    """Where the picture's top-left lies in the screenshot, matched on dark/light patterns."""
    sw, sh, sdata = shot
    pw, ph, pdata = picture
    probe_rows = [y for y in range(ph) if "1" in dark_pattern(pdata, pw, y, 0, pw)][:1] + [ph // 2]
    first = probe_rows[0]
    wanted = dark_pattern(pdata, pw, first, 0, pw)
    for y in range(first, sh - (ph - first)):
        x = dark_pattern(sdata, sw, y, 0, sw).find(wanted)
        if x < 0:
            continue
        top = y - first
        if all(dark_pattern(sdata, sw, top + r, x, pw) == dark_pattern(pdata, pw, r, 0, pw) for r in probe_rows):
            return x, top
    return None


def largest_difference(shot, picture, origin):
    sw, _, sdata = shot
    pw, ph, pdata = picture
    x0, y0 = origin
    worst = 0
    for y in range(ph):
        a = sdata[((y0 + y) * sw + x0) * 3 : ((y0 + y) * sw + x0 + pw) * 3]
        b = pdata[y * pw * 3 : (y + 1) * pw * 3]
        if a != b:
            worst = max(worst, max(abs(p - q) for p, q in zip(a, b)))
    return worst


class Screen:
    def __init__(self):
        self.display = f":{80 + os.getpid() % 15}"
        self.server = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1400x1000x24", "-noreset"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.display)
        time.sleep(1.5)

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout.strip()

    def close(self):
        self.server.terminate()
        self.server.wait()


# How each terminal is started (the window title goes last), the largest channel difference
# allowed, the program it needs and, for the terminals that play the shift, the display it is
# played with (None: the title, with the display the game picks).
TERMINALS = {
    # Plain xterm has no sixel: VT340 mode with 256 colour registers and window operations for
    # the cell size.
    "xterm": (["xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm",
               "XTerm*numColorRegisters: 256", "-xrm", "XTerm*maxGraphicSize: 2000x2000", "-xrm",
               "XTerm*allowWindowOps: true", "-geometry", "150x60+0+0", "-title"], 2, "xterm", None),
    "mlterm": (["mlterm", "--geometry", "150x60+0+0", "--title"], 2, "mlterm", None),
    "kitty": (["env", "LIBGL_ALWAYS_SOFTWARE=1", "kitty", "--config", "NONE", "-o", "remember_window_size=no", "-o", "repaint_delay=0", "-o",
               "input_delay=0", "-o", "sync_to_monitor=no", "-o", "window_padding_width=0", "-o",
               "initial_window_width=1300", "-o", "initial_window_height=950", "--title"], 0, "kitty", None),
}


# Konsole in a scratch home of its own: its default font (cells of 8 x 17 here) at 120 x 45 holds
# the picture pixel for pixel; no menu, tab or scroll bar over the screen.
KONSOLE_PROFILE = """[Appearance]
ColorScheme=BlackOnWhite

[General]
Name=Plain
Parent=FALLBACK/
TerminalColumns=120
TerminalRows=45

[Scrolling]
ScrollBarPosition=2
"""
KONSOLE_SETTINGS = """[Desktop Entry]
DefaultProfile=Plain.profile

[TabBar]
TabBarVisibility=AlwaysHideTabBar
"""
KONSOLE = ["konsole", "--nofork", "--hide-menubar", "--hide-tabbar", "-p"]
TERMINALS["konsole-kitty"] = (KONSOLE, 0, "konsole", "kitty")
TERMINALS["konsole-sixel"] = (KONSOLE, 2, "konsole", "sixel")


def konsole_environment(screen, workdir):
    """Konsole's settings and runtime files in the scratch directory, none of the machine's."""
    home = os.path.join(workdir, "home")
    os.makedirs(os.path.join(home, ".config"))
    os.makedirs(os.path.join(home, ".local", "share", "konsole"))
    with open(os.path.join(home, ".config", "konsolerc"), "w") as settings:
        settings.write(KONSOLE_SETTINGS)
    with open(os.path.join(home, ".local", "share", "konsole", "Plain.profile"), "w") as profile:
        profile.write(KONSOLE_PROFILE)
    runtime = os.path.join(workdir, "runtime")
    os.mkdir(runtime, 0o700)
    return dict(screen.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")


def terminal_command(name, title, play):
    command = TERMINALS[name][0]
    shown = [f"LocalTabTitleFormat={title}"] if command is KONSOLE else [title]
    return command + shown + ["-e", "env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "bash", "-c", play]


def wait_for_file(path, tries, pause=0.2):
    for _ in range(tries):
        if os.path.exists(path):
            return True
        time.sleep(pause)
    return False


def try_terminal(screen, game, name):
    _, tolerance, _, shift_display = TERMINALS[name]
    workdir = tempfile.mkdtemp(prefix=f"tsubahaki-{name}-")
    snapshot = os.path.join(workdir, "snapshot.png")
    title = f"tsubahaki-{name}-{os.getpid()}"
    ended = os.path.join(workdir, "ended")
    run = f"--snapshot '{snapshot}'"
    if shift_display:
        # Four times the game's pace: the whole shift in a few seconds, every frame drawn.
        run += f" --display={shift_display} --replay '{SHIFT_REPLAY}' --speed 4"
    play = f"cd '{workdir}' && '{game}' {run}; touch '{ended}'; sleep 60"
    env = konsole_environment(screen, workdir) if TERMINALS[name][0] is KONSOLE else screen.env
    terminal = subprocess.Popen(terminal_command(name, title, play), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = ""
        for _ in range(100):
            window = screen.run("xdotool", "search", "--name", title).split("\n")[0]
            if window:
                break
            time.sleep(0.2)
        if not window:
            print(f"{name}: no window appeared, so it cannot run here: skipped")
            return None
        time.sleep(2)
        if shift_display:
            # The replay plays the shift to its end and leaves its last picture on the screen.
            if not wait_for_file(ended, 300):
                print(f"{name}: the shift did not end within a minute (left in {workdir})")
                return False
        else:
            screen.run("xdotool", "windowfocus", window)
            screen.run("xdotool", "type", "x")  # past the greeting: the title scene and its key wait
            wait_for_file(snapshot, 50)
        time.sleep(1.5)
        shot_file = os.path.join(workdir, "screen.png")
        screen.run("import", "-window", window, shot_file)
        shot, picture = rgb_image(shot_file), rgb_image(snapshot)
        origin = find_picture(shot, picture)
        if origin is None:
            print(f"{name}: the snapshot's picture is not on the screen (left in {workdir})")
            return False
        worst = largest_difference(shot, picture, origin)
        print(f"{name}: the picture at {origin}, largest difference {worst} (allowed {tolerance})")
        if worst > tolerance:
            return False
        shutil.rmtree(workdir, ignore_errors=True)
        return True
    finally:
        terminal.terminate()


def main():
    game = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:] or list(TERMINALS)
    needed = ["Xvfb", "xdotool", "import", "convert"]
    if any(shutil.which(tool) is None for tool in needed):
        print("skipped: needs " + ", ".join(needed))
        return SKIPPED
    available = [name for name in wanted if shutil.which(TERMINALS[name][2])]
    if not available:
        print("skipped: none of " + ", ".join(wanted) + " is installed")
        return SKIPPED
    screen = Screen()
    try:
        results = [try_terminal(screen, game, name) for name in available]
    finally:
        screen.close()
    if False in results:
        return 1
    return 0 if True in results else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
