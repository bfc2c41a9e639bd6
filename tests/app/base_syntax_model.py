"""A model of how a syntax file is read with its base syntaxes, written from
the file format's rules rather than from the reader: extends chains loaded
level by level, versions, variables, merged contexts (replace, prepend,
append) with "__source__" tags, inline contexts named "#anon_<ctx>_<n>",
the prototype marker and defining files, then each context's entries read
into pattern records.

Modes:
  generate SEED COUNT ROOT   writes COUNT random packages of small syntax
                             files under ROOT/Packages, prints the main paths
  check ROOT                 stdin: our reads of those paths (JSON list);
                             prints every difference from the model
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tandril', 'text', 'lexer'))
from yaml_oracle import typed  # noqa: E402  the reader's scalar typing


class refused(Exception):
    def __init__(self, message, file):
        super().__init__(message)
        self.message, self.file = message, file


def order(d):
    return sorted(d, key=lambda k: k.encode('utf-8'))


# ---- values as the reader sees them ----

def to_value(node):
    import yaml
    if isinstance(node, yaml.ScalarNode):
        if node.style is None:
            t = typed(node.value) if node.value != '' else ['n']
            return None if t[0] == 'n' else t[1]
        return node.value
    if isinstance(node, yaml.SequenceNode):
        return [to_value(n) for n in node.value]
    return {k.value: to_value(v) for k, v in node.value}


def parse(root, path):
    import yaml
    with open(os.path.join(root, path), encoding='utf-8') as f:
        node = yaml.compose(f.read(), Loader=yaml.BaseLoader)
    v = to_value(node)
    if not isinstance(v, dict):
        raise refused('top level value must be a map', path)
    return v


def is_str(v):
    return isinstance(v, str)


def is_bool(v):
    return isinstance(v, bool)


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def text(v):
    """A text as stored: empty is absent."""
    return v if v else None


def read_list(v):
    out = []
    for e in v:
        if not is_str(e):
            out.append(None)
            break
        out.append(text(e))
    return out


def read_extends(m):
    v = m.get('extends')
    if is_str(v):
        return [text(v)]
    if isinstance(v, list):
        return read_list(v)
    return []


def version_of(m):
    v = m.get('version', 1)
    return int(v) if is_number(v) else 1


def normalised(path):
    parts = path.split('/')
    return bool(path) and all(p not in ('', '.', '..') for p in parts) and '\\' not in path and '\0' not in path


# ---- the chain and its contexts ----

def load_chain(root, main, extends, roots, files):
    followed = []
    level = extends
    while level:
        for t in level:
            if t in followed:
                raise refused('syntax extends %s recursively' % (t or ''), '')
            followed.append(t)
        declaring = files[-1]
        first = len(files)
        roots.extend([None] * len(level))
        files.extend([None] * len(level))
        following = []
        for i in reversed(range(len(level))):
            t = level[i] or ''
            if not t.endswith('.corvane-syntax'):
                raise refused('extends must be a path to a .corvane-syntax file', declaring)
            if '/' in t and not t.startswith('Packages/'):
                raise refused('extends must begin with "Packages/", or be a filename only', declaring)
            base = t if '/' in t else declaring.rsplit('/', 1)[0] + '/' + t
            if not normalised(base) or not os.path.isfile(os.path.join(root, base)):
                raise refused('unable to read base syntax "%s"' % base, declaring)
            r = parse(root, base)
            ext = read_extends(r)
            if i == len(level) - 1:
                following = ext
            elif ext != following:
                raise refused('all base syntaxes must have the same extends value', declaring)
            roots[first + i], files[first + i] = r, base
        level = following


def contexts_of(m, path):
    if 'contexts' not in m:
        return None
    c = m['contexts']
    if not isinstance(c, dict):
        raise refused('contexts must be a map', path)
    for name in order(c):
        for ch in ':#$':
            if ch in name:
                raise refused('context names may not include "%s"' % ch, path)
    return c


def is_pattern(e):
    return isinstance(e, dict) and ('include' in e or 'match' in e)


def tag(path, lst):
    for e in lst:
        if is_pattern(e):
            e['__source__'] = path


def merge_chain(roots, files):
    last = len(files) - 1
    merged = contexts_of(roots[last], files[last])
    defining = {}
    default = last
    if merged is not None and last > 0:
        for name in order(merged):
            if not isinstance(merged[name], list):
                raise refused('patterns must be a vector', '')
            tag(files[last], merged[name])
    for i in range(last - 1, -1, -1):
        own = contexts_of(roots[i], files[i])
        if own is None:
            continue
        if merged is None:
            merged = roots[last]['contexts'] = {}
            default = i
        for name in order(own):
            derived = own[name]
            if not isinstance(derived, list):
                raise refused('patterns must be a vector', '')
            if name not in merged:
                tag(files[i], derived)
                merged[name] = json.loads(json.dumps(derived))
                defining[name] = i
                continue
            mode, p, m = 'replace', [], []
            for e in derived:
                if is_pattern(e):
                    e['__source__'] = files[i]
                    p.append(e)
                elif isinstance(e, dict) and is_bool(e.get('meta_append')):
                    mode = 'append' if e['meta_append'] else mode
                elif isinstance(e, dict) and is_bool(e.get('meta_prepend')):
                    mode = 'prepend' if e['meta_prepend'] else mode
                else:
                    m.append(e)
            base = merged[name]
            if mode == 'replace':
                merged[name] = json.loads(json.dumps(derived))
            elif mode == 'prepend':
                merged[name] = json.loads(json.dumps(m + p)) + base
            else:
                merged[name] = base + json.loads(json.dumps(derived))
    if merged is None:
        raise refused('missing required key contexts', files[0])
    if last > 0:
        roots[0]['contexts'] = merged
    if 'main' not in merged:
        raise refused('missing main context', files[0])
    return merged, defining, default


def name_list(ctx, anonymous, lst, counter):
    if not isinstance(lst, list):
        raise refused('patterns must be a vector', '')
    for e in lst:
        if not isinstance(e, dict):
            continue
        for key in ('push', 'set', 'branch'):
            if key in e:
                e[key] = name_value(ctx, anonymous, e[key], counter)
        if 'with_prototype' in e:
            name_list(ctx, anonymous, e['with_prototype'], counter)


def name_value(ctx, anonymous, v, counter):
    if not isinstance(v, list) or not v:
        return v
    if isinstance(v[0], dict):
        name = '#anon_%s_%d' % (ctx, counter[0])
        counter[0] += 1
        copy = json.loads(json.dumps(v))
        anonymous[name] = copy
        name_list(ctx, anonymous, copy, counter)
        return name
    if isinstance(v[0], list):
        return [name_value(ctx, anonymous, e, counter) if isinstance(e, list) else e for e in v]
    return v


def mark_prototype(merged):
    if 'prototype' not in merged:
        return
    closure = {'prototype'}
    todo = [merged['prototype']]
    while todo:
        lst = todo.pop()
        if not isinstance(lst, list):
            continue
        for e in lst:
            if not isinstance(e, dict):
                continue
            targets = []
            if 'match' in e:
                for key in ('push', 'set', 'branch'):
                    if key in e:
                        v = e[key]
                        if is_str(v):
                            targets = [v]
                        elif isinstance(v, list):
                            for t in v:
                                if not is_str(t):
                                    break
                                targets.append(t)
                        break
            elif is_str(e.get('include')):
                targets = [e['include']]
            for t in targets:
                if t in merged and t not in closure:
                    closure.add(t)
                    todo.append(merged[t])
    for name in order(merged):
        lst = merged[name]
        if name in closure or not isinstance(lst, list):
            continue
        flag, marked = True, False
        for e in lst:
            if isinstance(e, dict) and is_bool(e.get('meta_include_prototype')):
                flag = e['meta_include_prototype']
            elif isinstance(e, dict) and is_str(e.get('meta_prototype')):
                marked = True
        if flag and not marked:
            lst.insert(0, {'meta_prototype': 'prototype'})


# ---- reading the entries ----

def count(v):
    return int(v) if is_number(v) else None


def new_pattern(source):
    return {'kind': 0, 'source': source, 'match': None, 'scope': None, 'captures': [], 'action': 0,
            'targets': [], 'with_prototype': [], 'embed_scope': None, 'escape': None, 'escape_captures': [],
            'branch_point': None, 'pop': 0, 'include': None, 'apply_prototype': False}


def read_pop(e, p, file):
    v = e.get('pop')
    if is_bool(v):
        if v:
            p['pop'] = 1
    elif count(v) is not None:
        if count(v) < 1:
            raise refused('pop must be true or an integer >= 1', file)
        p['pop'] = count(v)


def read_entries(default_source, entries, ctx, branch_points):
    patterns = []
    for e in entries:
        p = new_pattern(default_source)
        if isinstance(e, dict) and is_str(e.get('__source__')):
            p['source'] = text(e['__source__'])
        file = p['source'] or ''
        e = e if isinstance(e, dict) else {}
        for key, want in (('meta-scope', 'meta_scope'), ('meta-content-scope', 'meta_content_scope'),
                          ('meta-include-prototype', 'meta_include_prototype'),
                          ('with-prototype', 'with_prototype')):
            if key in e:
                raise refused('expected %s, not %s' % (want, key), file)
        if ctx is not None:
            if is_str(e.get('meta_scope')):
                ctx['meta_scope'] = text(e['meta_scope'])
                continue
            if is_str(e.get('meta_content_scope')):
                ctx['meta_content_scope'] = text(e['meta_content_scope'])
                continue
            if is_bool(e.get('meta_include_prototype')):
                ctx['meta_include_prototype'] = e['meta_include_prototype']
                continue
            if is_str(e.get('meta_prototype')):
                ctx['meta_prototype'] = text(e['meta_prototype'])
                continue
            done = False
            for key, mode, other in (('meta_prepend', 1, 2), ('meta_append', 2, 1)):
                if key in e:
                    if e[key] is True:
                        if ctx['meta_mode'] == other:
                            raise refused('meta_prepend and meta_append are exclusive options', file)
                        ctx['meta_mode'] = mode
                    done = True
                    break
            if done:
                continue
            if 'clear_scopes' in e:
                v = e['clear_scopes']
                if is_bool(v):
                    ctx['clear_scopes'] = -1 if v else 0
                elif count(v) is not None:
                    if count(v) < 1:
                        raise refused('clear_scopes must be greater than or equal to 1', file)
                    ctx['clear_scopes'] = count(v)
                else:
                    raise refused('clear_scopes must be a boolean or an integer', file)
                continue
        if 'match' in e and 'include' in e:
            raise refused('must specify match or include, not both', file)
        if 'match' not in e and 'include' not in e:
            raise refused('expected match or include', file)
        if 'include' in e:
            if not is_str(e['include']):
                raise refused('include must be a string', file)
            p['kind'], p['include'] = 1, text(e['include'])
            if is_bool(e.get('apply_prototype')):
                p['apply_prototype'] = e['apply_prototype']
            patterns.append(p)
            continue
        if not is_str(e['match']):
            raise refused('invalid type for match', file)
        p['match'] = text(e['match'])
        deciding = None
        if 'branch' in e:
            deciding, p['action'] = e['branch'], 5
            read_pop(e, p, file)
            if not is_str(e.get('branch_point')):
                raise refused('must specify branch_point with branch', file)
            p['branch_point'] = text(e['branch_point'])
            if p['branch_point'] in branch_points:
                raise refused('duplicate branch_point ' + e['branch_point'], file)
            branch_points.add(p['branch_point'])
        elif is_str(e.get('fail')):
            p['branch_point'], p['action'] = text(e['fail']), 6
            if is_str(e.get('scope')):
                raise refused('may not specify scope with fail', file)
            if 'captures' in e:
                raise refused('may not specify captures with fail', file)
        elif 'embed' in e:
            deciding, p['action'] = e['embed'], 4
            read_pop(e, p, file)
            if is_str(e.get('embed_scope')):
                p['embed_scope'] = text(e['embed_scope'])
            if not is_str(e.get('escape')):
                raise refused('must specify escape with embed', file)
            p['escape'] = text(e['escape'])
        elif 'push' in e:
            deciding, p['action'] = e['push'], 1
            read_pop(e, p, file)
        elif 'set' in e:
            deciding, p['action'] = e['set'], 3
            read_pop(e, p, file)
            p['pop'] = p['pop'] or 1
        elif 'pop' in e:
            v = e['pop']
            if is_bool(v):
                if v:
                    p['action'], p['pop'] = 2, 1
            elif count(v) is not None:
                if count(v) < 1:
                    raise refused('pop must be true or an integer >= 1', file)
                p['action'], p['pop'] = 2, count(v)
        if deciding is not None:
            if is_str(deciding):
                p['targets'] = [text(deciding)]
            elif isinstance(deciding, list) and all(is_str(t) for t in deciding):
                p['targets'] = [text(t) for t in deciding]
            else:
                raise refused('unexpected action type, expected string or a list of strings', file)
        if is_str(e.get('scope')):
            p['scope'] = text(e['scope'])
        if isinstance(e.get('with_prototype'), list):
            p['with_prototype'] = read_entries(default_source, e['with_prototype'], None, branch_points)
        patterns.append(p)
    return patterns


def model(root, main):
    if not os.path.isfile(os.path.join(root, main)):
        raise refused('Unable to read ' + main, '')
    m = parse(root, main)
    d = {'ok': True}
    for key in ('name', 'symbol_name', 'first_line_match', 'scope'):
        d[key] = text(m[key]) if is_str(m.get(key)) else None
    for key in ('file_extensions', 'hidden_file_extensions'):
        d[key] = read_list(m[key]) if isinstance(m.get(key), list) else []
    d['extends'] = read_extends(m)
    d['hidden'] = m['hidden'] if is_bool(m.get('hidden')) else False
    version = version_of(m)
    if version not in (1, 2):
        raise refused('version must be 1 or 2', main)
    d['version'] = version
    roots, files = [m], [main]
    load_chain(root, main, d['extends'], roots, files)
    for i in range(len(roots)):
        if version_of(roots[i]) != version:
            raise refused('syntax inheritance does not allow for mixed versions', files[i])
    variables = {}
    for i in range(len(roots) - 1, -1, -1):
        if 'variables' not in roots[i]:
            continue
        v = roots[i]['variables']
        if not isinstance(v, dict):
            raise refused('variables must be a map', files[i])
        for name in order(v):
            if not is_str(v[name]):
                raise refused('variable values must be strings', files[i])
            variables[name] = text(v[name])
    d['variables'] = variables
    if not is_str(m.get('scope')):
        raise refused('missing required key scope', main)
    merged, defining, default = merge_chain(roots, files)
    anonymous = {}
    for name in order(merged):
        name_list(name, anonymous, merged[name], [0])
    merged.update(anonymous)
    mark_prototype(merged)
    contexts = {}
    branch_points = set()
    for name in order(merged):
        lst = merged[name]
        if not isinstance(lst, list):
            raise refused('patterns must be a vector', '')
        ctx = {'file': files[defining.get(name, default)], 'meta_scope': None, 'meta_content_scope': None,
               'meta_prototype': None, 'meta_include_prototype': True, 'meta_mode': 0, 'clear_scopes': 0,
               'version': version}
        ctx['patterns'] = read_entries(main, lst, ctx, branch_points)
        contexts[name] = ctx
    d['contexts'] = contexts
    return d


# ---- random chains ----

NAMES = ['main', 'prototype', 'a', 'b', 'c']


class chain_writer:
    def __init__(self, rng, folder):
        self.rng, self.folder = rng, folder
        self.serial = 0

    def word(self, prefix):
        self.serial += 1
        return '%s%d' % (prefix, self.serial)

    def target(self, depth):
        if depth < 2 and self.rng.random() < 0.3:
            return [self.entry(depth + 1, True) for _ in range(self.rng.randint(1, 2))]
        if self.rng.random() < 0.2:
            return [self.rng.choice(NAMES) for _ in range(2)]
        return self.rng.choice(NAMES)

    def entry(self, depth, in_inline=False):
        r = self.rng.random()
        if r < 0.25:
            return {'match': self.word('m')}
        if r < 0.45:
            return {'match': self.word('m'), self.rng.choice(['push', 'set']): self.target(depth)}
        if r < 0.5:
            return {'match': self.word('m'), 'branch': [self.rng.choice(NAMES), self.rng.choice(NAMES)],
                    'branch_point': self.word('bp')}
        if r < 0.55:
            return {'match': self.word('m'), 'embed': self.rng.choice(NAMES), 'escape': 'e'}
        if r < 0.6:
            return {'match': self.word('m'), 'push': self.rng.choice(NAMES),
                    'with_prototype': [{'match': self.word('w'), 'set': self.target(depth)}]}
        if r < 0.7:
            return {'include': self.rng.choice(NAMES)}
        if in_inline:
            return {'match': self.word('m'), 'pop': True}
        return self.rng.choice([
            {'meta_scope': self.word('s')},
            {'meta_prepend': self.rng.random() < 0.7},
            {'meta_append': self.rng.random() < 0.7},
            {'meta_include_prototype': self.rng.random() < 0.3},
            {'meta_prototype': 'p'},
            {'clear_scopes': self.rng.choice([True, 2])},
        ])

    def contexts(self):
        names = self.rng.sample(NAMES, self.rng.randint(1, 4))
        if self.rng.random() < 0.6 and 'main' not in names:
            names.append('main')
        return {n: [self.entry(0) for _ in range(self.rng.randint(0, 3))] for n in names}

    def syntax(self, extends, version):
        s = {'scope': 'source.' + self.word('x')}
        if version != 1 or self.rng.random() < 0.3:
            s['version'] = version
        if extends:
            s['extends'] = extends[0] if len(extends) == 1 and self.rng.random() < 0.5 else extends
        if self.rng.random() < 0.6:
            s['variables'] = {self.rng.choice(['v', 'w', 'z']): self.word('val') for _ in range(2)}
        if self.rng.random() < 0.9:
            s['contexts'] = self.contexts()
        return s

    def package(self):
        """A main file over up to three levels of bases; returns its path."""
        version = self.rng.choice([1, 2])
        levels = self.rng.randint(0, 3)
        below = []  # the extends value of the level being written
        names = []
        for level in range(levels, 0, -1):
            count = self.rng.randint(1, 2)
            level_names = []
            for k in range(count):
                name = 'base%d_%d.corvane-syntax' % (level, k)
                v = version if self.rng.random() < 0.95 else 3 - version
                self.write(name, self.syntax(below, v))
                level_names.append(name)
            if self.rng.random() < 0.5:
                level_names = ['Packages/%s/%s' % (os.path.basename(self.folder), n) for n in level_names]
            if self.rng.random() < 0.05:
                level_names.append('main.corvane-syntax')  # a cycle
            below = level_names
            names = level_names
        self.write('main.corvane-syntax', self.syntax(names, version))
        return 'Packages/%s/main.corvane-syntax' % os.path.basename(self.folder)

    def write(self, name, content):
        with open(os.path.join(self.folder, name), 'w', encoding='utf-8') as f:
            f.write('%YAML 1.2\n---\n' + json.dumps(content, indent=1) + '\n')


def generate(seed, count, root):
    rng = random.Random(seed)
    mains = []
    for k in range(count):
        folder = os.path.join(root, 'Packages', 'Case%d' % k)
        os.makedirs(folder, exist_ok=True)
        mains.append(chain_writer(rng, folder).package())
    print(json.dumps(mains))


def check(root):
    ours = json.load(sys.stdin)
    mains = ours['mains']
    for main, got in zip(mains, ours['reads']):
        try:
            expected = model(root, main)
        except refused as e:
            if got['ok'] or got['message'] != e.message or got['file'] != e.file:
                print('%s: expected the refusal %r in %r, got %s' % (main, e.message, e.file, json.dumps(got)))
            continue
        if got != expected:
            print('%s:\n  got      %s\n  expected %s' % (main, json.dumps(got, sort_keys=True),
                                                     json.dumps(expected, sort_keys=True)))


if __name__ == '__main__':
    if sys.argv[1] == 'generate':
        generate(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    else:
        check(sys.argv[2])
