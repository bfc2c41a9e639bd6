"""Independent oracles for the YAML reader's tests.

The reader types plain scalars by its own rule: exactly "null" is null,
exactly "true" or "false" a bool, a text that starts with "-" or a digit and
is wholly a number (digits, an optional fraction, an optional exponent) an
integer or a float; everything else, and every quoted or block scalar,
stays a string. Keys are never typed. Values are written as tagged JSON:
["n"], ["b", x], ["i", n], ["d", "text"], ["s", x], ["a", [...]],
["o", [[key, v], ...]] with keys in UTF-8 byte order, each optionally
followed by line and column.

Modes:
  suite DIR    stdin: our results on yaml-test-suite cases; prints mismatches
  generate SEED COUNT   prints generated documents as a JSON list
  compare      stdin: documents with our results; prints mismatches
"""
import json
import os
import random
import re
import sys

NUMBER = re.compile(r'-?([0-9]*)(\.([0-9]*))?([eE][+-]?[0-9]+)?\Z')
INT64 = (-(1 << 63), (1 << 63) - 1)


def typed(text):
    if text == 'null':
        return ['n']
    if text in ('true', 'false'):
        return ['b', text == 'true']
    if text and (text[0] == '-' or '0' <= text[0] <= '9'):
        m = NUMBER.match(text)
        if m and ((m.group(1) or '') + (m.group(3) or '')):
            if m.group(2) is None and m.group(4) is None:
                return ['i', max(INT64[0], min(INT64[1], int(text)))]
            return ['d', float(text)]
    return ['s', text]


class error_result(Exception):
    pass


def same(ours, expected, positions):
    """Compares tagged values; doubles by value."""
    if ours[0] != expected[0]:
        return False
    kind = ours[0]
    if positions and ours[-2:] != expected[-2:]:
        return False
    if kind == 'd':
        return float(ours[1]) == float(expected[1])
    if kind == 'a':
        return len(ours[1]) == len(expected[1]) and all(
            same(a, b, positions) for a, b in zip(ours[1], expected[1]))
    if kind == 'o':
        return len(ours[1]) == len(expected[1]) and all(
            a[0] == b[0] and same(a[1], b[1], positions) for a, b in zip(ours[1], expected[1]))
    if kind in ('n',):
        return True
    return ours[1] == expected[1]


def object_of(pairs):
    """Members in byte order; a key given twice is our reader's error."""
    keys = [k for k, _ in pairs]
    if len(set(keys)) != len(keys):
        raise error_result('duplicate keys')
    return sorted(pairs, key=lambda kv: kv[0].encode('utf-8'))


# ---- yaml-test-suite event streams ----

def unescape(text):
    out, i = [], 0
    table = {'n': '\n', 't': '\t', 'b': '\b', 'r': '\r', '0': '\0', '\\': '\\'}
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text) and text[i + 1] in table:
            out.append(table[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return ''.join(out)


def expected_from_events(lines, pairs_are_implicit):
    """The value our reader must give for an event stream, or raises
    error_result with the message our reader must give. An event stream
    does not tell "[a: b]" from "[{a: b}]"; the caller says which it is
    (a case whose text has no "{" has only implicit pairs)."""
    root = ['n']
    stack = []  # [kind, items, anchor, flow, pending key]
    anchors = {}

    def add(node, anchor=None):
        nonlocal root
        if anchor:
            anchors[anchor] = node
        if not stack:
            root = node
            return
        top = stack[-1]
        if top[0] == 'a':
            top[1].append(node)
        elif top[4] is None:
            if node[0] in ('a', 'o'):
                raise error_result('containers cannot be used as keys')
            if node[0] != 's':
                raise error_result('keys must be strings')
            top[4] = node[1]
        else:
            top[1].append((top[4], node))
            top[4] = None

    for line in lines:
        if not line:
            continue
        head, _, rest = line.partition(' ')
        if head in ('+MAP', '+SEQ'):
            anchor = None
            for word in rest.split(' '):
                if word.startswith('&'):
                    anchor = word[1:]
            if stack and stack[-1][0] == 'o' and stack[-1][4] is None:
                raise error_result('containers cannot be used as keys')
            if len(stack) >= 512:
                raise error_result('nesting deeper than 512 levels')
            flow = rest.startswith(('{}', '[]'))
            typed_key = head == '+MAP' and flow and pairs_are_implicit and bool(stack) and stack[-1][0] == 'a' \
                and stack[-1][3]
            stack.append(['a' if head == '+SEQ' else 'o', [], anchor, flow, None, typed_key])
        elif head in ('-MAP', '-SEQ'):
            kind, items, anchor = stack.pop()[:3]
            node = ['a', items] if kind == 'a' else ['o', object_of(items)]
            add(node, anchor)
        elif head == '=VAL':
            anchor = None
            while rest[:1] in ('&', '<'):
                word, _, rest = rest.partition(' ')
                if word.startswith('&'):
                    anchor = word[1:]
            style, text = rest[0], unescape(rest[1:])
            key = bool(stack) and stack[-1][0] == 'o' and stack[-1][4] is None
            if style == ':' and (not key or (stack[-1][5] and not stack[-1][1])):
                node = ['n'] if text == '' else typed(text)
            else:
                node = ['s', text]
            add(node, anchor)
        elif head == '=ALI':
            name = rest[1:]
            if any(frame[2] == name for frame in stack):
                raise error_result('alias %s refers to a node that holds it' % name)
            if name not in anchors:
                raise error_result('unknown anchor ' + name)
            add(anchors[name])
    return root


def suite(directory):
    ours = json.load(sys.stdin)
    for case in ours:
        folder = os.path.join(directory, case['name'])
        if os.path.exists(os.path.join(folder, 'error')):
            if case['ok']:
                print('%s: an error case was accepted' % case['name'])
            elif case['row'] < 0 or case['column'] < 0:
                print('%s: error without a line and column: %s' % (case['name'], case['message']))
            continue
        with open(os.path.join(folder, 'test.event'), encoding='utf-8') as f:
            lines = f.read().split('\n')
        with open(os.path.join(folder, 'in.yaml'), 'rb') as f:
            implicit = b'{' not in f.read()
        try:
            expected, message = expected_from_events(lines, implicit), None
        except error_result as e:
            expected, message = None, str(e)
        if message is not None:
            if case['ok'] or case['message'] != message:
                print('%s: expected the error %r, got %s' % (case['name'], message,
                      case.get('message') if not case['ok'] else json.dumps(case['value'])))
        elif not case['ok']:
            print('%s: refused (%s)' % (case['name'], case['message']))
        elif not same(case['value'], expected, False):
            print('%s: got %s, expected %s' % (case['name'], json.dumps(case['value']), json.dumps(expected)))


# ---- generated documents against PyYAML ----

WORDS = ['alpha', 'beta', 'x', 'long words here', 'é', 'naïve café', '12', '-3', '1.5', '0x1F', '12:30',
         'yes', 'Null', '~', 'true', 'false', 'null', '-', '1e5', '-.5', '007', '1.', 'a#b', 'k-v']


def scalar_text(rng, word, in_flow):
    """A scalar written in a random style that PyYAML and YAML 1.2 both
    read back as `word`."""
    choices = ['single', 'double']
    plain_ok = re.match(r'[A-Za-z0-9é~.-][A-Za-z0-9 é.:~ï#-]*\Z', word) and not word.endswith((' ', ':')) \
        and ': ' not in word and ' #' not in word and word != '-' and not (in_flow and ':' in word)
    if plain_ok:
        choices += ['plain'] * 3
    style = rng.choice(choices)
    if style == 'plain':
        return word
    if style == 'single':
        return "'" + word.replace("'", "''") + "'"
    return '"' + word.replace('\\', '\\\\').replace('"', '\\"') + '"'


class generator:
    def __init__(self, rng):
        self.rng = rng
        self.anchors = []

    def decorate(self):
        out = ''
        if self.rng.random() < 0.1:
            out += '!!str ' if self.rng.random() < 0.5 else '!local '
        if self.rng.random() < 0.15:
            name = 'n%d' % len(self.anchors)
            self.anchors.append(name)
            out += '&' + name + ' '
            return out, name
        return out, None

    def flow(self, depth):
        r = self.rng.random()
        if depth > 2 or r < 0.5:
            if self.anchors and self.rng.random() < 0.1:
                return '*' + self.rng.choice(self.anchors)
            deco, _ = self.decorate()
            return deco + scalar_text(self.rng, self.rng.choice(WORDS), True)
        if r < 0.75:
            items = [self.flow(depth + 1) for _ in range(self.rng.randint(0, 3))]
            return '[' + ', '.join(items) + ']'
        keys = self.rng.sample(['a', 'b', 'c', 'key', 'é'], self.rng.randint(0, 3))
        return '{' + ', '.join('%s: %s' % (k, self.flow(depth + 1)) for k in keys) + '}'

    def block(self, depth, indent):
        """Lines of a block node at `indent`, as (first line tail, more lines)."""
        r = self.rng.random()
        pad = ' ' * indent
        if depth > 3 or r < 0.3:
            if self.rng.random() < 0.25:
                # A block scalar: its indicator ends the line, its text
                # follows indented.
                deco, _ = self.decorate()
                indicator = self.rng.choice(['|', '|-', '|+', '>', '>-'])
                text_pad = pad or ' '
                return ' ' + deco + indicator, [text_pad + self.rng.choice(WORDS), text_pad + 'second line']
            return ' ' + self.flow(depth), []
        if r < 0.6:
            lines = []
            for _ in range(self.rng.randint(1, 3)):
                head, more = self.block(depth + 1, indent + 2)
                lines.append(pad + '-' + head)
                lines += more
                if self.rng.random() < 0.2:
                    lines.append(pad + '# a comment')
            return '', lines
        lines = []
        for key in self.rng.sample(['name', 'scope', 'b', 'contexts', 'x y', 'é'], self.rng.randint(1, 3)):
            head, more = self.block(depth + 1, indent + 2)
            comment = '  # note' if self.rng.random() < 0.2 else ''
            lines.append(pad + key + ':' + head + comment)
            lines += more
        return '', lines

    def document(self):
        docs = []
        for _ in range(self.rng.randint(1, 2)):
            self.anchors = []
            head, more = self.block(0, 0)
            # A top-level scalar stands on the "---" line: libfyaml refuses a
            # block scalar's header with properties on a line of its own there.
            start = '--- ' + head.strip() if head.strip() else '---'
            docs.append('\n'.join([start] + more) + '\n')
        return '%YAML 1.1\n' + ''.join(docs)


def composed(node, positions):
    import yaml
    where = [node.start_mark.line, node.start_mark.column] if positions else []
    if isinstance(node, yaml.ScalarNode):
        if node.style is None:
            base = ['n'] if node.value == '' else typed(node.value)
        else:
            base = ['s', node.value]
        return base + where
    if isinstance(node, yaml.SequenceNode):
        return ['a', [composed(n, positions) for n in node.value]] + where
    pairs = []
    for k, v in node.value:
        if not isinstance(k, yaml.ScalarNode):
            raise error_result('containers cannot be used as keys')
        pairs.append((k.value, composed(v, positions)))
    return ['o', object_of(pairs)] + where


def pyyaml_value(text, positions):
    import yaml
    root = ['n'] + ([-1, -1] if positions else [])
    for node in yaml.compose_all(text, Loader=yaml.BaseLoader):
        root = composed(node, positions) if node is not None else root
    return root


def generate(seed, count):
    rng = random.Random(seed)
    print(json.dumps([generator(rng).document() for _ in range(count)]))


def compare():
    for case in json.load(sys.stdin):
        try:
            expected = pyyaml_value(case['text'], True)
        except error_result as e:
            if case['ok'] or case['message'] != str(e):
                print('%r: expected the error %s' % (case['text'], e))
            continue
        if not case['ok']:
            print('%r: refused (%s)' % (case['text'], case['message']))
        elif not same(case['value'], expected, True):
            print('%r:\n  got      %s\n  expected %s' % (case['text'], json.dumps(case['value']),
                                                     json.dumps(expected)))


if __name__ == '__main__':
    mode = sys.argv[1]
    if mode == 'suite':
        suite(sys.argv[2])
    elif mode == 'generate':
        generate(int(sys.argv[2]), int(sys.argv[3]))
    elif mode == 'compare':
        compare()
