"""The terminals the game is played in, each with how it is started at a size and how its
screen's text is read back (a print of the screen, a remote-control query, a snapshot)."""

import glob
import os
import shlex
import subprocess

from x_screen import wait_for

SIZES = {(80, 24): "small", (175, 63): "large"}
COLOURS = ("white", "black")  # background, foreground: the field's dark border shows against it


class Run:
    """One play: a terminal at a size with a display option and a cell pattern (None: the one
    --cells=auto picks), in its own scratch directory."""

    def __init__(self, terminal, columns, rows, display, workdir, cells=None):
        self.terminal, self.columns, self.rows, self.display, self.workdir = terminal, columns, rows, display, workdir
        self.cells = cells
        self.title = f"tsubahaki-matrix-{os.getpid()}-{os.path.basename(workdir)}"

    def pattern(self):
        """The cell pattern the picture should be drawn with."""
        return self.cells or self.terminal.auto_pattern

    def path(self, name):
        return os.path.join(self.workdir, name)

    def __str__(self):
        cells = f" --cells={self.cells}" if self.cells else ""
        return f"{self.terminal.name} {self.columns}x{self.rows} --display={self.display}{cells}"


def play_command(run, game):
    """The shell the terminal starts: it leaves the terminal's device name for the test, then
    becomes the game."""
    tty, part = run.path("tty"), run.path("tty.part")
    return (f"cd {shlex.quote(run.workdir)} && tty > {shlex.quote(part)} && mv {shlex.quote(part)} {shlex.quote(tty)}"
            f" && exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 {shlex.quote(game)} --snapshot snapshot.png"
            f" --display={run.display}" + (f" --cells={run.cells}" if run.cells else ""))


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
    image_capable = False  # auto would show images here, so pictures in cells need --display=cells
    # The cell patterns it draws whole, and the one --cells=auto picks in it.
    patterns = ("half", "quadrant")
    auto_pattern = "quadrant"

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

    def __init__(self, name, font_options, extra=(), patterns=("half",)):
        super().__init__(name)
        self.font_options, self.extra, self.patterns = font_options, list(extra), patterns

    def command(self, run, play):
        return (["xterm", "-b", "0", "-bg", COLOURS[0], "-fg", COLOURS[1], "-geometry", f"{run.columns}x{run.rows}+0+0",
                 "-title", run.title, "-xrm", f"XTerm*printerCommand: {printer_command(run)}", "-xrm",
                 "XTerm*printAttributes: 0"] + self.font_options(run) + self.extra +
                ["-e", "bash", "-c", play])

    def screen_text(self, run):
        return print_screen(run, read_tty(run))


class Urxvt(Terminal):
    program = "urxvt"

    def command(self, run, play):
        pixels = 13 if run.columns <= 80 else 11
        return ["urxvt", "-b", "0", "+sb", "-bg", COLOURS[0], "-fg", COLOURS[1], "-fn", f"xft:DejaVu Sans Mono:pixelsize={pixels}",
                "-geometry", f"{run.columns}x{run.rows}+0+0", "-title", run.title, "-print-pipe", printer_command(run),
                "-e", "bash", "-c", play]

    def screen_text(self, run):
        return print_screen(run, read_tty(run))


class Mlterm(Terminal):
    program = "mlterm"
    image_capable = True

    def command(self, run, play):
        size = 12 if run.columns <= 80 else 9
        return ["env", f"HOME={run.workdir}", "mlterm", "--geometry", f"{run.columns}x{run.rows}+0+0", "--title", run.title,
                "--bg", COLOURS[0], "--fg", COLOURS[1], "--fontsize", str(size), "--sbmod", "none", "-e", "bash", "-c", play]

    def screen_text(self, run):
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

    def screen_text(self, run):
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

    def screen_text(self, run):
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


def bitmap_font(run):
    return []


def dejavu(run):
    return ["-fa", "DejaVu Sans Mono", "-fs", "10" if run.columns <= 80 else "8"]


def vl_gothic(run):
    return ["-fa", "VL Gothic", "-fs", "10" if run.columns <= 80 else "8"]


TERMINALS = [
    Xterm("xterm-bitmap", bitmap_font, patterns=("half", "quadrant")),
    Xterm("xterm-dejavu", dejavu),
    Xterm("xterm-cjkwidth", vl_gothic, ["-xrm", "XTerm*cjkWidth: true"]),
    Urxvt("urxvt"),
    TmuxInXterm("tmux-in-xterm"),
    Mlterm("mlterm"),
    Kitty("kitty"),
]
