"""The matrix's checks on made-up screens: each must see the fault it is there for, and only it."""

import sys
import os
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import picture_checks  # noqa: E402
import screen_checks  # noqa: E402
from rgb_image import DARK, LIGHT, DarkMask, RgbImage  # noqa: E402

FILLER = screen_checks.FILLER


def with_fillers(text):
    """A row as xterm prints it: a filler after every wide character."""
    return "".join(ch + FILLER if ord(ch) > 0x2E80 else ch for ch in text)


def cell_screen(text_rows, text_column):
    """A 60x24 screen with the field's border in cells (columns 4..57, rows 1..21) and the given
    rows of text from row 9 at text_column."""
    rows = [" " * 60 for _ in range(24)]
    rows[1] = "    " + "▄" * 54
    rows[21] = "    " + "▀" * 54
    for r in range(2, 21):
        rows[r] = "    █" + " " * 52 + "█"
    for i, text in enumerate(text_rows):
        r = 9 + i
        rows[r] = rows[r][:text_column] + text + rows[r][text_column + len(text):]
    return "\n".join(rows)


class PatternTest(unittest.TestCase):
    SCREENS = {
        "half": "▀▀▄ █\n ▄▄▀",
        "quadrant": "▀▄▖▝ ▙\n▐▌",
        "sextant": "▀\U0001FB00\U0001FB3B▌\n\U0001FB1E",
    }

    def test_each_pattern_is_told_from_the_others(self):
        for drawn, screen in self.SCREENS.items():
            for expected in self.SCREENS:
                with self.subTest(drawn=drawn, expected=expected):
                    problems = screen_checks.wrong_pattern(screen, expected)
                    self.assertEqual(problems == [], drawn == expected, problems)


class Canvas:
    """A light picture to draw dark boxes and colours on, seen as a mask and as RGB."""

    def __init__(self, width=200, height=120):
        self.width, self.height = width, height
        self.dark = bytearray([LIGHT]) * (width * height)
        self.rgb = bytearray(b"\xff") * (width * height * 3)

    def fill(self, left, top, right, bottom, colour=b"\x00\x00\x00"):
        for y in range(top, bottom):
            for x in range(left, right):
                self.dark[y * self.width + x] = DARK if sum(colour) < 3 * 77 else LIGHT
                self.rgb[(y * self.width + x) * 3 : (y * self.width + x) * 3 + 3] = colour

    def border(self, left=20, top=10, right=180, bottom=110, thickness=4):
        self.fill(left, top, right, top + thickness)
        self.fill(left, bottom - thickness, right, bottom)
        self.fill(left, top, left + thickness, bottom)
        self.fill(right - thickness, top, right, bottom)

    def mask(self):
        return DarkMask(self.width, self.height, bytes(self.dark))

    def image(self):
        return RgbImage(self.width, self.height, bytes(self.rgb))


class ProbeWords(unittest.TestCase):
    def test_each_word_of_the_query_is_found_where_it_leaked(self):
        cases = [
            ("Gi=31,s=1,v=1,a=q,t=d,f=24;AAAAなにかキーを押してね", 3),
            ("tsubahaki-matrix", 0),
            ("[0] 0:bash*  \"Gi=31,s=1,v=1,a=q,t=d\" 21:07", 2),
            ("なにかキーを押してね", 0),
        ]
        for text, found in cases:
            with self.subTest(text=text):
                problems = screen_checks.probe_words_in(text, "the title")
                self.assertEqual(len(problems), found)
                self.assertTrue(all("the title" in words for words in problems))


class WholeLines(unittest.TestCase):
    def test_lines_with_fillers_and_padding_are_whole(self):
        padded = [line.replace("…", "… ") for line in screen_checks.MONOLOGUE]
        screen = cell_screen([with_fillers(line) for line in padded], 8)
        self.assertEqual(screen_checks.missing_lines(screen), [])

    def test_a_lost_character_or_a_line_broken_over_two_rows_is_found(self):
        lines = list(screen_checks.MONOLOGUE)
        lines[0] = lines[0].replace("…", "")
        broken = lines[:3] + [lines[3][:6], lines[3][6:]] + lines[4:]
        problems = screen_checks.missing_lines(cell_screen(broken, 8))
        self.assertEqual(len(problems), 2)
        self.assertIn(screen_checks.MONOLOGUE[0], problems[0])
        self.assertIn(screen_checks.MONOLOGUE[3], problems[1])


class ScrolledAway(unittest.TestCase):
    def greeting_screen(self, scrolled):
        rows = list(screen_checks.TOP_LINES) + [screen_checks.GREETING, ""] + [""] * 20
        return "\n".join(rows[scrolled:] + [""] * scrolled)

    def test_the_lines_printed_before_the_game_stay_at_the_top(self):
        self.assertEqual(screen_checks.scrolled_away(self.greeting_screen(0)), [])

    def test_a_screen_scrolled_by_one_or_two_lines_is_found(self):
        for scrolled, lost in [(1, 2), (2, 2)]:
            with self.subTest(scrolled=scrolled):
                problems = screen_checks.scrolled_away(self.greeting_screen(scrolled))
                self.assertEqual(len(problems), lost)
                self.assertIn(repr(screen_checks.TOP_LINES[0]), problems[0])

    def test_one_line_scrolled_says_where_the_other_went(self):
        problems = screen_checks.scrolled_away(self.greeting_screen(1))
        self.assertIn("it is on row 0", problems[1])


class GapAfterEllipsis(unittest.TestCase):
    def test_lines_drawn_as_written_pass_with_fillers_and_padding_at_their_ends(self):
        screen = cell_screen([with_fillers(line) + " " for line in screen_checks.MONOLOGUE], 8)
        self.assertEqual(screen_checks.gaps_after_ellipsis(screen), [])

    def test_a_space_after_each_ellipsis_inside_a_line_is_found(self):
        padded = [with_fillers(line.replace("…", "… ")) for line in screen_checks.MONOLOGUE]
        problems = screen_checks.gaps_after_ellipsis(cell_screen(padded, 8))
        # The first line has its ellipsis only at the end, where a gap cannot be told.
        self.assertEqual([p.split(" gap")[0] for p in problems], ["2", "3"])
        self.assertIn(screen_checks.MONOLOGUE[4], problems[0])
        self.assertIn(screen_checks.MONOLOGUE[5], problems[1])

    def test_a_space_the_line_has_after_its_ellipsis_is_no_gap(self):
        line = "そうか… そうだよな"
        self.assertEqual(screen_checks.gaps_after_ellipsis(cell_screen([line], 8), (line,)), [])
        wider = cell_screen(["そうか…  そうだよな"], 8)
        self.assertEqual(screen_checks.gaps_after_ellipsis(wider, (line,)), [])


class CryWhole(unittest.TestCase):
    def test_the_cry_on_one_row_passes_and_wrapped_to_the_next_row_fails(self):
        cry = with_fillers(screen_checks.CRY)
        whole = cell_screen([" " * 10 + cry], 20)
        wrapped = cell_screen([cry[:30], cry[30:]], 30)
        self.assertEqual(screen_checks.missing_lines(whole, (screen_checks.CRY,)), [])
        self.assertEqual(len(screen_checks.missing_lines(wrapped, (screen_checks.CRY,))), 1)


class WorkerCovered(unittest.TestCase):
    def test_text_right_of_the_worker_leaves_him_free(self):
        screen = cell_screen(screen_checks.MONOLOGUE, 25)
        self.assertEqual(screen_checks.text_over_worker(screen), [])

    def test_text_pushed_left_over_the_worker_is_found(self):
        problems = screen_checks.text_over_worker(cell_screen(screen_checks.MONOLOGUE, 8))
        self.assertEqual(len(problems), 1)
        self.assertIn("covers the worker", problems[0])

    def test_the_worker_drawn_in_blocks_is_not_text(self):
        screen = cell_screen(["▄█▀▌", "█▐▀▄", "▀██▀"], 9)
        self.assertEqual(screen_checks.text_over_worker(screen), [])

    def test_a_screen_without_the_picture_is_a_problem(self):
        self.assertEqual(len(screen_checks.text_over_worker("なにかキーを押してね\n\n")), 1)

    def test_a_picture_of_spaces_is_placed_by_the_border_found_on_the_screenshot(self):
        # Where the terminal draws block characters two cells wide the picture is all spaces:
        # the field's cells come from the screenshot's border instead.
        spaces = cell_screen(screen_checks.MONOLOGUE, 8).replace("▄", " ").replace("▀", " ").replace("█", " ")
        field = picture_checks.border_in_cells((44, 12, 584, 222), (604, 244), (60, 24))
        self.assertEqual(field, (4, 1, 58, 22))
        self.assertIn("covers the worker", screen_checks.text_over_worker(spaces, field)[0])
        clear = cell_screen(screen_checks.MONOLOGUE, 25).replace("▄", " ").replace("▀", " ").replace("█", " ")
        self.assertEqual(screen_checks.text_over_worker(clear, field), [])


class Border(unittest.TestCase):
    def test_a_straight_border_is_found_and_passes(self):
        canvas = Canvas()
        canvas.border()
        mask = canvas.mask()
        self.assertEqual(picture_checks.find_border(mask), (20, 10, 180, 110))
        self.assertEqual(picture_checks.crooked_border(mask, (20, 10, 180, 110), 8, 6), [])

    def test_a_long_seam_line_is_not_taken_for_the_border(self):
        canvas = Canvas()
        canvas.border()
        canvas.fill(0, 50, 200, 51)
        self.assertEqual(picture_checks.find_border(canvas.mask()), (20, 10, 180, 110))

    def test_seams_across_the_edges_are_not_offsets(self):
        canvas = Canvas()
        canvas.border()
        for y in (30, 31, 60, 90):
            canvas.fill(0, y, 200, y + 1, b"\x30\x30\x30")
        canvas.fill(0, 45, 200, 46, b"\xd0\xd0\xd0")
        self.assertEqual(picture_checks.crooked_border(canvas.mask(), (20, 10, 180, 110), 8, 6), [])

    def test_rows_pushed_right_are_an_offset(self):
        canvas = Canvas()
        canvas.border()
        canvas.fill(176, 40, 180, 52, b"\xff\xff\xff")
        canvas.fill(179, 40, 183, 52)
        problems = picture_checks.crooked_border(canvas.mask(), (20, 10, 180, 110), 8, 6)
        self.assertEqual(problems, ["the right edge of the border is at 182 on lines 40..51, elsewhere at 179"])

    def test_a_one_pixel_step_where_the_half_blocks_change_is_straight(self):
        canvas = Canvas()
        canvas.border()
        canvas.fill(176, 40, 180, 52, b"\xff\xff\xff")
        canvas.fill(177, 40, 181, 52)
        self.assertEqual(picture_checks.crooked_border(canvas.mask(), (20, 10, 180, 110), 8, 6), [])

    def test_an_edge_missing_for_more_than_a_seam_is_found(self):
        canvas = Canvas()
        canvas.border()
        canvas.fill(20, 60, 24, 70, b"\xff\xff\xff")
        problems = picture_checks.crooked_border(canvas.mask(), (20, 10, 180, 110), 8, 6)
        self.assertEqual(problems, ["the left edge of the border is missing on lines 60..69, elsewhere at 20"])


class Seams(unittest.TestCase):
    def test_a_flat_area_of_one_colour_passes(self):
        canvas = Canvas()
        canvas.fill(40, 40, 100, 80)
        self.assertEqual(picture_checks.seams_in(canvas.image(), (40, 40, 100, 80), (2, 2)), [])

    def test_a_line_of_another_colour_is_a_seam(self):
        for seam in [(40, 60, 100, 61), (70, 40, 71, 80)]:
            with self.subTest(seam=seam):
                canvas = Canvas()
                canvas.fill(40, 40, 100, 80)
                canvas.fill(*seam, colour=b"\x87\x87\x87")
                problems = picture_checks.seams_in(canvas.image(), (40, 40, 100, 80), (2, 2))
                self.assertEqual(len(problems), 1)
                self.assertIn("2 colours", problems[0])

    def test_the_margin_keeps_off_partly_filled_cells(self):
        canvas = Canvas()
        canvas.fill(40, 40, 100, 80)
        canvas.fill(40, 40, 100, 41, b"\x87\x87\x87")
        self.assertEqual(picture_checks.seams_in(canvas.image(), (40, 40, 100, 80), (2, 2)), [])

    def test_game_boxes_map_onto_the_border_found(self):
        self.assertEqual(picture_checks.on_screen(screen_checks.FIELD, (20, 10, 180, 110)), (20, 10, 180, 110))
        self.assertEqual(picture_checks.on_screen((450, 350, 800, 600), (0, 0, 700, 500)), (350, 250, 700, 500))


if __name__ == "__main__":
    unittest.main()
