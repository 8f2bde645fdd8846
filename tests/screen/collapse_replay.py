"""A replay that ends at the collapse's cry, made for the game at hand: the worker walks right up
to the road and spits at the manager until the third hit. Where the third hit comes depends on
the game, so the replay is played once without a picture to find it, cut there, and played again
to make sure it is the collapse.

The replay's answers are written in the game's own replay format: a header (magic, format,
game version, seed), then one record per answer the keyboard gave."""

import re
import struct
import subprocess

MAGIC, FORMAT = b"TSUBAREP", 2
NO_KEY_RUN_LONGEST = 0x7F  # a byte n below 0x80: n + 1 answers of "no key"
KEY_PRESSED, READ_KEY, END = 0x80, 0x81, 0x83
WALK_RIGHT = 96  # steps to the road's edge, where the spit reaches the manager
SPITS = 13  # each left to fly its full course: more than the shift holds
FLIGHT_TICKS = 125
SEEDS = range(1, 11)  # the cars differ by seed, and a car in the spit's way may take it
COLLAPSE_WORDS = "星になった"  # the manager's line after a collapse
MISMATCH = re.compile(rb"does not fit this game after (\d+) answers")


def header(seed, version=b"terminal-matrix"):
    return MAGIC + bytes([FORMAT, len(version)]) + version + struct.pack("<I", seed)


def key(ch):
    """A key the game reads: keyPressed answers yes, readKey gives the key."""
    return [("pressed", 1), ("read", ord(ch))]


def encode(answers):
    """The records of answers; readKey's own answers (the key waits) are ("read", code) alone."""
    records = bytearray()
    open_run = False
    for question, value in answers:
        if question == "pressed" and value == 0:
            if open_run and records[-1] < NO_KEY_RUN_LONGEST:
                records[-1] += 1
            else:
                records.append(0)
                open_run = True
            continue
        open_run = False
        records += bytes([KEY_PRESSED]) if question == "pressed" else bytes([READ_KEY, value])
    return bytes(records)


def spitting_run():
    """The greeting's and the title's keys, the walk, then spits, each followed by ticks of no key."""
    answers = [("read", ord("x")), ("read", ord("y"))]
    answers += key("d") * WALK_RIGHT
    for _ in range(SPITS):
        answers += key("t") + [("pressed", 0)] * FLIGHT_TICKS
    return answers


def play_unseen(game, path):
    return subprocess.run([game, "--replay", path, "--speed", "0", "--display=none"], capture_output=True)


def first_key_wait(game, path, seed, answers):
    """How many answers the game takes before its first key wait in the shift: the next answer
    it asks for is a key read where the replay has a tick's, so it says where it stopped."""
    with open(path, "wb") as out:
        out.write(header(seed) + encode(answers))
    found = MISMATCH.search(play_unseen(game, path).stderr)
    return int(found.group(1)) if found else None


def is_collapse(game, path, seed, answers):
    with open(path, "wb") as out:
        out.write(header(seed) + encode(answers + [("read", ord("k"))] * 3) + bytes([END]))
    return COLLAPSE_WORDS in play_unseen(game, path).stdout.decode("utf-8", "replace")


def write_collapse_replay(game, path):
    """Writes at path a replay that stops at the cry's key wait; False when no seed collapses."""
    answers = spitting_run()
    for seed in SEEDS:
        given = first_key_wait(game, path, seed, answers)
        if given is not None and is_collapse(game, path, seed, answers[:given]):
            with open(path, "wb") as out:
                out.write(header(seed) + encode(answers[:given]))
            return True
    return False
