#!/usr/bin/env python3
"""An independent model of the syntax compiler, for differential tests.

  compiler_model.py generate SEED FOLDER

writes random syntax files under FOLDER/Packages/, the scope table as
FOLDER/scopes.txt (scope, tab, path), and what the model expects the compile
of Packages/M/m.corvane-syntax to give as FOLDER/expected.txt.

The model reads its own files back with PyYAML (positions included) and
resolves them: variables, includes with prototypes, with_prototype copies
named by the md5 of the list's serialised form, embeds inside copies, branch
points, contexts of other files by path or scope, missing files, and the
linking that prunes derived contexts.
"""

import hashlib
import random
import re
import struct
import sys
from pathlib import Path

import yaml

sys.setrecursionlimit(20000)

MAIN = "Packages/M/m.corvane-syntax"
FILES = {
    MAIN: "source.m",
    "Packages/O/o.corvane-syntax": "source.o",
    "Packages/P/p.corvane-syntax": "source.p",
}
MISSING = "Packages/Gone/gone.corvane-syntax"
ACTIONS = {"none": 0, "push": 1, "pop": 2, "set": 3, "embed": 4, "branch": 5, "fail": 6}
ABSENT = ("", -1, -1)


class Failure(Exception):
    def __init__(self, message, row=-1, column=-1):
        super().__init__(message)
        self.message, self.row, self.column = message, row, column


# ---------------------------------------------------------------- generating

def generate_file(rng, path, others, branch_counter):
    names = ["main"] + [f"c{i}" for i in range(1, rng.randint(1, 4) + 1)]
    has_proto = rng.random() < 0.5
    if has_proto:
        names.append("proto")
    variables = [f"v{i}" for i in range(1, 4)]
    regexes = ["a", "b+", "ab", "c", "x{{v1}}", "y{{v2}}z", "q{{v3}}"]
    if rng.random() < 0.03:
        regexes.append("m{{nope}}")
    scopes = ["s.one", "s.two x.y", "p.q"]

    def target():
        r = rng.random()
        if r < 0.6:
            return rng.choice(names)
        if r < 0.65:
            return "$top_level_main"
        if r < 0.9 and others:
            other = rng.choice(others)
            form = rng.randint(0, 3)
            if form == 0:
                return other
            if form == 1:
                return other + "#" + rng.choice(["main", "c1", "c2"])
            if form == 2:
                return "scope:" + FILES[other]
            return "scope:" + FILES[other] + "#c1"
        if r < 0.99:
            return MISSING + "#c1" if rng.random() < 0.5 else "scope:source.none"
        return "nowhere"

    def targets_yaml(indent, count):
        if count == 1 and rng.random() < 0.7:
            return " " + target() + "\n"
        return "\n" + "".join(f"{indent}  - {target()}\n" for _ in range(count))

    def include_target(current):
        later = names[names.index(current) + 1:] if current in names else []
        r = rng.random()
        if r < 0.55 and later:
            return rng.choice(later)
        if r < 0.6:
            return "$top_level_main"
        if r < 0.65:
            return "nowhere"
        if r < 0.7:
            return rng.choice(names)
        return target()

    def entry(indent, depth, current):
        kinds = ["match", "match", "push", "set", "pop", "embed", "branch", "fail", "include", "with"]
        kind = rng.choice(kinds)
        if kind == "with" and depth > 1:
            kind = "push"
        pad = indent + "  "
        match = rng.choice(regexes)
        if kind == "include":
            text = f"{indent}- include: {include_target(current)}\n"
            if rng.random() < 0.5:
                text += f"{pad}apply_prototype: {rng.choice(['true', 'false'])}\n"
            return text
        text = f"{indent}- match: {match}\n"
        if kind == "match":
            text += f"{pad}scope: {rng.choice(scopes)}\n"
            if rng.random() < 0.4:
                text += f"{pad}captures:\n{pad}  1: {rng.choice(scopes)}\n"
        elif kind in ("push", "set"):
            count = 2 if rng.random() < 0.3 else 1
            text += f"{pad}{kind}:" + targets_yaml(pad, count)
        elif kind == "pop":
            text += f"{pad}pop: {rng.choice(['true', '1', '2'])}\n"
        elif kind == "embed":
            count = 2 if rng.random() < 0.1 else 1
            text += f"{pad}embed:" + targets_yaml(pad, count)
            text += f"{pad}escape: {rng.choice(regexes)}\n"
            if rng.random() < 0.5:
                text += f"{pad}embed_scope: {rng.choice(scopes)}\n"
            if rng.random() < 0.5:
                text += f"{pad}escape_captures:\n{pad}  1: {rng.choice(scopes)}\n"
        elif kind == "branch":
            branch_counter[0] += 1
            count = 1 if rng.random() < 0.1 else 2
            text += f"{pad}branch:" + targets_yaml(pad, count) if count > 1 else f"{pad}branch:\n{pad}  - {target()}\n"
            text += f"{pad}branch_point: bp{branch_counter[0]}\n"
        elif kind == "fail":
            text += f"{pad}fail: bp{rng.randint(1, max(1, branch_counter[0] + 1))}\n"
        elif kind == "with":
            verb = rng.choice(["push", "set", "push", "pop"] if rng.random() < 0.03 else ["push", "set"])
            if verb == "pop":
                text += f"{pad}pop: true\n"
            else:
                count = 2 if rng.random() < 0.3 else 1
                text += f"{pad}{verb}:" + targets_yaml(pad, count)
            text += f"{pad}with_prototype:\n"
            for _ in range(rng.randint(1, 2)):
                text += entry(pad + "  ", depth + 1, current)
        return text

    body = f"name: {path.split('/')[-1].split('.')[0]}\nscope: {FILES[path]}\nvariables:\n"
    for i, v in enumerate(variables):
        choices = ["k", "k{{v%d}}" % (i + 2) if i + 2 <= 3 else "k", "w"]
        if rng.random() < 0.05:
            choices = ["r{{v1}}"]  # may loop back
        body += f"  {v}: {rng.choice(choices)}\n"
    body += "contexts:\n"
    for name in names:
        body += f"  {name}:\n"
        if rng.random() < 0.25:
            body += f"    - meta_scope: {rng.choice(scopes)}\n"
        if rng.random() < 0.2:
            body += f"    - meta_content_scope: {rng.choice(scopes)}\n"
        if name != "proto" and (has_proto and rng.random() < 0.4 or rng.random() < 0.02):
            body += f"    - meta_prototype: {'proto' if has_proto else 'absent'}\n"
        if rng.random() < 0.15:
            body += "    - meta_include_prototype: false\n"
        if rng.random() < 0.1:
            body += "    - clear_scopes: 1\n"
        count = rng.randint(0, 4) if name != "main" else rng.randint(1, 4)
        if count == 0:
            body += "    - meta_include_prototype: true\n"
        for _ in range(count):
            body += entry("    ", 0, name)
    return body


def generate(seed, folder):
    rng = random.Random(seed)
    folder = Path(folder)
    paths = [MAIN] + [p for p in FILES if p != MAIN and rng.random() < 0.8]
    counter = [0]
    for path in paths:
        # Files left out of `paths` are missing ones, by path and by scope.
        body = generate_file(rng, path, [p for p in FILES if p != path], counter)
        target = folder / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text("%YAML 1.2\n---\n" + body)
    (folder / "scopes.txt").write_text("".join(f"{FILES[p]}\t{p}\n" for p in paths))
    (folder / "expected.txt").write_text(run_model(folder, paths))


# ----------------------------------------------------------------- reading

def located(node):
    if node is None:
        return ABSENT
    return (node.value, node.start_mark.line + 2, node.start_mark.column)


def mapping(node):
    return {k.value: v for k, v in node.value}


def read_captures(node):
    groups = []
    for key, value in node.value:
        index = int(key.value)
        while len(groups) <= index:
            groups.append(ABSENT)
        groups[index] = located(value)
    return groups


def read_entries(nodes, source, context):
    patterns = []
    for node in nodes:
        m = mapping(node)
        if context is not None:
            if "meta_scope" in m:
                context["meta_scope"] = located(m["meta_scope"]); continue
            if "meta_content_scope" in m:
                context["meta_content_scope"] = located(m["meta_content_scope"]); continue
            if "meta_prototype" in m:
                context["meta_prototype"] = m["meta_prototype"].value; continue
            if "meta_include_prototype" in m:
                context["meta_include_prototype"] = m["meta_include_prototype"].value == "true"; continue
            if "clear_scopes" in m:
                context["clear_scopes"] = int(m["clear_scopes"].value); continue
        p = {"kind": "match", "source": source, "match": ABSENT, "scope": ABSENT, "captures": [], "action": 0,
             "targets": [], "with_prototype": [], "embed_scope": ABSENT, "escape": ABSENT, "escape_captures": [],
             "branch_point": ABSENT, "pop": 0, "include": ABSENT, "apply_prototype": False}
        if "include" in m:
            p["kind"] = "include"
            p["include"] = located(m["include"])
            if "apply_prototype" in m:
                p["apply_prototype"] = m["apply_prototype"].value == "true"
            patterns.append(p)
            continue
        p["match"] = located(m["match"])

        def targets(node):
            if isinstance(node, yaml.ScalarNode):
                return [located(node)]
            return [located(n) for n in node.value]

        def pop_of():
            if "pop" not in m:
                return 0
            v = m["pop"].value
            return 1 if v == "true" else 0 if v == "false" else int(v)

        if "branch" in m:
            p["action"] = 5
            p["pop"] = pop_of()
            p["branch_point"] = located(m["branch_point"])
            p["targets"] = targets(m["branch"])
        elif "fail" in m:
            p["action"] = 6
            p["branch_point"] = located(m["fail"])
        elif "embed" in m:
            p["action"] = 4
            p["pop"] = pop_of()
            p["embed_scope"] = located(m.get("embed_scope"))
            p["escape"] = located(m["escape"])
            if "escape_captures" in m:
                p["escape_captures"] = read_captures(m["escape_captures"])
            p["targets"] = targets(m["embed"])
        elif "push" in m:
            p["action"] = 1
            p["pop"] = pop_of()
            p["targets"] = targets(m["push"])
        elif "set" in m:
            p["action"] = 3
            p["pop"] = pop_of() or 1
            p["targets"] = targets(m["set"])
        elif "pop" in m:
            n = pop_of()
            if n:
                p["action"], p["pop"] = 2, n
        p["scope"] = located(m.get("scope"))
        if "captures" in m:
            p["captures"] = read_captures(m["captures"])
        if "with_prototype" in m:
            p["with_prototype"] = read_entries(m["with_prototype"].value, source, None)
        patterns.append(p)
    return patterns


def read_definition(folder, path):
    file = Path(folder) / path
    if not file.exists():
        return None
    root = mapping(yaml.compose(file.read_text().split("---\n", 1)[1]))
    definition = {"scope": located(root["scope"]), "variables": {}, "contexts": {}}
    for key, value in root["variables"].value:
        definition["variables"][key.value] = value.value
    for key, value in root["contexts"].value:
        context = {"file": path, "meta_scope": ABSENT, "meta_content_scope": ABSENT, "meta_prototype": "",
                   "meta_include_prototype": True, "clear_scopes": 0, "version": 1, "extra_patterns": []}
        context["patterns"] = read_entries(value.value, path, context)
        definition["contexts"][key.value] = context
    return definition


# ----------------------------------------------------------------- compiling

REFERENCE = re.compile(r"\{\{([A-Za-z_][A-Za-z_0-9]*)\}\}")


def expand(text, variables, depth=0, missing=None):
    """Uses met below ten levels of values fail and add nothing."""
    out, ok, at = [], True, 0
    for m in REFERENCE.finditer(text):
        out.append(text[at:m.start()])
        name = m.group(1)
        if depth > 9:
            ok = False
        elif name not in variables:
            if missing is not None:
                missing[0] = name
            out.append(m.group(0))
            ok = False
        else:
            inner, inner_ok = expand(variables[name], variables, depth + 1, missing)
            out.append(inner)
            ok = ok and inner_ok
        at = m.end()
    out.append(text[at:])
    return "".join(out), ok


def expand_located(value, variables):
    missing = [None]
    text, ok = expand(value[0], variables, 0, missing)
    if ok:
        return (text, value[1], value[2])
    if missing[0] is not None:
        raise Failure("missing variable " + missing[0])
    raise Failure("recursive variable reference", value[1], value[2])


def expand_pattern(p, variables):
    if p["kind"] == "include":
        return
    p["match"] = expand_located(p["match"], variables)
    p["escape"] = expand_located(p["escape"], variables)
    for inner in p["with_prototype"]:
        expand_pattern(inner, variables)


def expand_definition(definition):
    for name in sorted(definition["contexts"], key=lambda n: n.encode()):
        context = definition["contexts"][name]
        for p in context["patterns"] + context["extra_patterns"]:
            expand_pattern(p, definition["variables"])


def external(text):
    return text.startswith("scope:") or any(e in text for e in (".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"))


def split_reference(text):
    start = 0
    for e in (".corvane-syntax", ".tmLanguage", ".hidden-tmLanguage"):
        if e in text:
            start = text.index(e)
            break
    hash_at = text.find("#", start)
    if hash_at < 0:
        return text, "main"
    return text[:hash_at], text[hash_at + 1:]


def serialise(patterns):
    out = bytearray(struct.pack("<I", len(patterns)))

    def text(t):
        b = t.encode()
        out.extend(struct.pack("<I", len(b)) + b)

    def loc(v):
        text(v[0])
        out.extend(struct.pack("<hh", v[1], v[2]))

    def locs(vs):
        out.extend(struct.pack("<I", len(vs)))
        for v in vs:
            loc(v)

    for p in patterns:
        out.extend(struct.pack("<I", 0 if p["kind"] == "match" else 1))
        text(p["source"])
        if p["kind"] == "include":
            loc(p["include"])
            out.extend(struct.pack("<B", 1 if p["apply_prototype"] else 0))
            continue
        loc(p["match"]); loc(p["scope"]); locs(p["captures"])
        out.extend(struct.pack("<B", p["action"]))
        locs(p["targets"])
        out.extend(serialise(p["with_prototype"]))
        loc(p["embed_scope"]); loc(p["escape"]); locs(p["escape_captures"]); loc(p["branch_point"])
        out.extend(struct.pack("<i", p["pop"]))
    return bytes(out)


def list_hash(patterns):
    return hashlib.md5(serialise(patterns)).hexdigest()


def hashed_name(name, h):
    if external(name):
        file, context = split_reference(name)
        return f"{file}#{h}::{context}"
    return f"{h}::{name}"


def copy_pattern(p):
    q = dict(p)
    for key in ("captures", "targets", "escape_captures"):
        q[key] = list(p[key])
    q["with_prototype"] = [copy_pattern(x) for x in p["with_prototype"]]
    return q


def copy_context(c):
    d = dict(c)
    d["patterns"] = [copy_pattern(p) for p in c["patterns"]]
    d["extra_patterns"] = [copy_pattern(p) for p in c["extra_patterns"]]
    return d


class Compile:
    def __init__(self, folder, scopes):
        self.folder, self.scopes = folder, scopes
        self.M, self.W, self.branch_points, self.logs = {}, [], {"": 0}, []
        self.visited = 0

    def add_context(self, name, context):
        self.M[name] = context
        self.W.append((name, context))

    def load_referenced(self, reference):
        file, context_name = split_reference(reference)
        prefix = file + "#"
        full = prefix + context_name
        if prefix + "main" in self.M:
            return full
        path = self.scopes.get(file[len("scope:"):]) if file.startswith("scope:") else file
        definition = read_definition(self.folder, path) if path else None
        if definition is None:
            self.logs.append(f"Error loading {file}")
            definition = {"scope": ("text.plain", -1, -1), "variables": {}, "contexts": {
                "main": {"file": "", "meta_scope": ABSENT, "meta_content_scope": ABSENT, "meta_prototype": "",
                         "meta_include_prototype": True, "clear_scopes": 0, "version": 1, "extra_patterns": [],
                         "patterns": []}}}
        definition["contexts"]["main"]["meta_content_scope"] = definition["scope"]

        def prefixed(name):
            return name if name == "$top_level_main" or external(name) else prefix + name

        def prefix_patterns(patterns):
            for p in patterns:
                if p["kind"] == "include":
                    p["include"] = (prefixed(p["include"][0]),) + p["include"][1:]
                    continue
                p["targets"] = [(prefixed(t[0]),) + t[1:] for t in p["targets"]]
                prefix_patterns(p["with_prototype"])

        renamed = {}
        for name, c in definition["contexts"].items():
            prefix_patterns(c["extra_patterns"])
            if c["meta_prototype"]:
                c["meta_prototype"] = prefixed(c["meta_prototype"])
            prefix_patterns(c["patterns"])
            renamed[prefix + name] = c
        definition["contexts"] = renamed
        expand_definition(definition)
        for name in sorted(renamed, key=lambda n: n.encode()):
            self.add_context(name, copy_context(renamed[name]))
        return full

    def apply_with_prototype(self, n, L, h):
        if len(self.M) > 25000:
            raise Failure("Apparent recursion within a with_prototype action: 25000 context sanity limit hit")
        if n == "$top_level_main":
            n = "main"
        if external(n):
            n = self.load_referenced(n)
        if n.startswith(h + "::") or ("::" + h + "::") in n or ("#" + h + "::") in n:
            return n
        m = hashed_name(n, h)
        if n not in self.M:
            return n
        if m in self.M:
            return m
        copy = copy_context(self.M[n])
        self.add_context(m, copy)
        for p in copy["patterns"]:
            if p["branch_point"][0]:
                p["branch_point"] = (hashed_name(p["branch_point"][0], h),) + p["branch_point"][1:]
            if p["kind"] == "match" and p["action"] == 4 and p["targets"]:
                escape_context = {"file": "", "meta_scope": ABSENT, "meta_content_scope": p["embed_scope"],
                                  "meta_prototype": "", "meta_include_prototype": True, "clear_scopes": 0,
                                  "version": copy["version"], "extra_patterns": [], "patterns": [{
                                      "kind": "match", "source": "", "match": p["escape"], "scope": ABSENT,
                                      "captures": list(p["escape_captures"]), "action": 2, "targets": [],
                                      "with_prototype": [], "embed_scope": ABSENT, "escape": ABSENT,
                                      "escape_captures": [], "branch_point": ABSENT, "pop": 1,
                                      "include": ABSENT, "apply_prototype": False}]}
                lookahead = [{"kind": "match", "source": "", "match": ("(?=" + p["escape"][0] + ")",) + p["escape"][1:],
                              "scope": ABSENT, "captures": [], "action": 2, "targets": [], "with_prototype": [],
                              "embed_scope": ABSENT, "escape": ABSENT, "escape_captures": [], "branch_point": ABSENT,
                              "pop": 1, "include": ABSENT, "apply_prototype": False}]
                d = self.apply_with_prototype(p["targets"][0][0], lookahead, list_hash(lookahead))
                e = d + "::escape"
                if e not in self.M:
                    self.add_context(e, escape_context)
                p["action"] = 1
                p["targets"] = [(e, -1, -1), (d, -1, -1)]
                p["escape_captures"] = []
                p["embed_scope"] = ABSENT
                p["escape"] = ABSENT
        if copy["meta_prototype"]:
            copy["meta_prototype"] = self.apply_with_prototype(copy["meta_prototype"], L, h)
        for p in copy["patterns"]:
            if p["kind"] == "include":
                p["include"] = (self.apply_with_prototype(p["include"][0], L, h),) + p["include"][1:]
            else:
                for j, t in enumerate(p["targets"]):
                    p["targets"][j] = (self.apply_with_prototype(t[0], L, h),) + t[1:]
        copy["extra_patterns"] = copy["extra_patterns"] + [copy_pattern(x) for x in L]
        return m

    def convert(self, p):
        out = {"match": p["match"][0], "scope": p["scope"][0], "captures": [c[0] for c in p["captures"]],
               "action": p["action"], "targets": [t[0] for t in p["targets"]], "embed_scope": p["embed_scope"][0],
               "escape": p["escape"][0], "escape_captures": [c[0] for c in p["escape_captures"]],
               "branch_point": p["branch_point"][0], "pop": p["pop"]}
        if out["branch_point"] and out["branch_point"] not in self.branch_points:
            self.branch_points[out["branch_point"]] = len(self.branch_points)
        if p["action"] in (1, 3, 4) and not p["targets"]:
            raise Failure("at least one target is required", *p["match"][1:])
        if p["action"] == 4 and len(p["targets"]) > 1:
            raise Failure("only one target is allowed for embed", *p["targets"][1][1:])
        if p["action"] == 5 and len(p["targets"]) < 2:
            raise Failure("at least two targets are required for branch", *p["match"][1:])
        if p["action"] != 4:
            out["targets"] = [self.load_referenced(t) if external(t) else t for t in out["targets"]]
        if p["with_prototype"]:
            if p["action"] not in (1, 3):
                raise Failure("with_prototype is only valid in conjunction with push or set")
            out["targets"][-1] = self.apply_with_prototype(out["targets"][-1], p["with_prototype"],
                                                           list_hash(p["with_prototype"]))
        return out

    def resolve(self, patterns, out, depth):
        if depth >= 256:
            raise Failure("stack overflow, it's likely there's an include loop")
        for p in patterns:
            self.visited += 1
            if p["kind"] == "match":
                out.append(self.convert(p))
                continue
            t = p["include"][0]
            if external(t):
                t = self.load_referenced(t)
            key = "main" if t == "$top_level_main" else t
            c = self.M.get(key)
            if c is None:
                self.logs.append(f"no such context {t}")
                continue
            if p["apply_prototype"] and c["meta_include_prototype"] and c["meta_prototype"] and c["meta_prototype"] in self.M:
                self.resolve(self.M[c["meta_prototype"]]["patterns"], out, depth + 1)
            self.resolve(c["patterns"], out, depth + 1)

    def compile(self, definition):
        expand_definition(definition)
        for name in sorted(definition["contexts"], key=lambda n: n.encode()):
            self.add_context(name, definition["contexts"][name])
        resolved = {}
        i = 0
        while i < len(self.W):
            name, c = self.W[i]
            i += 1
            r = {"meta_scope": c["meta_scope"][0], "meta_content_scope": c["meta_content_scope"][0],
                 "clear": c["clear_scopes"], "version": c["version"], "patterns": []}
            self.resolve(c["extra_patterns"], r["patterns"], 0)
            if c["meta_include_prototype"] and c["meta_prototype"]:
                if c["meta_prototype"] not in self.M:
                    raise Failure("unknown prototype " + c["meta_prototype"])
                self.resolve(self.M[c["meta_prototype"]]["patterns"], r["patterns"], 0)
            self.resolve(c["patterns"], r["patterns"], 0)
            resolved[name] = r
        return resolved


def derived(name):
    hashed = False
    if "::" in name:
        p = name.index("::")
        hashed = p == name.index("#") + 33 if "#" in name else p == 32
    return "#anon_" in name or hashed or (name.startswith("Packages/") and "#" in name)


def link(resolved, branch_points):
    counts, roots = {}, []
    for name, c in resolved.items():
        if derived(name):
            counts.setdefault(name, 0)
        else:
            roots.append(name)
        for p in c["patterns"]:
            for t in p["targets"]:
                if derived(t):
                    counts[t] = counts.get(t, 0) + 1
    queue = [n for n, k in counts.items() if k == 0]
    while queue:
        name = queue.pop(0)
        if name not in resolved:
            continue
        for p in resolved[name]["patterns"]:
            for t in p["targets"]:
                if derived(t):
                    counts[t] -= 1
                    if counts[t] == 0:
                        queue.append(t)
    kept = roots + [n for n, k in counts.items() if k and n in resolved]
    kept.sort(key=lambda n: (n != "main", n.encode()))
    for name in kept:
        for p in resolved[name]["patterns"]:
            action = p["action"]
            embeds_file = action == 4 and len(p["targets"]) == 1 and external(p["targets"][0])
            if action in (1, 3, 4, 5) and not embeds_file:
                for t in p["targets"]:
                    if ("main" if t == "$top_level_main" else t) not in resolved:
                        raise Failure(MAIN + ": no such target " + t)
            if action in (5, 6) and p["branch_point"] not in branch_points:
                raise Failure(MAIN + ": no such branch_point " + p["branch_point"])
    return kept


def run_model(folder, paths):
    scopes = {FILES[p]: p for p in paths}
    state = Compile(folder, scopes)
    lines = []
    try:
        definition = read_definition(folder, MAIN)
        resolved = state.compile(definition)
    except Failure as f:
        return "".join(f"log {line}\n" for line in state.logs) + f"error {f.message}|{f.row},{f.column}\n"
    lines += [f"log {line}" for line in state.logs]
    for name in sorted(resolved, key=lambda n: n.encode()):
        c = resolved[name]
        lines.append(f"context {name}|meta={c['meta_scope']}|content={c['meta_content_scope']}|clear={c['clear']}|v={c['version']}")
        for p in c["patterns"]:
            lines.append(f" p {p['action']}|/{p['match']}/|scope={p['scope']}|caps={','.join(p['captures'])}|"
                         f"targets={','.join(p['targets'])}|embed_scope={p['embed_scope']}|escape=/{p['escape']}/|"
                         f"ecaps={','.join(p['escape_captures'])}|bp={p['branch_point']}:{state.branch_points.get(p['branch_point'], '?')}|pop={p['pop']}")
    try:
        kept = link(resolved, state.branch_points)
        lines.append("linked " + " ".join(kept))
    except Failure as f:
        lines.append(f"link error {f.message}")
    return "".join(line + "\n" for line in lines)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "generate":
        generate(int(sys.argv[2]), sys.argv[3])
    else:
        sys.exit(__doc__)
