#!/usr/bin/env python3
"""A small reftable writer for the reader's tests, written from the format's
description: headers and footers of versions 1 and 2, ref blocks with prefix
compression and restart tables, aligned or unaligned blocks, deflated log
blocks. Reads a JSON list of tables on standard input and writes each table
and "tables.list" into the folder named by the first argument.

A table: {"name", "version" (1 or 2), "hash" ("sha1" or "s256"),
"block_size", "refs": [[name, type, value...]], "logs": [[ref, index,
type, old, new, name, email, time, tz, message]], "logs_per_block",
"damage"}. Ref values: type 1 [id], 2 [id, peeled], 3 [target], 0 [];
type 5 is written with no value, and 9 stands for a record whose suffix
runs past its block. "damage": "magic", "short_footer" or
"bad_block_length"; "listed_as" is the name written into "tables.list".
"""
import json
import os
import struct
import sys
import zlib


def varint(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        v -= 1
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def be(v, n):
    return v.to_bytes(n, "big")


def encode_record(key, value, previous):
    """One record, its key sharing a prefix with `previous` (b"" at a restart)."""
    prefix = 0
    while prefix < min(len(key), len(previous)) and key[prefix] == previous[prefix]:
        prefix += 1
    suffix = key[prefix:]
    if value[0] == 9:  # damaged: a suffix that runs past the records
        return varint(prefix) + varint(4000 << 3 | 1) + suffix
    return varint(prefix) + varint(len(suffix) << 3 | value[0]) + suffix + value[1]


def records_with_restarts(records, keys, restart_every=4):
    body = b""
    restarts = []
    previous = b""
    for i, (key, value) in enumerate(zip(keys, records)):
        if i % restart_every == 0:
            restarts.append(len(body))
            previous = b""
        body += encode_record(key, value, previous)
        previous = key
    return body, restarts


def block_bytes(body, restarts, base):
    return body + b"".join(be(base + r, 3) for r in restarts) + be(len(restarts), 2)


def ref_value(ref, h):
    kind = ref[1]
    delta = varint(0)
    if kind == 0:
        return kind, delta
    if kind == 1:
        return kind, delta + bytes.fromhex(ref[2])[:h].ljust(h, b"\0")
    if kind == 2:
        return kind, delta + bytes.fromhex(ref[2]).ljust(h, b"\0") + bytes.fromhex(ref[3]).ljust(h, b"\0")
    if kind == 3:
        target = ref[2].encode()
        return kind, delta + varint(len(target)) + target
    return kind, delta  # an undefined type, for damaged tables


def write_table(t):
    version = t.get("version", 1)
    h = 32 if t.get("hash") == "s256" else 20
    block_size = t.get("block_size", 0)
    header = b"REFT" + bytes([version]) + be(block_size, 3) + be(1, 8) + be(9, 8)
    if version == 2:
        header += t.get("hash", "sha1").encode()
    refs = sorted(t.get("refs", []), key=lambda r: r[0].encode())
    out = bytearray(header)
    # Ref blocks: as many records as fit the block size, or all in one.
    at = 0
    first = True
    while at < len(refs) or first:
        base = len(header) if first else 0
        body, restarts, previous, count = b"", [], b"", 0
        while at < len(refs):
            key = refs[at][0].encode()
            is_restart = count % 4 == 0
            record = encode_record(key, ref_value(refs[at], h), b"" if is_restart else previous)
            length = base + 4 + len(body) + len(record) + 3 * (len(restarts) + is_restart) + 2
            if block_size and count and length > block_size:
                break
            if is_restart:
                restarts.append(len(body))
            body += record
            previous = key
            count += 1
            at += 1
        payload = block_bytes(body, restarts, 0)
        out += b"r" + be(base + 4 + len(payload), 3) + payload
        if block_size and at < len(refs):
            out += b"\0" * (block_size - (len(out) % block_size or block_size))
        first = False
    log_position = 0
    logs = sorted(t.get("logs", []), key=lambda l: (l[0].encode(), -l[1]))
    if logs:
        log_position = len(out)
        per_block = t.get("logs_per_block", len(logs))
        for at in range(0, len(logs), per_block):
            chunk = logs[at:at + per_block]
            keys = [l[0].encode() + b"\0" + be(0xFFFFFFFFFFFFFFFF - l[1], 8) for l in chunk]
            values = []
            for l in chunk:
                if l[2] == 0:
                    values.append((0, b""))
                    continue
                name, email, message = l[5].encode(), l[6].encode(), l[9].encode()
                values.append((1, bytes.fromhex(l[3]).ljust(h, b"\0") + bytes.fromhex(l[4]).ljust(h, b"\0") +
                               varint(len(name)) + name + varint(len(email)) + email + varint(l[7]) +
                               struct.pack(">h", l[8]) + varint(len(message)) + message))
            body, restarts = records_with_restarts(values, keys)
            inflated = block_bytes(body, restarts, 4)
            out += b"g" + be(4 + len(inflated), 3) + zlib.compress(inflated)
    footer = header + be(0, 8) + be(0, 8) + be(0, 8) + be(log_position, 8) + be(0, 8)
    footer += be(zlib.crc32(footer), 4)
    out += footer
    return bytes(out)


def damage(data, how, version):
    data = bytearray(data)
    header_length = 24 if version == 1 else 28
    if how == "magic":
        data[0:4] = b"REFX"
    elif how == "short_footer":
        data = data[:header_length + 30]
    elif how == "bad_block_length":
        # The first block claims fewer bytes than its own header.
        data[header_length + 1:header_length + 4] = be(header_length + 2, 3)
    return bytes(data)


def main():
    folder = sys.argv[1]
    tables = json.load(sys.stdin)
    for t in tables:
        data = write_table(t)
        how = t.get("damage")
        if how:
            data = damage(data, how, t.get("version", 1))
        with open(os.path.join(folder, t["name"]), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "tables.list"), "w") as f:
        f.write("".join(t.get("listed_as", t["name"]) + "\n" for t in tables))


main()
