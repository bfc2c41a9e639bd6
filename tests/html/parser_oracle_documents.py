"""Generates well-formed documents that HTML's tree building closes nothing
in, and prints, as one JSON array, each document with what the oracles make
of it:

- "tree": html5lib's tree, its implied head unwrapped and adjacent texts
  joined, in the form the C++ test prints its own tree;
- "attributes": html.parser's attributes of every start tag that has some,
  sorted by name, with its tag;
- "text": html.parser's decoded text, all of it in document order.

    python3 parser_oracle_documents.py COUNT SEED
"""

import html.entities
import html.parser
import json
import random
import sys

import html5lib

# The engine's table leaves these out or gives them other code points.
special = {'bsolhsub', 'suphsol', 'epsi', 'epsiv', 'varepsilon', 'phiv', 'varphi', 'ohm', 'angst', 'OverBar',
           'UnderBar', 'race'}
names = sorted(n[:-1] for n, t in html.entities.html5.items()
               if n.endswith(';') and len(t) == 1 and n[:-1] not in special)

code_point_ranges = [(0x20, 0x7e), (0xa0, 0xd7ff), (0xe000, 0xfdcf), (0xfdf0, 0xfffd), (0x10000, 0x1fffd)]
text_chars = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-()[]{}*+/#%"\'=\n\t' \
             'é中€😀'
inline_tags = ['span', 'b', 'i', 'em', 'strong', 'code', 'tt', 'u', 'a', 'small', 'var']
void_tags = ['br', 'img', 'wbr', 'input', 'hr']
attribute_names = ['id', 'class', 'title', 'href', 'src', 'lang', 'width', 'height', 'alt', 'data-x', 'style']


def any_case(rng, name):
    return ''.join(c.upper() if rng.random() < 0.3 else c for c in name)


def reference(rng):
    if rng.random() < 0.6:
        return '&%s;' % rng.choice(names)
    low, high = rng.choice(code_point_ranges)
    cp = rng.randint(low, high)
    if rng.random() < 0.5:
        digits = '%x' % cp
        digits = '0' * rng.randint(0, 6 - len(digits)) + digits
        return '&#x%s;' % digits
    digits = '%d' % cp
    digits = '0' * rng.randint(0, 7 - len(digits)) + digits
    return '&#%s;' % digits


def text(rng, allowed=text_chars):
    pieces = []
    for _ in range(rng.randint(1, 12)):
        if rng.random() < 0.15:
            pieces.append(reference(rng))
        else:
            pieces.append(rng.choice(allowed))
    return ''.join(pieces)


def attribute_value(rng, quote):
    if quote == '"':
        allowed = text_chars.replace('"', '')
    elif quote == "'":
        allowed = text_chars.replace("'", '')
    else:
        allowed = ''.join(c for c in text_chars if c not in ' \t\n"\'=<>`/')
    value = text(rng, allowed)
    if quote == '':
        # An unquoted value may not be empty.
        return value or 'x'
    return value


def attributes(rng, before_slash=False):
    chosen = rng.sample(attribute_names, rng.randint(0, 3))
    out = []
    for i, name in enumerate(chosen):
        form = rng.random()
        # After a bare attribute name the engine reads "/" as part of a name.
        if form < 0.1 and not (before_slash and i == len(chosen) - 1):
            out.append(' ' + name)
            continue
        quote = rng.choice(['"', "'", ''])
        out.append(' %s=%s%s%s' % (name, quote, attribute_value(rng, quote), quote))
    return ''.join(out)


def style_element(rng):
    body = rng.choice(['p { color: red }', 'div.a > b { margin: 1px }', '', 'a&b < c', '* {}'])
    return '<%s%s>%s</%s>' % (any_case(rng, 'style'), attributes(rng), body, any_case(rng, 'style'))


def content(rng, depth, in_p, in_a, budget):
    """Nodes that close nothing: no block in p, no a in a."""
    out = []
    for _ in range(rng.randint(1, 4)):
        if budget[0] <= 0:
            break
        budget[0] -= 1
        choice = rng.random()
        if choice < 0.3 or depth >= 40:
            out.append(text(rng))
            continue
        if choice < 0.4:
            tag = rng.choice([t for t in void_tags if not (in_p and t == 'hr')])
            slash = rng.choice(['', '/', ' /'])
            out.append('<%s%s%s>' % (any_case(rng, tag), attributes(rng, slash != ''), slash))
            continue
        if choice < 0.45:
            out.append(style_element(rng))
            continue
        blocks = [] if in_p else ['div', 'p']
        tags = [t for t in inline_tags + blocks if not (in_a and t == 'a')]
        tag = rng.choice(tags)
        inner = content(rng, depth + 1, in_p or tag == 'p', in_a or tag == 'a', budget)
        out.append('<%s%s>%s</%s>' % (any_case(rng, tag), attributes(rng), inner, any_case(rng, tag)))
    return ''.join(out)


def document(rng):
    out = []
    if rng.random() < 0.5:
        out.append(rng.choice(['<!doctype html>', '<!DOCTYPE html>', '<!DocType html>']))
    wrapped = rng.random() < 0.2
    if wrapped:
        out.append('<%s%s>' % (any_case(rng, 'html'), attributes(rng)))
    for _ in range(rng.randint(0, 2)):
        out.append(style_element(rng))
    if wrapped:
        out.append('<%s%s>' % (any_case(rng, 'body'), attributes(rng)))
    body = content(rng, 1, False, False, [rng.randint(1, 60)])
    # html5lib puts leading blanks of the body beside it; the engine keeps them in it.
    while body[:1] in (' ', '\t', '\n'):
        body = body[1:]
    # A body of style elements alone would leave html5lib's body empty and
    # the engine without one.
    if not body or body[:6].lower() == '<style':
        body = 'x' + body
    out.append(body)
    if wrapped:
        out.append('</body></html>')
    return ''.join(out)


def tree_text(node, out):
    if node.nodeType == node.TEXT_NODE:
        out.append('[%s]' % node.data)
        return
    attrs = sorted(node.attributes.items()) if node.attributes else []
    out.append('<' + node.tagName + ''.join(' %s=[%s]' % (k, v) for k, v in attrs) + '>')
    children = []
    for child in node.childNodes:
        if child.nodeType == child.ELEMENT_NODE and child.tagName == 'head' and node.tagName == 'html':
            children.extend(child.childNodes)
        else:
            children.append(child)
    pending = None
    for child in children:
        if child.nodeType == child.TEXT_NODE:
            pending = (pending or '') + child.data
            continue
        if pending is not None:
            out.append('[%s]' % pending)
            pending = None
        tree_text(child, out)
    if pending is not None:
        out.append('[%s]' % pending)
    out.append('</%s>' % node.tagName)


class collector(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.attributes = []
        self.text = []

    def handle_starttag(self, tag, attrs):
        if attrs:
            pairs = sorted((k, v or '') for k, v in attrs)
            self.attributes.append('<' + tag + ''.join(' %s=[%s]' % p for p in pairs) + '>')

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_data(self, data):
        self.text.append(data)


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    results = []
    for _ in range(count):
        doc = document(rng)
        tree = html5lib.parse(doc, treebuilder='dom', namespaceHTMLElements=False)
        out = []
        tree_text(tree.documentElement, out)
        parser = collector()
        parser.feed(doc)
        parser.close()
        results.append({'doc': doc, 'tree': ''.join(out), 'attributes': ''.join(parser.attributes),
                        'text': ''.join(parser.text)})
    json.dump(results, sys.stdout, ensure_ascii=False)


main()
