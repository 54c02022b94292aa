#!/usr/bin/env python3
"""The harness's frames (tools/q47harness) against the C++ frame encoder: one frame of each
letter, its records filled with the pattern q47harnessdata uses, must come out byte for byte as
the build wrote it; and a field set by name lands where the field table puts it."""
import unittest

from q47harness.build import table
from q47harness.frames import blank_records, frame, frame_records


def patterned_records():
    """Byte k of record r is r * 40 + k + 1 (mod 256), as in q47harnessdata."""
    return [bytes((r * 40 + k + 1) & 0xFF for k in range(len(record)))
            for r, record in enumerate(blank_records())]


class Frames(unittest.TestCase):
    def test_every_letter_as_the_frame_encoder_makes_it(self):
        examples = table()["example_frames"]
        self.assertEqual(sorted(examples), sorted(frame_records()))
        for letter, expected in examples.items():
            with self.subTest(letter=letter):
                self.assertEqual(frame(letter, patterned_records()).hex().upper(), expected)

    def test_fields_set_by_name(self):
        # DATA1 (52 bytes) comes first in a "U" frame, after the start, letter and length.
        rezim, fv = table()["fields"]["REZIM"], table()["fields"]["FV"]
        u = frame("U", REZIM=0x1A, FV=-12345)
        self.assertEqual(u[3 + table()["records"][0] + rezim["offset"]], 0x1A)
        self.assertEqual(u[3 + fv["offset"]:3 + fv["offset"] + 3], (-12345).to_bytes(3, "big", signed=True))
        self.assertEqual(sum(u) & 0xFF, 0)


if __name__ == "__main__":
    unittest.main()
