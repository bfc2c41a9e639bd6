# A model of keymap reading, written from the key-binding file format: the
# key names, key strings, conditions, command strings and the table's
# replacement of equal bindings. "generate N SEED" prints a keymap of N
# random bindings as JSON; "dump" reads a keymap on stdin and prints one
# line per binding the table ends with, then "failed F" with the number of
# bindings that did not parse.
import json
import random
import sys

SPECIAL = {
    0x8: "backspace", 0x9: "tab", 0xc: "clear", 0xd: "enter", 0x13: "pause", 0x1b: "escape",
    0x20: "space", 0x7f: "delete", 0x10a: "keypad_period", 0x10b: "keypad_divide",
    0x10c: "keypad_multiply", 0x10d: "keypad_minus", 0x10e: "keypad_plus", 0x10f: "keypad_enter",
    0x110: "keypad_equals", 0x111: "up", 0x112: "down", 0x113: "right", 0x114: "left",
    0x115: "insert", 0x116: "home", 0x117: "end", 0x118: "pageup", 0x119: "pagedown",
    0x136: "ctrl", 0x137: "shift", 0x138: "alt", 0x139: "super", 0x13e: "sysreq",
    0x140: "context_menu", 0x145: "browser_back", 0x146: "browser_forward",
    0x147: "browser_refresh", 0x148: "browser_stop", 0x149: "browser_search",
    0x14a: "browser_favorites", 0x14b: "browser_home", 0x14c: "copy", 0x14d: "cut",
    0x14e: "paste", 0x14f: "undo", 0x150: "redo", 0x151: "find", 0x152: "cancel", 0x153: "back",
    0x154: "forward", 0x155: "stop", 0x156: "refresh", 0x157: "open", 0x158: "close",
    0x159: "save", 0x15a: "reload",
}
for i in range(10):
    SPECIAL[0x100 + i] = "keypad%d" % i
for i in range(24):
    SPECIAL[0x11a + i] = "f%d" % (i + 1)
EXTRA = {"comma": 44, "period": 46, "back_slash": 92, "forward_slash": 47, "semicolon": 59,
         "quote": 39, "backquote": 96, "plus": 43, "minus": 45, "equals": 61,
         "left_bracket": 91, "right_bracket": 93, "break": 0x80000013 - (1 << 32)}
CODES = {name: 0x80000000 + n - (1 << 32) for n, name in SPECIAL.items()}
CODES.update(EXTRA)

MODIFIERS = [("ctrl+", 0x40), ("control+", 0x40), ("primary+", 0x40), ("shift+", 0x20),
             ("alt+", 0x80), ("option+", 0x80), ("super+", 0x100), ("command+", 0x100),
             ("altgr+", 0x200)]
OPERATORS = ["equal", "not_equal", "regex_match", "not_regex_match", "regex_contains",
             "not_regex_contains"]


def ascii_lower(s):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in s)


def dumps(v):
    return json.dumps(v, separators=(", ", ": "), sort_keys=True, ensure_ascii=False)


def key_code(name):
    if name in CODES:
        return CODES[name]
    return ord(name) if len(name) == 1 else 0


def parse_key(s):
    if len(s) <= 1:
        return (0, 0, ord(s) if s else 0)
    if s == "<character>":
        return (0, 0, -1)
    name = "+" if s.endswith("+") else s[s.rindex("+") + 1:] if "+" in s else s
    code = key_code(name)
    if code == 0:
        return None
    lower = ascii_lower(s)
    mods = 0
    for prefix, flag in MODIFIERS:
        if prefix in lower:
            mods |= flag
    return (code, mods, 0)


def parse_binding(e):
    if not isinstance(e, dict):
        return None
    keys = e.get("keys")
    if not isinstance(keys, list) or not 1 <= len(keys) <= 16:
        return None
    parsed = []
    for k in keys:
        if not isinstance(k, str):
            return None
        p = parse_key(k)
        if p is None:
            return None
        parsed.append(p)
    contexts = []
    if "context" in e and isinstance(e["context"], list):
        for c in e["context"]:
            if not isinstance(c, dict) or not isinstance(c.get("key"), str):
                return None
            op = c.get("operator")
            op = op if isinstance(op, str) else "equal"
            if op not in OPERATORS:
                return None
            match_all = c.get("match_all")
            contexts.append((c["key"], OPERATORS.index(op), match_all is True,
                             dumps(c["operand"]) if "operand" in c else "true"))
    command = e.get("command")
    if not isinstance(command, str):
        return None
    if "args" in e:
        command += " " + dumps(e["args"])
    return (tuple(parsed), tuple(contexts), command)


def dump(text):
    table, failed = [], 0
    for e in json.loads(text):
        b = parse_binding(e)
        if b is None:
            failed += 1
            continue
        for i, old in enumerate(table):
            if old[0] == b[0] and old[1] == b[1]:
                del table[i]
                break
        table.append(b)
    for keys, contexts, command in table:
        print(" ".join("%d,%d,%d" % k for k in keys) + "\t" + command + "\t" +
              " ".join("%s/%d/%d/%s" % (c[0], c[1], c[2], c[3]) for c in contexts))
    print("failed %d" % failed)


def random_json(r, depth=0):
    kind = r.randrange(8 if depth < 2 else 6)
    if kind == 0:
        return None
    if kind == 1:
        return r.choice([True, False])
    if kind == 2:
        return r.randint(-1000, 1 << 40)
    if kind == 3:
        return r.choice([0.5, -2.25, 100.0, 3.125])
    if kind in (4, 5):
        return r.choice(["", "x", "caf\u00e9", "tab\tnew\nline", "quote\"back\\", "\u20ac"])
    if kind == 6:
        return [random_json(r, depth + 1) for _ in range(r.randrange(3))]
    return {r.choice(["a", "b", "z", "\u00e9", "A"]): random_json(r, depth + 1) for _ in range(r.randrange(3))}


def random_case(r, s):
    return "".join(c.upper() if r.random() < 0.3 else c for c in s)


def random_key(r):
    kind = r.randrange(10)
    if kind == 0:
        return r.choice(["a", "A", "\u00e9", "+", "\u20ac", "", " ", "1"])
    if kind == 1:
        return "<character>"
    if kind == 2:
        return r.choice(["enterx", "F1", "Enter", "ab", "unknown", "page_up", "x+ab"])
    names = list(CODES) + ["a", "P", "p", "+", "\u00e9", "1"]
    prefix = "".join(random_case(r, r.choice(MODIFIERS)[0]) for _ in range(r.randrange(4)))
    if r.random() < 0.1:
        prefix = "x" + prefix
    return prefix + r.choice(names)


def random_binding(r):
    kind = r.randrange(40)
    if kind == 0:
        return r.choice([1, "keys", None, []])
    e = {}
    if kind == 1:
        e["keys"] = "ctrl+a"
    elif kind == 2:
        e["keys"] = [random_key(r) for _ in range(r.choice([0, 17]))]
    elif kind == 3:
        e["keys"] = [1]
    elif kind != 4:
        e["keys"] = [random_key(r) for _ in range(r.choice([1, 1, 1, 2, 3]))]
    if kind == 5:
        e["command"] = 7
    elif kind != 6:
        e["command"] = r.choice(["save", "find", "noop", "insert", "show_overlay", ""])
    if r.random() < 0.5:
        e["args"] = random_json(r)
    if kind == 7:
        e["context"] = {"key": "x"}
    elif r.random() < 0.3:
        cs = []
        for _ in range(r.randrange(3)):
            c = {}
            if r.random() < 0.95:
                c["key"] = r.choice(["selector", "panel", "control", "k"]) if r.random() < 0.97 else 3
            if r.random() < 0.6:
                c["operator"] = r.choice(OPERATORS + ["equals", 2])
            if r.random() < 0.6:
                c["operand"] = random_json(r)
            if r.random() < 0.5:
                c["match_all"] = r.choice([True, False, 1])
            cs.append(c)
        e["context"] = cs
    return e


if sys.argv[1] == "generate":
    r = random.Random(int(sys.argv[3]))
    print(json.dumps([random_binding(r) for _ in range(int(sys.argv[2]))], ensure_ascii=False))
else:
    dump(sys.stdin.read())
