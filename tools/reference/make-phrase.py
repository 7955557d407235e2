#!/usr/bin/env python3
"""Writes the reference phrase as a standard MIDI file: chords that overlap and
steal voices, a held note under pitch bend and vibrato, the mod wheel and
every mapped controller, notes at odd times, and a low note for the strikers.
Used to render the instrument before and after a change that must not alter
its sound."""
import struct
import sys

TICKS_PER_QUARTER = 480
SECONDS_PER_TICK = 0.5 / TICKS_PER_QUARTER  # the file's default 120 bpm

events = []  # (seconds, bytes)


def at(seconds, *data):
    events.append((seconds, bytes(data)))


def note(seconds, length, key, velocity, channel=0):
    at(seconds, 0x90 | channel, key, velocity)
    at(seconds + length, 0x80 | channel, key, 0)


# An arpeggio, then two four-note chords 10 ms apart from release to attack.
for i, key in enumerate([48, 52, 55, 60, 64, 67]):
    note(0.1 + 0.13 * i, 0.2, key, 60 + 9 * i)
for key in (53, 57, 60, 65):
    note(0.95, 0.4, key, 96)
for key in (55, 59, 62, 67):
    note(1.36, 0.5, key, 88)

# A held note bent up, back past centre and home, under vibrato and pressure.
note(2.0, 1.4, 45, 100)
for step in range(0, 41):
    value = 8192 + int(6000 * (step / 20.0 if step <= 20 else (40 - step) / 20.0 - 0.3))
    value = max(0, min(16383, value))
    at(2.05 + 0.02 * step, 0xE0, value & 0x7F, value >> 7)
at(2.9, 0xE0, 0x00, 0x40)
at(2.3, 0xB0, 21, 70)
at(2.5, 0xD0, 90)
at(3.0, 0xD0, 0)
at(3.0, 0xB0, 21, 0)

# The mod wheel sweeps while a chord rings; the mapped controllers move.
for key in (50, 57, 62, 66, 69, 74, 78, 81):
    note(3.5, 0.9, key, 70)
for step in range(0, 24):
    at(3.5 + 0.03 * step, 0xB0, 1, 5 * step)
for controller, value in ((22, 40), (23, 90), (24, 30), (25, 100), (26, 20), (27, 64), (28, 110), (74, 50)):
    at(3.8 + 0.01 * (controller - 20), 0xB0, controller, value)

# Repeated strikes of one key and a low note on the strikers' bars.
for i in range(6):
    note(4.6 + 0.07 * i, 0.05, 60, 50 + 12 * i)
note(5.2, 0.6, 41, 110)
note(5.21, 0.6, 36, 100)

events.sort(key=lambda event: event[0])

track = bytearray()
previous = 0
for seconds, data in events:
    tick = int(round(seconds / SECONDS_PER_TICK))
    delta = tick - previous
    previous = tick
    encoded = [delta & 0x7F]
    delta >>= 7
    while delta:
        encoded.insert(0, 0x80 | (delta & 0x7F))
        delta >>= 7
    track += bytes(encoded) + data
track += b"\x00\xff\x2f\x00"

with open(sys.argv[1], "wb") as out:
    out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER))
    out.write(b"MTrk" + struct.pack(">I", len(track)) + track)
