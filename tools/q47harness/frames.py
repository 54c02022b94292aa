"""Frames as the controller sends them: 0xAA, the letter, the payload's length, the payload and
a checksum that makes the byte sum of the frame 0 (mod 256). Each letter carries records in the
order of the receiver's delivery; which records, their lengths and the fields' places come
from the build's tables."""
from q47harness.build import table

FRAME_START = 0xAA


def frame_records():
    """The records (0 = DATA1 .. 5 = DATA6) each letter carries, in payload order, by letter."""
    return table()["frame_records"]


def encode(letter, payload):
    """The bytes of one frame."""
    head = bytes([FRAME_START, ord(letter), len(payload)]) + bytes(payload)
    return head + bytes([(-sum(head)) & 0xFF])


def blank_records():
    """The six records, every byte 0."""
    return [bytearray(length) for length in table()["records"]]


def put(records, name, value):
    """Writes a number into the field `name` of the records, in the field's size, most
    significant byte first (raw units: thousandths for the s24_milli fields)."""
    field = table()["fields"][name]
    if field["encoding"] in ("text16", "raw"):
        raise ValueError("%s holds no number" % name)
    start = field["offset"]
    records[field["record"]][start:start + field["size"]] = value.to_bytes(field["size"], "big",
                                                                           signed=value < 0)


def frame(letter, records=None, **values):
    """The frame of `letter` over `records` (all zero when None), with the named fields set:
    frame("U", REZIM=0x1A)."""
    records = blank_records() if records is None else [bytearray(r) for r in records]
    for name, value in values.items():
        put(records, name, value)
    return encode(letter, b"".join(records[index] for index in frame_records()[letter]))


def status_frame(mode):
    """A "U" frame with all fields 0 but the mode, REZIM."""
    return frame("U", REZIM=mode)
