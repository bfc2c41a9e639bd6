#!/usr/bin/env python3
"""Independent reading of the meta information summary cache.

  compare CACHE STAMPS FILE...
      CACHE is the cache file; STAMPS the comma-separated modification times
      the store saw, in the order it found FILE...; each FILE is read with
      plistlib. Decodes the cache's header and LZ4 block with struct and
      lz4.block, the payload with struct, and checks that it holds exactly
      those stamps and, in order, plistlib's reading of every file plistlib
      can read.

Prints one line per disagreement and exits 1 when there is any.
"""
import plistlib
import struct
import sys
import xml.parsers.expat

import lz4.block

KEY1 = 0xB7024EA66C33EB27
KEY2 = 0


class Payload:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise ValueError("payload ends early at %d" % self.at)
        (value,) = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return value

    def text(self):
        length = self.take("<I")
        if self.at + length > len(self.data):
            raise ValueError("text runs past the end at %d" % self.at)
        raw = self.data[self.at:self.at + length]
        self.at += length
        return raw.decode("utf-8")

    def value(self):
        kind = self.take("<i")
        if kind == 0:
            return ("none",)
        if kind == 1:
            return ("array", [self.value() for _ in range(self.take("<i"))])
        if kind == 2:
            entries = []
            for _ in range(self.take("<i")):
                key = self.text()
                entries.append((key, self.value()))
            return ("dict", entries)
        if kind == 3:
            return ("string", self.text())
        if kind == 4:
            return ("integer", self.take("<i"))
        if kind == 5:
            return ("boolean", self.take("<B") != 0)
        raise ValueError("unknown kind %d at %d" % (kind, self.at - 4))


def tagged(item):
    """plistlib's value in the payload's tagged shape."""
    if isinstance(item, bool):
        return ("boolean", item)
    if isinstance(item, int):
        return ("integer", item)
    if isinstance(item, str):
        return ("string", item)
    if isinstance(item, list):
        return ("array", [tagged(x) for x in item])
    if isinstance(item, dict):
        return ("dict", [(k, tagged(v)) for k, v in item.items()])
    raise ValueError("plistlib gave a %s" % type(item).__name__)


def decode_cache(path):
    with open(path, "rb") as f:
        data = f.read()
    key1, key2, raw_size, packed_size = struct.unpack_from("<QQII", data, 0)
    if (key1, key2) != (KEY1, KEY2):
        raise ValueError("keys %x %x" % (key1, key2))
    if len(data) != 24 + packed_size:
        raise ValueError("file of %d bytes for a payload of %d" % (len(data), packed_size))
    if raw_size == 0:
        return b""
    return lz4.block.decompress(data[24:], uncompressed_size=raw_size)


def compare(cache, stamps_text, files):
    problems = []
    payload = Payload(decode_cache(cache))
    stamps = [payload.take("<q") for _ in range(payload.take("<I"))]
    expected_stamps = [int(s) for s in stamps_text.split(",") if s]
    if stamps != expected_stamps:
        problems.append("stamps %r, expected %r" % (stamps, expected_stamps))
    values = [payload.value() for _ in range(payload.take("<i"))]
    if payload.at != len(payload.data):
        problems.append("%d bytes after the values" % (len(payload.data) - payload.at))
    readable = []
    for path in files:
        try:
            with open(path, "rb") as f:
                readable.append((path, tagged(plistlib.load(f, fmt=plistlib.FMT_XML))))
        except (plistlib.InvalidFileException, xml.parsers.expat.ExpatError):
            pass
    if len(values) != len(readable):
        problems.append("%d values for %d readable files" % (len(values), len(readable)))
    for (path, theirs), mine in zip(readable, values):
        if mine != theirs:
            problems.append("%s:\n  plistlib %r\n  cache    %r" % (path, theirs, mine))
    return problems


def main():
    if len(sys.argv) < 4 or sys.argv[1] != "compare":
        print(__doc__)
        return 2
    problems = compare(sys.argv[2], sys.argv[3], sys.argv[4:])
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
