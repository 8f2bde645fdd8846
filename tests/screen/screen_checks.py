"""What a player must see, checked on a terminal's screenshot and on its screen's text. Pure
functions: each returns a list of problems in words, empty when the check holds."""

import re
import unicodedata

# The words of the start-up graphics query: they belong to the terminal, never on the screen.
PROBE_WORDS = ("Gi=31", "AAAA", "a=q")
GREETING = "なにかキーを押してね"
# What the shell prints before the game starts: still at the top of the screen at the greeting.
TOP_LINES = ("tsubahaki-top-line-1", "tsubahaki-top-line-2")
MONOLOGUE = (
    "今日も つばを飛ばして車を変色させるバイトか…",
    "Tを押すと何故かつばが飛ぶんだよなー",
    "Wで上に行けるしSだと下に行けるしー",
    "Aで左に行けて、Dで右に行けるんだよなー",
    "はぁ…だからなんなんだよ…意味わかんねぇよ…",
    "まず世界観がわからねぇよ……しかし病弱な妹のためだ……",
)
CRY = "うわああ！！兄ちゃんもうだめだーーー！！！"  # the collapse's cry, beside the worker
ELLIPSIS = "…"

# Boxes in the game's own coordinates (left, top, right, bottom; right and bottom excluded).
FIELD = (100, 100, 800, 600)
WORKER = (170, 320, 240, 380)  # head, eye and lips of the worker standing at (200, 350)
TITLE_GROUND = (120, 440, 460, 580)  # white field below the worker and the monologue
ROAD_COVER = (470, 100, 640, 160)  # the black cover at the top of the road, over every car

FILLER = "\uffff"  # what some terminals put in the right column of a wide character
QUADRANTS = {chr(code) for code in range(0x2596, 0x25A0)}
SEXTANTS = {chr(code) for code in range(0x1FB00, 0x1FB3C)}
BLOCKS = {chr(code) for code in range(0x2580, 0x25A0)} | SEXTANTS
# The characters only a pattern draws with, finest last: half blocks share theirs with the others.
PATTERN_CHARACTERS = {"half": set(), "quadrant": QUADRANTS, "sextant": SEXTANTS}
SEAM_ROWS = 2  # a seam is a line or two of pixels; a longer gap in the border is a broken border


def probe_words_in(text, where):
    return [f"the start-up probe's {word!r} shows in {where}" for word in PROBE_WORDS if word in text]


def compact(text):
    return "".join(ch for ch in text if ch not in (" ", "\u3000", FILLER, "\0"))


def shows(screen_text, words):
    """Whether the words are on one row of the screen, spaces and wide-character fillers aside."""
    return any(compact(words) in compact(row) for row in screen_text.split("\n"))


def missing_lines(screen_text, lines=MONOLOGUE):
    """Lines whose whole text is on no single row of the screen (spaces aside: the terminal
    may pad after characters it draws narrower than the picture's glyph)."""
    return [f"the line {line!r} is not whole on any row" for line in lines if not shows(screen_text, line)]


def scrolled_away(screen_text, lines=TOP_LINES):
    """The lines printed before the game, each expected on its own row from the top."""
    rows = screen_text.split("\n")
    problems = []
    for number, line in enumerate(lines):
        shown = rows[number].strip() if number < len(rows) else ""
        if shown != line:
            elsewhere = next((f"row {r}" for r, row in enumerate(rows) if row.strip() == line), "no row")
            problems.append(f"row {number} shows {shown!r} where {line!r} was printed (it is on {elsewhere}): "
                            "the screen scrolled before the greeting")
    return problems


def _spaces_after_each_ellipsis(line):
    """A pattern of the line shown with any padding after its characters: one group for the
    spaces after each ellipsis."""
    return "".join(re.escape(ch) + ("( *)" if ch == ELLIPSIS else " *") for ch in line)


def gaps_after_ellipsis(screen_text, lines=MONOLOGUE):
    """Spaces after an ellipsis that the line itself does not have, where the line goes on after
    it: the terminal draws the ellipsis one cell wide and the text was laid out for two. (At the
    line's end a gap cannot be told from the picture beside it.)"""
    rows = ["".join(ch for ch in row if ch not in (FILLER, "\0")) for row in screen_text.split("\n")]
    problems = []
    for line in lines:
        followers = [line[i + 1] if i + 1 < len(line) else None for i, ch in enumerate(line) if ch == ELLIPSIS]
        pattern = re.compile(_spaces_after_each_ellipsis(line))
        for row in rows:
            found = pattern.search(row)
            if not found:
                continue
            gaps = [gap for gap, after in zip(found.groups(), followers) if gap and after not in (None, " ")]
            if gaps:
                problems.append(f"{len(gaps)} gap(s) after {ELLIPSIS!r} in {found.group(0)!r}, shown for {line!r}")
            break
    return problems


def cells_of(row):
    """A row of text as its terminal cells: a wide character takes two, the second empty."""
    cells = []
    for ch in row:
        if ch == FILLER:
            continue
        cells.append(ch)
        if unicodedata.east_asian_width(ch) in ("W", "F"):
            cells.append(FILLER)
    return cells


def field_in_cells(screen_text):
    """(left, top, right, bottom) cells of the field's border, found as the longest runs of
    block characters: the top and bottom edges. None when there is no picture in cells."""
    runs = []
    for y, row in enumerate(screen_text.split("\n")):
        cells, x = cells_of(row), 0
        while x < len(cells):
            if cells[x] in BLOCKS:
                end = x
                while end < len(cells) and cells[end] in BLOCKS:
                    end += 1
                runs.append((end - x, y, x, end))
                x = end
            else:
                x += 1
    if not runs:
        return None
    longest = max(length for length, *_ in runs)
    edges = [run for run in runs if run[0] >= 0.9 * longest]
    if len(edges) < 2:
        return None
    _, top, left, right = edges[0]
    return left, top, right, edges[-1][1] + 1


def wrong_pattern(screen_text, pattern):
    """The picture in cells drawn with another pattern than the one named: none of the pattern's
    own characters, or characters of a finer one."""
    shown = set(screen_text)
    problems = []
    own = PATTERN_CHARACTERS[pattern]
    if own and not shown & own:
        problems.append(f"no {pattern} character on the screen")
    names = list(PATTERN_CHARACTERS)
    for finer in names[names.index(pattern) + 1:]:
        if shown & PATTERN_CHARACTERS[finer]:
            problems.append(f"{finer} characters on the screen where the picture should be drawn in {pattern}s")
    return problems


def cells_over(box, field_cells):
    """The cells whose centres lie inside a box of the game's coordinates."""
    left, top, right, bottom = field_cells
    cell_width = (FIELD[2] - FIELD[0]) / (right - left)
    cell_height = (FIELD[3] - FIELD[1]) / (bottom - top)
    columns = [c for c in range(left, right) if box[0] <= FIELD[0] + (c + 0.5 - left) * cell_width < box[2]]
    rows = [r for r in range(top, bottom) if box[1] <= FIELD[1] + (r + 0.5 - top) * cell_height < box[3]]
    return rows, columns


def text_over_worker(screen_text, field=None):
    """Characters other than picture cells (spaces, block elements) where the worker stands.
    field: the field's border in cells when the screen's text cannot tell it (a picture drawn
    without block characters, where the terminal draws them two cells wide)."""
    field = field_in_cells(screen_text) or field
    if field is None:
        return ["no picture in cells on the screen, so the worker cannot be found"]
    rows, columns = cells_over(WORKER, field)
    lines = screen_text.split("\n")
    covered = []
    for r in rows:
        cells = cells_of(lines[r]) if r < len(lines) else []
        covered += [(r, c, cells[c]) for c in columns if c < len(cells) and cells[c] not in BLOCKS | {" ", FILLER}]
    if not covered:
        return []
    shown = "".join(ch for _, _, ch in covered)
    return [f"text {shown!r} covers the worker (cells {covered[0][:2]}..{covered[-1][:2]}, row and column)"]
