"""Screenshots as plain pixels, read through ImageMagick so the tests need no imaging module."""

import re
import subprocess

PPM_HEADER = re.compile(rb"P6\s+(\d+)\s+(\d+)\s+255\s")
DARK, LIGHT = 0, 255


class RgbImage:
    """Width, height and the RGB bytes of an image, row after row."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return bytes(self.data[at : at + 3])

    def distinct_colours(self, left, top, right, bottom):
        """The colours inside a box (right and bottom excluded), each with one place it shows."""
        seen = {}
        for y in range(top, bottom):
            row = self.data[(y * self.width + left) * 3 : (y * self.width + right) * 3]
            for i in range(0, len(row), 3):
                seen.setdefault(bytes(row[i : i + 3]), (left + i // 3, y))
        return seen


class DarkMask:
    """One byte a pixel, DARK or LIGHT: what the border and outline checks look at."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def is_dark(self, x, y):
        return self.data[y * self.width + x] == DARK

    def dark_runs(self, y):
        """(start, end) of every run of dark pixels in row y, end excluded."""
        row = self.data[y * self.width : (y + 1) * self.width]
        return [match.span() for match in re.finditer(rb"\x00+", row)]


def load_png(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    header = PPM_HEADER.match(ppm)
    if header is None:
        raise ValueError(f"{path}: not an 8-bit RGB picture")
    width, height = int(header.group(1)), int(header.group(2))
    return RgbImage(width, height, ppm[header.end() : header.end() + width * height * 3])


def load_dark_mask(path, threshold_percent=30):
    """Pixels darker than the threshold (on a grey scale) are DARK: black outlines and glyphs."""
    gray = subprocess.run(["convert", path, "-colorspace", "gray", "-threshold", f"{threshold_percent}%",
                           "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    width, height = (int(value) for value in size.split())
    return DarkMask(width, height, gray)
