"""What a player must see, checked on the pixels of a terminal's screenshot. Each check returns
a list of problems in words, empty when it holds."""

import collections

from screen_checks import FIELD, SEAM_ROWS


def _longest_run(mask, y):
    runs = mask.dark_runs(y)
    return max((end - start, start, end) for start, end in runs) if runs else (0, 0, 0)


def find_border(mask, min_thickness=3):
    """The field's dark border as outer (left, top, right, bottom), right and bottom excluded:
    its top and bottom edges are the widest dark bands at least min_thickness rows thick (a
    seam is a single line, however long). None without two such bands."""
    bands, y = [], 0
    while y < mask.height:
        length, start, end = _longest_run(mask, y)
        last = y
        while last + 1 < mask.height and length > 0 and _longest_run(mask, last + 1)[1:] == (start, end):
            last += 1
        if length >= mask.width // 4 and last - y + 1 >= min_thickness:
            bands.append((length, start, end, y, last + 1))
        y = last + 1
    if not bands:
        return None
    widest = max(band[0] for band in bands)
    edges = [band for band in bands if band[0] >= 0.9 * widest]
    if len(edges) < 2:
        return None
    _, left, right, top, _ = edges[0]
    return left, top, right, edges[-1][4]


# A vector font rounds the middle of a cell a pixel differently for the upper and the lower half
# block, so an edge drawn partly with one and partly with the other steps by one pixel; a broken
# border (rows wrapped or pushed) is off by a good part of a cell.
GLYPH_ROUNDING = 1


def _edge_problems(name, positions, across):
    """positions: the edge's place on each scan line (None where none was found). The edge is
    straight when every found place is the same and only seams (a pixel line or two) miss it."""
    found = [p for p in positions if p is not None]
    if not found:
        return [f"the {name} edge of the border is missing"]
    usual = collections.Counter(found).most_common(1)[0][0]
    problems, stretch = [], None  # stretch: [first line, last line, what is wrong] of the current fault

    def close():
        if stretch and (stretch[2] != "missing" or stretch[1] - stretch[0] >= SEAM_ROWS):
            place = "missing" if stretch[2] == "missing" else f"at {stretch[2]}"
            problems.append(f"the {name} edge of the border is {place} on lines {stretch[0]}..{stretch[1]}, "
                            f"elsewhere at {usual}")

    for line, place in enumerate(positions, start=across):
        fault = None if place is not None and abs(place - usual) <= GLYPH_ROUNDING else (
            "missing" if place is None else "offset")
        if stretch and fault == stretch[3]:
            stretch[1] = line
            continue
        close()
        stretch = [line, line, "missing" if place is None else place, fault] if fault else None
    close()
    return problems


def _edge_places(is_dark, lines, start, step, reach):
    """On each scan line, the first light-to-dark step met going from start by step, within
    reach: a seam line dark all along has none, so it is not taken for the edge."""
    places = []
    for line in lines:
        hit = next((start + step * i for i in range(1, reach)
                    if is_dark(start + step * i, line) and not is_dark(start + step * (i - 1), line)), None)
        places.append(hit)
    return places


def crooked_border(mask, border, slack, thickness):
    """Scans each edge of the border from outside in, within slack pixels of where it was found,
    on every line the other edges leave free (thickness pixels kept clear of the corners)."""
    left, top, right, bottom = border

    def dark_at(x, y):
        return 0 <= x < mask.width and 0 <= y < mask.height and mask.is_dark(x, y)

    def dark_down(y, x):
        return dark_at(x, y)

    rows, columns = range(top + thickness, bottom - thickness), range(left + thickness, right - thickness)
    reach = 2 * slack
    return (_edge_problems("left", _edge_places(dark_at, rows, left - slack, 1, reach), rows.start) +
            _edge_problems("right", _edge_places(dark_at, rows, right - 1 + slack, -1, reach), rows.start) +
            _edge_problems("top", _edge_places(dark_down, columns, top - slack, 1, reach), columns.start) +
            _edge_problems("bottom", _edge_places(dark_down, columns, bottom - 1 + slack, -1, reach), columns.start))


def on_screen(box, border):
    """A box of the game's coordinates as screenshot pixels, the field mapped onto the border."""
    left, top, right, bottom = border
    sx, sy = (right - left) / (FIELD[2] - FIELD[0]), (bottom - top) / (FIELD[3] - FIELD[1])
    return (round(left + (box[0] - FIELD[0]) * sx), round(top + (box[1] - FIELD[1]) * sy),
            round(left + (box[2] - FIELD[0]) * sx), round(top + (box[3] - FIELD[1]) * sy))


def seams_in(image, box, margin):
    """A flat area of the picture must be one colour on the screen, pixel for pixel: a line of
    another colour is a seam between cells. margin (across, down) keeps off the cells that the
    area only partly fills."""
    left, top, right, bottom = box[0] + margin[0], box[1] + margin[1], box[2] - margin[0], box[3] - margin[1]
    if right <= left or bottom <= top:
        return [f"the flat area {box} is too small on this screen to check"]
    colours = image.distinct_colours(left, top, right, bottom)
    if len(colours) == 1:
        return []
    counted = ", ".join(f"#{colour.hex()} at {place}" for colour, place in list(colours.items())[:3])
    return [f"{len(colours)} colours in the flat area {left},{top}..{right},{bottom}: {counted}"]


def darkness(mask, box):
    """The share of dark pixels in a screenshot box: tells the shift's road cover from the title's field."""
    left, top, right, bottom = box
    total = max(1, (right - left) * (bottom - top))
    return sum(mask.is_dark(x, y) for y in range(top, bottom) for x in range(left, right)) / total


def border_in_cells(border, image_size, grid):
    """The border found on a screenshot as (left, top, right, bottom) cells of a grid of
    (columns, rows), the terminal's padding split evenly around the cells."""
    (width, height), (columns, rows) = image_size, grid
    cell_width, cell_height = width // columns, height // rows
    pad_x, pad_y = (width - columns * cell_width) / 2, (height - rows * cell_height) / 2
    left, top, right, bottom = border
    return (round((left - pad_x) / cell_width), round((top - pad_y) / cell_height),
            round((right - pad_x) / cell_width), round((bottom - pad_y) / cell_height))
