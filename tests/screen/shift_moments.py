"""Moments inside a replayed shift, for watching a terminal's picture while the shift goes on.

A replay followed with --follow stands still where its file ends, waiting for the keys still to
come: cut at the end of a run of "no key", the watcher shows the picture of the last tick played
and waits in the next tick's key poll. A replay that simply runs out plays the tick it ran out in
as one without a key and keeps that picture, so the same replay one tick of "no key" shorter,
played unseen, gives the picture the watcher shows."""

import subprocess

from collapse_replay import END, FORMAT, KEY_PRESSED, NO_KEY_RUN_LONGEST, READ_KEY

READ_KEY_NEGATIVE = READ_KEY + 1
HEADER_FIXED_BYTES = 8 + 1 + 1 + 4  # magic, format, the game version's length, seed
FORMAT_AT = 8


def header_length(replay):
    return HEADER_FIXED_BYTES + replay[FORMAT_AT + 1]


def run_ends(replay):
    """(byte just past it, ticks played by then) for each run of "no key" in the replay."""
    position, ticks, ends = header_length(replay), 0, []
    while position < len(replay) and replay[position] != END:
        record = replay[position]
        if record <= NO_KEY_RUN_LONGEST:
            ticks += record + 1
            ends.append((position + 1, ticks))
        elif record == KEY_PRESSED:
            ticks += 1
        position += 2 if record in (READ_KEY, READ_KEY_NEGATIVE) else 1
    return ends


def moments(replay, wanted_ticks):
    """For each wanted tick, the first run end at or past it: (byte, ticks played)."""
    ends = run_ends(replay)
    return [next(end for end in ends if end[1] >= tick) for tick in wanted_ticks]


def followable(replay):
    """The replay as a recording still going on: the format that has an end record, none yet."""
    body = replay[: -1] if replay.endswith(bytes([END])) else replay
    return body[:FORMAT_AT] + bytes([FORMAT]) + body[FORMAT_AT + 1 :]


def one_tick_short(replay, cut):
    """The replay up to cut (just past a run of "no key") with that run one tick shorter."""
    run = replay[cut - 1]
    return replay[: cut - 1] + (bytes([run - 1]) if run > 0 else b"")


def picture_at(game, replay, cut, replay_path, picture_path):
    """Writes at picture_path the picture a watcher of replay cut there shows; False when the game
    did not keep one."""
    with open(replay_path, "wb") as out:
        out.write(one_tick_short(replay, cut))
    played = subprocess.run([game, "--replay", replay_path, "--speed", "0", "--display=none", "--snapshot",
                             picture_path], capture_output=True)
    return played.returncode == 0
