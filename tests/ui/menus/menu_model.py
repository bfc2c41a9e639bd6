# Models of the menu values, written from the menu file format: the merge
# of copies by item id, the items a menu value gives, and the resource-menu
# sort. Commands (one per line of stdin, JSON):
#   merge: [target, source] -> the merged target
#   items: a menu value -> the item tree as [caption, command, mnemonic,
#          checkbox, children]
#   random N SEED: prints N lines of random [target, source] pairs
#   items_file PATH: the item tree of a menu file
#   resource_menu: {"paths", "command", "key", "base", "flags", "special"}
#          -> the generated menu's tree
import json
import random
import sys


def dumps(v):
    return json.dumps(v, separators=(", ", ": "), sort_keys=True, ensure_ascii=False)


def id_of(item):
    if isinstance(item, dict) and isinstance(item.get("id"), str):
        return item["id"]
    return ""


def merge(target, source):
    if target is None:
        target = []
    if not isinstance(target, list) or not isinstance(source, list):
        return target
    i = j = 0
    while i < len(target) and j < len(source):
        a, b = id_of(target[i]), id_of(source[j])
        if a == "":
            i += 1
        elif b == "":
            target.insert(i, source[j])
            i += 1
            j += 1
        elif a != b:
            i += 1
        else:
            t, s = target[i], source[j]
            if isinstance(t, dict) and isinstance(s, dict):
                for k, v in s.items():
                    if k == "id":
                        continue
                    if k == "children":
                        t["children"] = merge(t.get("children"), v)
                    else:
                        t[k] = v
            i += 1
            j += 1
    target[i:i] = source[j:]
    return target


def kept(e):
    p = e.get("platform")
    if not isinstance(p, str):
        return True
    if p.startswith("!"):
        return p != "!Linux"
    return p == "Linux"


def items(menu):
    out = []
    if not isinstance(menu, list):
        return out
    for e in menu:
        if not isinstance(e, dict) or not kept(e):
            continue
        caption = e["caption"] if isinstance(e.get("caption"), str) else ""
        mnemonic = e["mnemonic"] if isinstance(e.get("mnemonic"), str) and e["mnemonic"] else None
        checkbox = e["checkbox"] if isinstance(e.get("checkbox"), bool) else False
        command = e["command"] if isinstance(e.get("command"), str) else ""
        if "args" in e:
            command += " " + dumps(e["args"])
        out.append([caption, command, mnemonic, checkbox, items(e.get("children"))])
    return out


def ascii_lower(s):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in s)


def stem(path):
    name = path.rsplit("/", 1)[-1]
    dot = name.rfind(".")
    return name[:dot] if dot > 0 else name


def resource_menu(spec):
    paths = [p for p in spec["paths"] if not (spec["flags"] & 4 and p.startswith("Default/"))]
    folders = {p.rsplit("/", 1)[0] if "/" in p else "" for p in paths}
    flat = len(paths) < 2 or len(folders) == 1
    if spec["flags"] & 2:
        paths = sorted(paths, key=lambda p: ascii_lower(stem(p)))
        flat = True
    root = []
    for path in paths:
        parent = root
        if not flat:
            names = path.split("/")[:-1]
            if spec["special"] is not None and names and names[0] == spec["special"]:
                names.insert(1, "System")
            for name in names[1:]:
                found = next((c for c in parent if c[0] == name), None)
                if found is None:
                    found = [name, "", None, False, []]
                    parent.append(found)
                parent = found[4]
        args = dict(spec["base"] or {})
        args[spec["key"]] = path
        parent.append([stem(path), spec["command"] + " " + dumps(args), None, bool(spec["flags"] & 1), []])
    return root


def random_item(r, depth):
    kind = r.randrange(12)
    if kind == 0:
        return r.choice([None, 3, "x", []])
    e = {}
    if r.random() < 0.8:
        e["id"] = r.choice(["a", "b", "c", "d", "edit", "", 5])
    if r.random() < 0.7:
        e["caption"] = r.choice(["A", "B", "C", "Caf\u00e9"])
    if r.random() < 0.3:
        e["mnemonic"] = r.choice(["a", "", "Z"])
    if depth < 3 and r.random() < 0.3:
        e["children"] = random_array(r, depth + 1) if r.random() < 0.9 else r.choice([None, "x"])
    return e


def random_array(r, depth=0):
    return [random_item(r, depth) for _ in range(r.randrange(6))]


mode = sys.argv[1]
if mode == "random":
    r = random.Random(int(sys.argv[3]))
    for _ in range(int(sys.argv[2])):
        t = random_array(r) if r.random() < 0.9 else None
        print(json.dumps([t, random_array(r)]))
elif mode == "resource_menu":
    for line in sys.stdin:
        print(dumps(resource_menu(json.loads(line))))
elif mode == "items_file":
    with open(sys.argv[2], encoding="utf-8") as f:
        print(dumps(items(json.load(f))))
else:
    for line in sys.stdin:
        v = json.loads(line)
        print(dumps(merge(v[0], v[1]) if mode == "merge" else items(v)))
