"""Rewrites a TextMate grammar (a dictionary read from JSON or a property
list) into the rules the .tmLanguage converter takes, recording each change
as a line "path: what changed":
  - nested repositories move to the top, each entry under a name of its own,
    with the includes that reach it renamed;
  - a capture keeps only its "name" ("patterns", "comment" and the rest are
    dropped), and a capture without a name, under a group name (which the
    converter would read as group 0) or past group 256 (the most the
    converter numbers) is dropped;
  - a begin/while rule becomes a begin/end rule that ends at the first line
    start where the while pattern does not match (unless while rules are
    kept, for a tokenizer that reads them);
  - format-string parts of scope names ("${2:+.$2}", "${1/(#)/.../}") are
    dropped with the dot that joins them;
  - "applyEndPatternLast" written as a boolean becomes 1 or 0;
  - a rule of no known kind (no match, include, begin or patterns) is
    dropped;
  - given the scopes that are there (scope to its repository's names), an
    include of another scope, or of a repository entry, that is not there is
    dropped."""

MAX_CAPTURE_GROUP = 256
CAPTURE_KEYS = ("captures", "beginCaptures", "endCaptures", "whileCaptures")
NAME_KEYS = ("name", "contentName")


def without_formats(name):
    """The scope name without its "${...}" parts (which may nest)."""
    out = ""
    depth = 0
    i = 0
    while i < len(name):
        if name.startswith("${", i):
            depth += 1
            i += 2
            continue
        if depth and name[i] == "{":
            depth += 1
        elif depth and name[i] == "}":
            depth -= 1
        elif not depth:
            out += name[i]
        i += 1
    atoms = [" ".join(a for a in scope.split(".") if a) for scope in out.split(" ")]
    return " ".join(".".join(scope.split(" ")) for scope in atoms if scope)


def clean_name(name, where, changes):
    if not isinstance(name, str) or "${" not in name:
        return name
    cleaned = without_formats(name)
    changes.append("%s: format parts dropped from %s" % (where, name))
    return cleaned
RULE_KINDS = ("match", "include", "begin", "patterns")


def while_as_end(rule, path, changes):
    out = {k: v for k, v in rule.items() if k not in ("while", "whileCaptures")}
    out["end"] = "^(?!%s)" % rule["while"]
    changes.append("%s: while rule rewritten to end where the while pattern stops matching" % path)
    return out


def clean_captures(value, where, changes):
    groups = {}
    for group, capture in value.items():
        if not isinstance(capture, dict) or "name" not in capture:
            changes.append("%s/%s: capture without a name dropped" % (where, group))
            continue
        if not group.strip().isdigit():
            changes.append("%s/%s: capture of a named group dropped" % (where, group))
            continue
        if int(group) > MAX_CAPTURE_GROUP:
            changes.append("%s/%s: capture past group %d dropped" % (where, group, MAX_CAPTURE_GROUP))
            continue
        if len(capture) > 1:
            changes.append("%s/%s: dropped %s" % (where, group, ", ".join(sorted(k for k in capture if k != "name"))))
        groups[group] = {"name": clean_name(capture["name"], "%s/%s/name" % (where, group), changes)}
    return groups


def missing_include(include, scopes):
    """Whether an include names another scope, or an entry of one, that is
    not there; None for scopes means every scope is there."""
    if scopes is None or not isinstance(include, str) or include.startswith(("#", "$")):
        return False
    scope, _, entry = include.partition("#")
    return scope not in scopes or (entry != "" and entry not in scopes[scope])


def clean_rule(rule, path, changes, scopes=None, keep_while=False):
    """The rule as the converter takes it, or None when it is dropped."""
    if not isinstance(rule, dict):
        return rule
    if not any(kind in rule for kind in RULE_KINDS):
        changes.append("%s: rule without match, include, begin or patterns dropped" % path)
        return None
    if "include" in rule and missing_include(rule["include"], scopes):
        changes.append("%s: include of %s dropped: not shipped" % (path, rule["include"]))
        return None
    if "begin" in rule and "while" in rule and "end" not in rule and not keep_while:
        rule = while_as_end(rule, path, changes)
    out = {}
    for key, value in rule.items():
        where = path + "/" + key
        if key in CAPTURE_KEYS and isinstance(value, dict):
            if key == "whileCaptures" and not keep_while:
                continue
            out[key] = clean_captures(value, where, changes)
        elif key == "applyEndPatternLast" and isinstance(value, bool):
            out[key] = 1 if value else 0
            changes.append("%s: boolean written as %d" % (where, out[key]))
        elif key in NAME_KEYS:
            out[key] = clean_name(value, where, changes)
        elif key == "patterns" and isinstance(value, list):
            out[key] = clean_list(value, where, changes, scopes, keep_while)
        else:
            out[key] = value
    return out


def clean_list(rules, path, changes, scopes=None, keep_while=False):
    kept = [clean_rule(rule, "%s/%d" % (path, i), changes, scopes, keep_while) for i, rule in enumerate(rules)]
    return [rule for rule in kept if rule is not None]


def rename_includes(node, names):
    if isinstance(node, list):
        for item in node:
            rename_includes(item, names)
    elif isinstance(node, dict):
        include = node.get("include")
        if isinstance(include, str) and include.startswith("#") and include[1:] in names:
            node["include"] = "#" + names[include[1:]]
        for key, value in node.items():
            if key != "repository":
                rename_includes(value, names)


def hoist_repositories(grammar, changes):
    top = grammar.setdefault("repository", {})

    def walk(node, path):
        if isinstance(node, list):
            for i, item in enumerate(node):
                walk(item, "%s/%d" % (path, i))
            return
        if not isinstance(node, dict):
            return
        nested = node.pop("repository", None) if path else None
        if isinstance(nested, dict):
            names = {}
            for name in nested:
                names[name] = name if name not in top else path.strip("/").replace("/", ".") + "." + name
            rename_includes(node, names)
            for name, rule in nested.items():
                rename_includes(rule, names)
                top[names[name]] = rule
                changes.append("%s/repository/%s: moved to the top as %s" % (path, name, names[name]))
                walk(rule, "/repository/" + names[name])
        for key, value in list(node.items()):
            if key != "repository":
                walk(value, path + "/" + key)

    for name, rule in list(top.items()):
        walk(rule, "/repository/" + name)


def normalise(grammar, changes, scopes=None, keep_while=False):
    """The grammar the converter takes; each change is appended to `changes`.
    `scopes`, when given, maps each scope that is there to its repository's
    names; `keep_while` leaves begin/while rules (and their captures) as
    they are."""
    hoist_repositories(grammar, changes)
    out = dict(grammar)
    if isinstance(grammar.get("patterns"), list):
        out["patterns"] = clean_list(grammar["patterns"], "/patterns", changes, scopes, keep_while)
    repository = {}
    for name, rule in grammar.get("repository", {}).items():
        cleaned = clean_rule(rule, "/repository/" + name, changes, scopes, keep_while)
        if cleaned is not None:
            repository[name] = cleaned
    out["repository"] = repository
    return out
