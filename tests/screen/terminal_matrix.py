#!/usr/bin/env python3
"""Plays the game in a matrix of real terminals on a virtual X screen (xterm with its bitmap font,
with DejaVu Sans Mono and with CJK widths, urxvt, tmux inside xterm, mlterm and kitty, each at
80x24 and 175x63; alacritty, st, Konsole, lxterminal (VTE) and terminology at 80x24) with
the picture in cells in the pattern --cells=auto picks there, and at 80x24 in each other pattern
the terminal draws whole, and checks what a player sees: the lines printed before the game still
at the top at the greeting, the picture drawn in the pattern asked for, no seams in a flat area,
no word of the start-up probe on the screen or in a title, the field's border one straight
rectangle, every line of the title's monologue whole with no gap after an ellipsis, and no text
over the worker.
A collapse, replayed at 175x63 in xterm and st, must show the worker's cry whole on one row.

    terminal_matrix.py GAME [TERMINAL ...]

A terminal that is not installed, shows no window or never draws in its window is skipped with
a line saying so.

Exit status: 0 when every terminal that ran passed, 1 on a failure (each named with terminal,
size and check; screenshots kept in the scratch directory printed), 77 when nothing could run."""

import os
import shutil
import sys
import tempfile
import time

import picture_checks
import screen_checks
from collapse_replay import write_collapse_replay
from matrix_terminals import LARGE, TERMINALS, Run
from rgb_image import load_dark_mask, load_png
from x_screen import VirtualScreen, wait_for

SKIPPED = 77
NEEDED_TOOLS = ("Xvfb", "xdotool", "xsel", "import", "convert", "identify")


class Player:
    """Plays one run up to the shift, collecting problems as (check, words)."""

    def __init__(self, screen, run, window):
        self.screen, self.run, self.window, self.problems = screen, run, window, []

    def note(self, check, found):
        self.problems += [(check, words) for words in found]

    def cell_size(self, image):
        return image.width / self.run.columns, image.height / self.run.rows

    def screen_text(self, name):
        text = self.run.terminal.screen_text(self.run, self.screen, self.window) or ""
        with open(self.run.path(name), "w", encoding="utf-8") as out:
            out.write(text)
        return text

    def settled_screenshot(self, window, name):
        """A screenshot once two in a row agree: the terminal has drawn all it was sent."""
        path, previous = self.run.path(name), None
        for _ in range(30):
            self.screen.screenshot(window, path)
            with open(path, "rb") as shot:
                now = shot.read()
            if now == previous:
                break
            previous = now
            time.sleep(0.15)
        return path

    def check_probe(self, window, text, stage):
        self.note("probe words", screen_checks.probe_words_in(text, f"the screen at the {stage}"))
        self.note("probe words", screen_checks.probe_words_in(self.screen.window_name(window),
                                                              f"the window's title at the {stage}"))
        for title in self.run.terminal.titles(self.run):
            where = title.split(":")[0]
            self.note("probe words", screen_checks.probe_words_in(title, f"{where} at the {stage}"))

    def greeting(self, window):
        text = wait_for(lambda: (lambda t: screen_checks.shows(t, screen_checks.GREETING) and t)(self.screen_text("greeting.txt")), 20)
        if not text:
            last = open(self.run.path("greeting.txt"), encoding="utf-8").read()
            gone_on = screen_checks.field_in_cells(last) is not None
            self.note("greeting", ["the game went on past the greeting before any key was typed (a late answer "
                                   "of the terminal taken for a key?)" if gone_on else "the greeting never showed"])
            return False
        self.check_probe(window, text, "greeting")
        self.note("nothing scrolled away", screen_checks.scrolled_away(text))
        return True

    def title(self, window):
        snapshot = self.run.path("snapshot.png")
        before = os.stat(snapshot).st_mtime_ns if os.path.exists(snapshot) else None
        self.screen.type_keys(window, "x")
        changed = lambda: os.path.exists(snapshot) and os.stat(snapshot).st_mtime_ns != before
        if not wait_for(changed, 10):
            self.note("title", ["the title's key wait never came (no new --snapshot)"])
            return False
        shot = self.settled_screenshot(window, "title.png")
        text = self.screen_text("title.txt")
        self.check_probe(window, text, "title")
        if self.run.display == "cells" or not self.run.terminal.image_capable:
            self.note("lines whole", screen_checks.missing_lines(text))
            self.note("no gap after the ellipsis", screen_checks.gaps_after_ellipsis(text))
            self.note("cell pattern", screen_checks.wrong_pattern(text, self.run.pattern()))
            field = self.picture_in_cells(shot)
            self.note("worker covered", screen_checks.text_over_worker(text, field))
        return True

    def picture_in_cells(self, shot):
        """Finds the border and checks the title's flat ground; the border in cells, if found."""
        image, mask = load_png(shot), load_dark_mask(shot)
        width, height = self.cell_size(image)
        border = picture_checks.find_border(mask)
        if border is None:
            self.note("border straight", ["no field border on the screenshot"])
            return None
        margin = (round(width) + 1, round(height / 2) + 1)
        ground = picture_checks.on_screen(screen_checks.TITLE_GROUND, border)
        self.note("seams", [f"title: {words}" for words in picture_checks.seams_in(image, ground, margin)])
        self.border, self.margin = border, margin
        return picture_checks.border_in_cells(border, (image.width, image.height), (self.run.columns, self.run.rows))

    def straight_border(self, shot):
        """The border, once the shift has begun: the title's lines may run across its right edge
        into the terminal's free columns, the shift's picture holds no text."""
        image, mask = load_png(shot), load_dark_mask(shot)
        border = picture_checks.find_border(mask)
        if border is None:
            self.note("border straight", ["no field border on the shift's screenshot"])
            return
        cell = round(max(self.cell_size(image)))
        self.note("border straight", picture_checks.crooked_border(mask, border, cell, cell))

    def shift(self, window):
        """The shift's road cover is a large black area, drawn over every car: seams show there."""
        self.screen.type_keys(window, "x")
        cover = picture_checks.on_screen(screen_checks.ROAD_COVER, self.border)
        path = self.run.path("shift.png")

        def cover_drawn():
            self.screen.screenshot(window, path)
            return picture_checks.darkness(load_dark_mask(path), cover) > 0.8

        if not wait_for(cover_drawn, 10, 0.2):
            self.note("seams", ["the shift's road cover never showed"])
            return
        self.note("seams", [f"road cover: {words}" for words in picture_checks.seams_in(load_png(path), cover, self.margin)])
        self.straight_border(path)


    def cry(self):
        """A replayed collapse, held at the cry's key wait: the cry is one line of text, so it
        must stand whole on one row, however near the right edge the worker is."""
        head = screen_checks.CRY[:4]
        if not wait_for(lambda: head in screen_checks.compact(self.screen_text("cry.txt")), 20):
            self.note("cry whole", ["the collapse's cry never showed"])
            return
        agree = lambda first, second: first == second and first
        settled = wait_for(lambda: agree(self.screen_text("cry.txt"), self.screen_text("cry.txt")), 5)
        self.note("cry whole", screen_checks.missing_lines(settled or "", (screen_checks.CRY,)))


class CannotRun(Exception):
    """The terminal cannot run here: the words say why."""


def play(screen, run, game):
    """The problems of one run; CannotRun when its terminal could not start or draw here."""
    run.terminal.start(run, game, screen.env)
    try:
        window = screen.find_window(run.title, 20)
        if window is None:
            raise CannotRun("no window appeared")
        if not run.terminal.draws(run, screen, window):
            raise CannotRun("its window stayed one colour")
        player = Player(screen, run, window)
        if run.replay:
            player.cry()
            return player.problems
        whole_picture = run.display == "cells" or not run.terminal.image_capable
        if player.greeting(window) and player.title(window) and whole_picture and hasattr(player, "border"):
            player.shift(window)
        return player.problems
    finally:
        run.terminal.stop(run)


def runs_of(terminal, scratch, collapse):
    """The sizes the terminal plays at (both, or the small one) with the picture in cells in the
    pattern auto picks, each other pattern the terminal draws whole at 80x24, one run with the
    default display for the start-up probe (in a terminal without images the default already
    draws cells), and the replayed collapse at the large size where the terminal plays it."""
    display = "cells" if terminal.image_capable else "auto"
    plays = [(columns, rows, display, None, None) for columns, rows in terminal.sizes]
    plays += [(80, 24, display, pattern, None) for pattern in terminal.patterns if pattern != terminal.auto_pattern]
    if terminal.image_capable:
        plays.append((80, 24, "auto", None, None))
    if terminal.plays_collapse and collapse:
        plays.append((*LARGE, display, None, collapse))
    return [Run(terminal, columns, rows, shown,
                tempfile.mkdtemp(prefix=f"{terminal.name}-{columns}x{rows}-{shown}-{cells or 'auto'}-", dir=scratch),
                cells, replay) for columns, rows, shown, cells, replay in plays]


def play_terminal(screen, terminal, game, scratch, collapse):
    """Every run of one terminal; None when the terminal cannot run here."""
    failed = False
    for run in runs_of(terminal, scratch, collapse):
        try:
            problems = play(screen, run, game)
        except CannotRun as why:
            print(f"SKIP {terminal.name}: {why}, so it cannot run here")
            return None
        for check, words in problems:
            print(f"FAIL {run}: {check}: {words}")
        if problems:
            print(f"     screenshots and screen texts of {run} kept in {run.workdir}")
            failed = True
        else:
            print(f"ok   {run}")
            shutil.rmtree(run.workdir, ignore_errors=True)
    return not failed


def main():
    game = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    missing = [tool for tool in NEEDED_TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: needs " + ", ".join(missing))
        return SKIPPED
    terminals = [t for t in TERMINALS if not wanted or t.name in wanted]
    for terminal in terminals:
        if not terminal.available():
            print(f"SKIP {terminal.name}: {terminal.program} is not installed")
    terminals = [t for t in terminals if t.available()]
    if not terminals:
        print("skipped: none of the terminals is installed")
        return SKIPPED
    scratch = tempfile.mkdtemp(prefix="tsubahaki-matrix-")
    print(f"scratch directory: {scratch}")
    collapse = os.path.join(scratch, "collapse.rep")
    results = []
    if not write_collapse_replay(game, collapse):
        print(f"FAIL collapse: the worker at the road's edge never collapsed in a replay (the last: {collapse})")
        collapse, results = None, [False]
    screen = VirtualScreen()
    try:
        results += [play_terminal(screen, terminal, game, scratch, collapse) for terminal in terminals]
    finally:
        screen.close()
    if False in results:
        print(f"failed: the screenshots and screen texts of each failing run are in {scratch}")
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    return 0 if True in results else SKIPPED


if __name__ == "__main__":
    sys.exit(main())
