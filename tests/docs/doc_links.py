#!/usr/bin/env python3
"""Every relative link and picture in the README, CONTRIBUTING.md and docs/*.md leads somewhere:
the file exists beside the document that names it, and a #part names one of that document's
headings as GitHub spells its anchors. Links to the web are not followed.
    doc_links.py SOURCE-DIR
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.S | re.M)
CODE = re.compile(r"`[^`\n]*`")


def anchor_of(heading):
    """A heading's anchor as GitHub makes it: lower case, spaces as hyphens, punctuation gone."""
    text = CODE.sub(lambda match: match.group(0).strip("`"), heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors_in(path):
    text = FENCE.sub("", path.read_text(encoding="utf-8"))
    return {anchor_of(line.lstrip("#")) for line in text.splitlines() if re.match(r"#{1,6} ", line)}


def links_in(path):
    text = CODE.sub("", FENCE.sub("", path.read_text(encoding="utf-8")))
    return LINK.findall(text)


def broken_links(document):
    broken = []
    for target in links_in(document):
        if re.match(r"[a-z][a-z0-9+.-]*:", target):
            continue
        name, _, part = target.partition("#")
        linked = (document.parent / name).resolve() if name else document
        if not linked.exists():
            broken.append(f"{document}: {target}: no such file")
        elif part and linked.suffix == ".md" and part not in anchors_in(linked):
            broken.append(f"{document}: {target}: no heading #{part}")
    return broken


def main(argv):
    root = pathlib.Path(argv[1])
    documents = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").glob("*.md"))]
    broken = [line for document in documents if document.exists() for line in broken_links(document)]
    for line in broken:
        print(f"FAILED: {line}", file=sys.stderr)
    print(f"{len(documents)} documents, {len(broken)} broken links")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
