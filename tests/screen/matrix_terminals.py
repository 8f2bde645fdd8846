"""The terminals the game is played in, each with how it is started at a size and how its
screen's text is read back (a print of the screen, a remote-control query, a snapshot, or, where
the terminal has none of them, the text copied with the mouse)."""

import glob
import os
import shlex
import signal
import subprocess
import time

from rgb_image import load_png
from screen_checks import TOP_LINES
from x_screen import wait_for

SMALL, LARGE = (80, 24), (175, 63)
SIZES = (SMALL, LARGE)
COLOURS = ("#ffffff", "#000000")  # background, foreground: the field's dark border shows against it


class Run:
    """One play: a terminal at a size with a display option and a cell pattern (None: the one
    --cells=auto picks), in its own scratch directory."""

    def __init__(self, terminal, columns, rows, display, workdir, cells=None, replay=None):
        self.terminal, self.columns, self.rows, self.display, self.workdir = terminal, columns, rows, display, workdir
        self.cells, self.replay = cells, replay
        self.title = f"tsubahaki-matrix-{os.getpid()}-{os.path.basename(workdir)}"

    def pattern(self):
        """The cell pattern the picture should be drawn with."""
        return self.cells or self.terminal.auto_pattern

    def path(self, name):
        return os.path.join(self.workdir, name)

    def __str__(self):
        cells = f" --cells={self.cells}" if self.cells else ""
        replay = f" --replay {os.path.basename(self.replay)}" if self.replay else ""
        return f"{self.terminal.name} {self.columns}x{self.rows} --display={self.display}{cells}{replay}"


def game_command(run, game):
    """The game as the run plays it: by the player's keys, or a replay as fast as it goes, waiting
    at its end (the replay's last key wait) for keys that never come."""
    replay = f" --replay {shlex.quote(run.replay)} --follow --speed 0" if run.replay else ""
    return (f"exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 {shlex.quote(game)} --snapshot snapshot.png --display={run.display}"
            + (f" --cells={run.cells}" if run.cells else "") + replay)


def play_command(run, game):
    """The shell the terminal starts: it sets the terminal's colours where no option can, prints
    the lines that must still be at the top at the greeting, leaves the terminal's device name for
    the test, then becomes the game (or what the run plays instead)."""
    tty, part = run.path("tty"), run.path("tty.part")
    top = " ".join(shlex.quote(line) for line in TOP_LINES)
    return (f"cd {shlex.quote(run.workdir)} && printf {shlex.quote(run.terminal.colour_sequences)}"
            f" && printf '%s\\n' {top} && tty > {shlex.quote(part)} && mv {shlex.quote(part)} {shlex.quote(tty)}"
            f" && {game_command(run, game)}")


def read_tty(run):
    return wait_for(lambda: os.path.exists(run.path("tty")) and open(run.path("tty")).read().strip(), 10)


def print_screen(run, tty_path, name="print.txt"):
    """Asks the terminal to print its screen (media copy, CSI i) by writing the request to its own
    device; its print command leaves the text in the scratch directory."""
    target = run.path(name)
    if os.path.exists(target):
        os.remove(target)
    with open(tty_path, "w") as tty:
        tty.write("\x1b[i")
    if not wait_for(lambda: os.path.exists(target), 5):
        return None
    with open(target, encoding="utf-8", errors="replace") as text:
        return text.read()


def printer_command(run, name="print.txt"):
    part, target = run.path(name + ".part"), run.path(name)
    return f"cat > {shlex.quote(part)} && mv {shlex.quote(part)} {shlex.quote(target)}"


class Terminal:
    program = ""
    colour_sequences = ""  # printf's text that sets the colours where no option does
    image_capable = False  # auto would show images here, so pictures in cells need --display=cells
    # The cell patterns it draws whole, and the one --cells=auto picks in it.
    patterns = ("half", "quadrant")
    auto_pattern = "quadrant"
    sizes = SIZES  # the sizes it plays the title and the shift at
    plays_collapse = False  # plays the replayed collapse at the large size

    def __init__(self, name):
        self.name = name

    def available(self):
        return subprocess.run(["sh", "-c", f"command -v {self.program}"], capture_output=True).returncode == 0

    def start(self, run, game, env):
        self.process = subprocess.Popen(self.command(run, play_command(run, game)), env=env, cwd=run.workdir,
                                        stdout=subprocess.DEVNULL, stderr=open(run.path("terminal.log"), "w"))

    def titles(self, run):
        """Titles the terminal shows besides the window's own (tmux's pane title)."""
        return []

    def draws(self, run, screen, window):
        """Whether the window shows what the terminal was sent."""
        return True

    def stop(self, run):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Xterm(Terminal):
    """xterm draws block elements from its font: its bitmap fonts draw quadrants whole, its
    TrueType fonts leave a seam at every row, and auto picks half blocks in any xterm."""

    program = "xterm"
    auto_pattern = "half"

    def __init__(self, name, font_options, extra=(), patterns=("half",), plays_collapse=False):
        super().__init__(name)
        self.font_options, self.extra, self.patterns = font_options, list(extra), patterns
        self.plays_collapse = plays_collapse

    def command(self, run, play):
        return (["xterm", "-b", "0", "-bg", COLOURS[0], "-fg", COLOURS[1], "-geometry", f"{run.columns}x{run.rows}+0+0",
                 "-title", run.title, "-xrm", f"XTerm*printerCommand: {printer_command(run)}", "-xrm",
                 "XTerm*printAttributes: 0"] + self.font_options(run) + self.extra +
                ["-e", "bash", "-c", play])

    def screen_text(self, run, screen, window):
        return print_screen(run, read_tty(run))


class Urxvt(Terminal):
    program = "urxvt"

    def command(self, run, play):
        pixels = 13 if run.columns <= 80 else 11
        return ["urxvt", "-b", "0", "+sb", "-bg", COLOURS[0], "-fg", COLOURS[1], "-fn", f"xft:DejaVu Sans Mono:pixelsize={pixels}",
                "-geometry", f"{run.columns}x{run.rows}+0+0", "-title", run.title, "-print-pipe", printer_command(run),
                "-e", "bash", "-c", play]

    def screen_text(self, run, screen, window):
        return print_screen(run, read_tty(run))


class Mlterm(Terminal):
    program = "mlterm"
    image_capable = True

    def command(self, run, play):
        size = 12 if run.columns <= 80 else 9
        return ["env", f"HOME={run.workdir}", "mlterm", "--geometry", f"{run.columns}x{run.rows}+0+0", "--title", run.title,
                "--bg", COLOURS[0], "--fg", COLOURS[1], "--fontsize", str(size), "--sbmod", "none", "-e", "bash", "-c", play]

    def screen_text(self, run, screen, window):
        """mlterm's own snapshot sequence writes the screen's text under $HOME/.mlterm."""
        for old in glob.glob(run.path(".mlterm/*.snp")):
            os.remove(old)
        with open(read_tty(run), "w") as tty:
            tty.write("\x1b]5379;snapshot\x07")
        found = wait_for(lambda: glob.glob(run.path(".mlterm/*.snp")), 5)
        if not found:
            return None
        previous = None
        # Written by the terminal as it goes: read until two readings agree.
        while True:
            with open(found[0], encoding="utf-8", errors="replace") as text:
                now = text.read()
            if now == previous:
                return now
            previous = now
            wait_for(lambda: False, 0.1)


class Kitty(Terminal):
    program = "kitty"
    image_capable = True
    patterns = ("half", "quadrant", "sextant")
    auto_pattern = "sextant"

    def command(self, run, play):
        size = 10 if run.columns <= 80 else 8
        return ["env", "LIBGL_ALWAYS_SOFTWARE=1", "kitty", "--config", "NONE", "-o", "allow_remote_control=yes",
                "--listen-on", f"unix:{run.path('kitty.sock')}", "-o", f"background={COLOURS[0]}", "-o",
                f"foreground={COLOURS[1]}", "-o", f"font_size={size}", "-o", "window_padding_width=0", "-o",
                f"initial_window_width={run.columns}c", "-o", f"initial_window_height={run.rows}c", "-o",
                "remember_window_size=no", "-o", "repaint_delay=0", "-o", "sync_to_monitor=no", "--title", run.title,
                "bash", "-c", play]

    def screen_text(self, run, screen, window):
        done = subprocess.run(["kitty", "@", "--to", f"unix:{run.path('kitty.sock')}", "get-text"], capture_output=True,
                              text=True)
        return done.stdout if done.returncode == 0 else None


class TmuxInXterm(Terminal):
    """tmux attached in an xterm: the game sees tmux, the player sees tmux's picture in xterm."""

    program = "tmux"
    patterns = ("half",)  # the xterm outside, with a TrueType font
    auto_pattern = "half"

    def socket(self, run):
        return run.path("tmux.sock")

    def tmux(self, run, *arguments):
        done = subprocess.run(["tmux", "-S", self.socket(run)] + list(arguments), capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else None

    def command(self, run, play):
        attach = f"tmux -u -S {shlex.quote(self.socket(run))} -f /dev/null new-session {shlex.quote(play)}"
        return (["xterm", "-b", "0", "-bg", COLOURS[0], "-fg", COLOURS[1], "-geometry", f"{run.columns}x{run.rows}+0+0",
                 "-title", run.title, "-xrm", f"XTerm*printerCommand: {printer_command(run, 'outer.txt')}", "-xrm",
                 "XTerm*printAttributes: 0", "-fa", "DejaVu Sans Mono", "-fs",
                 "10" if run.columns <= 80 else "8", "-e", "bash", "-c",
                 f"env LANG=C.UTF-8 LC_ALL=C.UTF-8 {attach}"])

    def screen_text(self, run, screen, window):
        return self.tmux(run, "capture-pane", "-p")

    def titles(self, run):
        """The pane's title and the status line at the bottom of the outer terminal."""
        pane_title = self.tmux(run, "display-message", "-p", "#{pane_title}") or ""
        client = (self.tmux(run, "display-message", "-p", "#{client_tty}") or "").strip()
        outer = print_screen(run, client, "outer.txt") if client else None
        status = outer.rstrip("\n").split("\n")[-1] if outer else ""
        return [f"tmux's pane title: {pane_title.strip()}", f"tmux's status line: {status}"]

    def stop(self, run):
        self.tmux(run, "kill-server")
        super().stop(run)


def copied_text(run, screen, window):
    """The screen's text as a player copies it with the mouse, where the terminal can tell it
    no other way."""
    return screen.selected_text(window)


def started_with_home(home):
    """The processes running with HOME at a run's scratch directory: the terminal's own."""
    wanted, found = f"HOME={home}".encode(), []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:  # gone meanwhile, or not ours to read
            pass
    return found


def more_than_one_colour(path):
    image = load_png(path)
    return len(image.distinct_colours(0, 0, image.width, image.height)) > 1


def write_config(run, relative, lines):
    path = run.path(relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return path


def osc_colours():
    """OSC 11 and 10: the background and foreground, for a terminal with no option for them."""
    return f"\\033]11;{COLOURS[0]}\\007\\033]10;{COLOURS[1]}\\007"


def font_size(run, small, large):
    return small if run.columns <= 80 else large


class St(Terminal):
    """st, whose colours are compiled in (set here by OSC 10 and 11), prints its screen (CSI i)
    to its -o file, which also logs everything the terminal was sent: the print is what follows
    the request there."""

    program = "st"
    sizes = (SMALL,)
    plays_collapse = True
    patterns = ("half",)  # its block characters come from the font: quadrants leave a dash at every row
    auto_pattern = "half"
    colour_sequences = osc_colours()

    def command(self, run, play):
        return ["st", "-f", f"DejaVu Sans Mono:pixelsize={font_size(run, 13, 10)}", "-g", f"{run.columns}x{run.rows}",
                "-t", run.title, "-o", run.path("st.log"), "-e", "bash", "-c", play]

    def screen_text(self, run, screen, window):
        log, request = run.path("st.log"), b"\x1b[i"
        start = os.path.getsize(log)
        with open(read_tty(run), "w") as tty:
            tty.write(request.decode())

        def printed():
            with open(log, "rb") as whole:
                whole.seek(start)
                after = whole.read().split(request, 1)
            return len(after) == 2 and after[1].count(b"\n") >= run.rows and after[1]

        found = wait_for(printed, 5)
        return "\n".join(found.decode("utf-8", "replace").split("\n")[:run.rows]) if found else None


class Alacritty(Terminal):
    program = "alacritty"
    sizes = (SMALL,)
    patterns = ("half", "quadrant")

    def command(self, run, play):
        config = write_config(run, "alacritty.yml", [
            "font:", "  normal:", "    family: DejaVu Sans Mono", f"  size: {font_size(run, 10, 8)}",
            "window:", f"  dimensions: {{columns: {run.columns}, lines: {run.rows}}}", "  padding: {x: 0, y: 0}",
            "colors:", "  primary:", f"    background: '{COLOURS[0]}'", f"    foreground: '{COLOURS[1]}'",
            "scrolling:", "  history: 0"])
        return ["env", "LIBGL_ALWAYS_SOFTWARE=1", f"HOME={run.workdir}", f"XDG_CONFIG_HOME={run.workdir}",
                f"TMPDIR={run.workdir}", "alacritty", "--config-file", config, "--title", run.title, "-e", "bash", "-c", play]

    screen_text = staticmethod(copied_text)


class Lxterminal(Terminal):
    """lxterminal, a VTE terminal: VTE draws block characters itself."""

    program = "lxterminal"
    sizes = (SMALL,)
    patterns = ("half", "quadrant", "sextant")
    auto_pattern = "sextant"

    def command(self, run, play):
        write_config(run, "lxterminal/lxterminal.conf", [
            "[general]", f"fontname=DejaVu Sans Mono {font_size(run, 10, 8)}", "bgcolor=rgb(255,255,255)",
            "fgcolor=rgb(0,0,0)", "hidescrollbar=true", "hidemenubar=true", "hideclosebutton=true"])
        return ["env", f"HOME={run.workdir}", f"XDG_CONFIG_HOME={run.workdir}", "NO_AT_BRIDGE=1", "lxterminal",
                "--no-remote", f"--geometry={run.columns}x{run.rows}", "-t", run.title,
                f"--command=bash -c {shlex.quote(play)}"]

    screen_text = staticmethod(copied_text)


class Konsole(Terminal):
    """Konsole answers the kitty graphics query, so its pictures in cells need --display=cells."""

    program = "konsole"
    sizes = (SMALL,)
    image_capable = True
    patterns = ("half", "quadrant", "sextant")
    auto_pattern = "sextant"

    def command(self, run, play):
        properties = [f"Font=DejaVu Sans Mono,{font_size(run, 10, 8)}", "ColorScheme=BlackOnWhite",
                      f"TerminalColumns={run.columns}", f"TerminalRows={run.rows}", "TerminalMargin=0",
                      "ScrollBarPosition=2", "LocalTabTitleFormat=" + run.title, "RemoteTabTitleFormat=" + run.title]
        options = [argument for pair in (("-p", p) for p in properties) for argument in pair]
        return ["env", f"HOME={run.workdir}", f"XDG_CONFIG_HOME={run.workdir}", f"XDG_RUNTIME_DIR={run.workdir}",
                "QT_QPA_PLATFORM=xcb",
                "dbus-run-session", "--", "konsole", "--nofork", "--separate", "--hide-menubar", "--hide-tabbar",
                "--notransparency"] + options + ["-e", "bash", "-c", play]

    screen_text = staticmethod(copied_text)


class Terminology(Terminal):
    """terminology draws block characters from its font (sextants come out broken). With no
    window manager, its window stays black; as an override-redirect window (-O), which needs
    none, it draws. Its colours are set by OSC 10 and 11, its settings written under the
    scratch HOME."""

    program = "terminology"
    sizes = (SMALL,)
    patterns = ("half", "quadrant")
    auto_pattern = "half"
    colour_sequences = osc_colours()

    def command(self, run, play):
        scratch = [f"HOME={run.workdir}", f"XDG_CONFIG_HOME={run.workdir}", f"XDG_CACHE_HOME={run.workdir}",
                   f"XDG_RUNTIME_DIR={run.workdir}"]
        return (["env"] + scratch + ["terminology", "-O", "--no-wizard=true", "-T", run.title,
                 "-g", f"{run.columns}x{run.rows}", "-f", f"DejaVu Sans Mono/{font_size(run, 10, 8)}",
                 "-e", f"bash -c {shlex.quote(play)}"])

    def draws(self, run, screen, window):
        """Where its engine cannot draw here, the window stays one colour, the shell's lines
        never on it."""
        return wait_for(lambda: more_than_one_colour(screen.screenshot(window, run.path("drawn.png"))), 10, 0.2)

    def stop(self, run):
        """EFL's icon cache daemon (efreetd), started by the terminal with the run's HOME, would
        outlive it by some seconds, its cache in a scratch directory already removed."""
        super().stop(run)
        for pid in started_with_home(run.workdir):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        wait_for(lambda: not started_with_home(run.workdir), 5)

    screen_text = staticmethod(copied_text)


def bitmap_font(run):
    return []


def dejavu(run):
    return ["-fa", "DejaVu Sans Mono", "-fs", "10" if run.columns <= 80 else "8"]


def vl_gothic(run):
    return ["-fa", "VL Gothic", "-fs", "10" if run.columns <= 80 else "8"]


TERMINALS = [
    Xterm("xterm-bitmap", bitmap_font, patterns=("half", "quadrant")),
    Xterm("xterm-dejavu", dejavu, plays_collapse=True),
    Xterm("xterm-cjkwidth", vl_gothic, ["-xrm", "XTerm*cjkWidth: true"]),
    Urxvt("urxvt"),
    TmuxInXterm("tmux-in-xterm"),
    Mlterm("mlterm"),
    Kitty("kitty"),
    Alacritty("alacritty"),
    St("st"),
    Konsole("konsole"),
    Lxterminal("lxterminal"),
    Terminology("terminology"),
]
