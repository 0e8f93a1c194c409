#!/usr/bin/env python3
"""Writes the demo MIDI file: format 0, one track, 480 ticks per quarter note
at 120 beats per minute, one 4/4 bar (2 s) of a drum groove across notes 36
to 84 on the drum channel.

Every event lies at least 30 ticks (31 ms) from the next, so the demo
player, which sends at most one event per 5 ms tick, serves each one even at
its fastest tempo. Every note has its own note-off. The list ends with one
redundant note-off, because the player never sends the last event, and the
end-of-track comes 60 ticks after it.

Deterministic: the same bytes on every run.

    make_rools1_mid.py <output.mid>
"""
import struct
import sys

TICKS_PER_QUARTER = 480
MICROSECONDS_PER_QUARTER = 500000  # 120 beats per minute
SIXTEENTH = TICKS_PER_QUARTER // 4
SLOT = 30  # the spacing of events inside one sixteenth
CHANNEL = 9  # the drum channel, shown as 10

KICK, SNARE, CLOSED_HAT, OPEN_HAT, CRASH = 36, 38, 42, 46, 49
LOW_TOM, MID_TOM, HIGH_TOM = 60, 67, 72
BELL = 84

# Per sixteenth of the bar: up to two notes with their velocities; the first
# is struck on the sixteenth, the second one slot later.
GROOVE = [
    [(KICK, 120), (CRASH, 100)],
    [(CLOSED_HAT, 60)],
    [(CLOSED_HAT, 88)],
    [(KICK, 96)],
    [(SNARE, 118), (CLOSED_HAT, 80)],
    [(CLOSED_HAT, 54)],
    [(KICK, 104), (CLOSED_HAT, 84)],
    [(BELL, 70)],
    [(KICK, 116), (CLOSED_HAT, 90)],
    [(CLOSED_HAT, 58)],
    [(KICK, 100), (OPEN_HAT, 84)],
    [(CLOSED_HAT, 62)],
    [(SNARE, 122), (CLOSED_HAT, 82)],
    [(HIGH_TOM, 100)],
    [(MID_TOM, 104), (SNARE, 64)],
    [(LOW_TOM, 110)],
]


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def events():
    """(tick, bytes) in time order."""
    timed = [
        (0, bytes([0xFF, 0x51, 0x03]) + MICROSECONDS_PER_QUARTER.to_bytes(3, "big")),
        (0, bytes([0xFF, 0x58, 0x04, 4, 2, 24, 8])),
    ]
    last_note = None
    for step, hits in enumerate(GROOVE):
        start = step * SIXTEENTH
        # The note-offs follow the strikes in the same sixteenth, in the slots
        # the strikes left free.
        for slot, (note, velocity) in enumerate(hits):
            timed.append((start + slot * SLOT, bytes([0x90 | CHANNEL, note, velocity])))
        for slot, (note, _) in enumerate(hits):
            timed.append((start + (len(hits) + slot) * SLOT, bytes([0x80 | CHANNEL, note, 64])))
            last_note = note
    last_tick = max(t for t, _ in timed)
    # Never sent by the player: it stands in for the last event.
    timed.append((last_tick + SLOT, bytes([0x80 | CHANNEL, last_note, 64])))
    timed.append((last_tick + 3 * SLOT, bytes([0xFF, 0x2F, 0x00])))
    return timed


def track_chunk():
    body = b""
    previous = 0
    for tick, data in events():
        body += variable_length(tick - previous) + data
        previous = tick
    return b"MTrk" + struct.pack(">I", len(body)) + body


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER)
    with open(sys.argv[1], "wb") as out:
        out.write(header + track_chunk())


if __name__ == "__main__":
    main()
