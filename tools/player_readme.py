#!/usr/bin/env python3
"""The README as an installed package carries it: alone in /usr/share/doc, with neither the
pictures nor the other documents beside it. A block that shows pictures becomes one line a
picture, naming it by its path in the game's source; a link to another file of the source keeps
its words and names the path; links to the web stay as they are.
    player_readme.py README.md OUTPUT
"""
import re
import sys

IMAGE = re.compile(r"!\[([^\]]*)\]\(([^)\s]+)\)")
LINK = re.compile(r"(?<!!)\[([^\]]+)\]\(([^)\s]+)\)")


def is_outward(target):
    return re.match(r"[a-z][a-z0-9+.-]*:", target) is not None or target.startswith("#")


def picture_lines(block):
    return [f"(Picture, {path} in the game's source: {alt}.)" for alt, path in IMAGE.findall(block)]


def named_link(match):
    words, target = match.group(1), match.group(2)
    if is_outward(target):
        return match.group(0)
    return f"{words} (`{target}` in the game's source)"


def blocks_of(text):
    """Blank-line separated blocks, kept whole inside code fences."""
    blocks, current, fenced = [], [], False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
        if not line.strip() and not fenced:
            blocks.append("\n".join(current))
            current = []
        else:
            current.append(line)
    blocks.append("\n".join(current))
    return [block for block in blocks if block]


def player_readme(text):
    out = []
    for block in blocks_of(text):
        if block.startswith("```"):
            out.append(block)
        elif IMAGE.search(block):
            out.append("\n".join(picture_lines(block)))
        else:
            out.append(LINK.sub(named_link, block))
    return "\n\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: player_readme.py README.md OUTPUT\n")
        return 2
    with open(argv[1], encoding="utf-8") as source:
        text = source.read()
    with open(argv[2], "w", encoding="utf-8") as target:
        target.write(player_readme(text))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
