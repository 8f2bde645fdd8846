#!/usr/bin/env python3
"""Plays the game in real terminals on a virtual X screen and compares what they show with the
game's own picture of the same moment: xterm in VT340 mode (sixel), mlterm (sixel) and kitty
show the title; Konsole, with kitty images and with sixel, watches the shift kept in
docs/shift.rep with --follow while the test writes it, since it keeps images its own way and only
frames drawn over frames tell whether it shows what was drawn. The watcher stands still at a few
moments inside the shift, where only boxes that changed were sent (the end of a shift is drawn
whole, and hides what went wrong before it), and at the shift's end. A terminal program that is
missing is skipped, not failed.

    pixels_in_terminals.py GAME [xterm|mlterm|kitty|konsole-kitty|konsole-sixel ...]

Exit status: 0 when every terminal that ran showed the picture, 1 on a mismatch, 77 when none
of them could run."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from collapse_replay import END
from shift_moments import followable, header_length, moments, picture_at

SKIPPED = 77
REGION_WIDTH, REGION_HEIGHT = 840, 600
SHIFT_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "shift.rep")
FOLLOWED = "followed.rep"
# Ticks into the shift, after hundreds of ticks of walking, spitting and cars changing colour:
# at each of these moments Konsole showed stale strips of earlier pictures while the sixel encoder
# did not keep count of the images Konsole drops, which the picture at the end (drawn whole) hid.
MOMENT_TICKS = (470, 800, 1200)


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


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def append_bytes(path, data):
    with open(path, "ab") as out:
        out.write(data)


def wait_for_file(path, tries, pause=0.2):
    for _ in range(tries):
        if os.path.exists(path):
            return True
        time.sleep(pause)
    return False


def shown_in_time(screen, window, name, picture_file, moment, workdir, timeout=15):
    """Whether the window comes to show the picture within the tolerance: screenshots are taken
    until one does, for a run that is still on its way there (or a terminal still painting), and
    the last one is kept when none does. Said either way."""
    tolerance, picture = TERMINALS[name][1], rgb_image(picture_file)
    shot_file = os.path.join(workdir, f"screen-{moment.replace(' ', '-')}.png")
    deadline = time.monotonic() + timeout
    while True:
        screen.run("import", "-window", window, shot_file)
        shot = rgb_image(shot_file)
        origin = find_picture(shot, picture)
        worst = None if origin is None else largest_difference(shot, picture, origin)
        if (worst is not None and worst <= tolerance) or time.monotonic() > deadline:
            break
        time.sleep(0.25)
    if origin is None:
        print(f"{name}: {moment}, the game's picture is not on the screen (left in {workdir})")
        return False
    print(f"{name}: {moment}, the picture at {origin}, largest difference {worst} (allowed {tolerance})")
    if worst > tolerance:
        print(f"{name}: the screenshot and the picture are left in {workdir}")
    return worst <= tolerance


def open_window(screen, name, title, play, workdir):
    env = konsole_environment(screen, workdir) if TERMINALS[name][0] is KONSOLE else screen.env
    terminal = subprocess.Popen(terminal_command(name, title, play), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = ""
    for _ in range(100):
        window = screen.run("xdotool", "search", "--name", title).split("\n")[0]
        if window:
            break
        time.sleep(0.2)
    return terminal, window


def title_shown(screen, name, window, workdir, snapshot):
    """The title: the greeting's key typed, the title's key wait left standing."""
    time.sleep(2)  # the terminal up and the game at its greeting before the key comes
    screen.run("xdotool", "windowfocus", window)
    screen.run("xdotool", "type", "x")
    wait_for_file(snapshot, 50)
    return shown_in_time(screen, window, name, snapshot, "the title", workdir)


def moments_shown(screen, game, name, window, workdir, replay):
    """Each moment inside the shift: the followed replay grown up to it, the screen compared once
    it stands still there with the picture the game shows at that tick."""
    followed, written = os.path.join(workdir, FOLLOWED), header_length(replay)
    for cut, ticks in moments(replay, MOMENT_TICKS):
        picture = os.path.join(workdir, f"tick-{ticks}.png")
        if not picture_at(game, replay, cut, os.path.join(workdir, f"tick-{ticks}.rep"), picture):
            print(f"{name}: the game kept no picture of tick {ticks} (left in {workdir})")
            return False
        append_bytes(followed, replay[written:cut])
        written = cut
        if not shown_in_time(screen, window, name, picture, f"tick {ticks}", workdir):
            return False
    append_bytes(followed, replay[written:] + bytes([END]))
    return True


def shift_shown(screen, game, name, window, workdir, snapshot):
    """The shift, watched at moments inside it, then the picture it ends on."""
    if not moments_shown(screen, game, name, window, workdir, followable(read_bytes(SHIFT_REPLAY))):
        return False
    if not wait_for_file(os.path.join(workdir, "ended"), 300):
        print(f"{name}: the shift did not end within a minute (left in {workdir})")
        return False
    return shown_in_time(screen, window, name, snapshot, "the shift's end", workdir)


def try_terminal(screen, game, name):
    shift_display = TERMINALS[name][3]
    workdir = tempfile.mkdtemp(prefix=f"tsubahaki-{name}-")
    snapshot = os.path.join(workdir, "snapshot.png")
    title = f"tsubahaki-{name}-{os.getpid()}"
    run = f"--snapshot '{snapshot}'"
    if shift_display:
        # The replay followed as it grows, four times the game's pace, every frame drawn: the
        # watcher waits at the end of the file, which holds the header alone until the test
        # writes the keys up to each moment.
        replay = followable(read_bytes(SHIFT_REPLAY))
        append_bytes(os.path.join(workdir, FOLLOWED), replay[: header_length(replay)])
        run += f" --display={shift_display} --replay {FOLLOWED} --follow --speed 4"
    play = f"cd '{workdir}' && '{game}' {run}; touch ended; sleep 60"
    terminal, window = open_window(screen, name, title, play, workdir)
    try:
        if not window:
            print(f"{name}: no window appeared, so it cannot run here: skipped")
            return None
        if shift_display:
            shown = shift_shown(screen, game, name, window, workdir, snapshot)
        else:
            shown = title_shown(screen, name, window, workdir, snapshot)
        if shown:
            shutil.rmtree(workdir, ignore_errors=True)
        return shown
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
