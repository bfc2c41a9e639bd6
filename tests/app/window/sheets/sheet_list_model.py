"""A model of a window's layout groups (tabs, selection, focus, current and
transient sheets, the recently-used stack, label suffixes and change
batches) written from the description of the layout, for the differential
test of the C++ sheet list.

  sheet_list_model.py SEED STEPS   prints one JSON object a step:
  {"op": "...", "result": "...", "state": "...", "heard": [...]}
"""

import json
import random
import sys

SEMI, UNLISTED = 1, 2


class Sheet:
    def __init__(self, name, file):
        self.name, self.file = name, file
        self.holder = None
        self.flags = 0
        self.suffix = ""

    def set_suffix(self, text):
        if self.suffix == text:
            return
        self.suffix = text
        if self.holder:
            self.holder.status_changed(self)


def folders(path):
    if path.startswith("/"):
        path = path[1:]
    return path.split("/")[:-1]


def shorten(paths):
    parts = [folders(p) for p in paths]
    common = 0
    while parts and all(len(p) > common + 1 and p[common] == parts[0][common] for p in parts):
        common += 1
    out = []
    for p in parts:
        rest = p[common:]
        text = "/".join(rest)
        if len(rest) > 3:
            short = rest[0] + "/\u2026/" + rest[-1]
            if len(short) < len(text):
                text = short
        out.append(text)
    return out


class Group:
    def __init__(self, owner, index):
        self.owner, self.index = owner, index
        self.tabs, self.sel, self.stack = [], [], []  # stack: [index, continues]
        self.transient, self.tindex = None, -1
        self.focus_i, self.current, self.saved = -1, -1, -1
        self.listed = 0
        self.depth, self.notifying = 0, False
        self.p_labels = self.p_sel = self.p_focus = self.p_current = False
        self.pane, self.p_reveal = True, -1

    def tell(self, line):
        self.owner.tell(line)

    # batches
    def begin(self):
        self.depth += 1

    def end(self):
        if self.depth <= 0:
            return
        self.depth -= 1
        if self.depth:
            return
        was = self.notifying
        self.notifying = True
        if self.p_labels:
            self.p_labels = False
            self.labels()
        if self.p_sel:
            self.p_sel = False
            self.announce()
        if self.p_current:
            self.p_current = False
            self.tell("activated %s %d" % (name(self.current_sheet()), self.index))
        if self.p_focus:
            self.p_focus = False
            self.focus()
            self.pane = True
        self.p_reveal = -1
        self.notifying = was

    # queries
    def n(self):
        return len(self.tabs)

    def tab(self, i):
        return self.tabs[i] if 0 <= i < len(self.tabs) else None

    def current_sheet(self):
        return self.transient if self.transient else self.tab(self.current)

    def active(self):
        return self.owner.active == self.index

    def lowest(self):
        return self.sel[0] if self.sel else 0

    def stack_top(self):
        if not self.tabs or not self.stack:
            return 0
        k = 0
        while k + 1 < len(self.stack) and self.stack[k + 1][1]:
            k += 1
        return self.stack[k][0]

    def nearest(self, i, at_or_after):
        if not self.tabs or not self.sel:
            return 0
        if i >= self.sel[-1]:
            return self.sel[-1]
        lo = i if at_or_after else i + 1
        return next(s for s in self.sel if s >= lo)

    def insertion(self, req):
        if 0 <= req <= self.n():
            return req
        if not self.owner.after_current:
            return self.n()
        if not self.tabs:
            return 0
        return self.stack_top() + 1

    # selection set
    def sel_add(self, i):
        if i not in self.sel:
            self.sel.append(i)
            self.sel.sort()

    def sel_toggle(self, i):
        if i in self.sel:
            self.sel.remove(i)
            return False
        self.sel_add(i)
        return True

    # index bookkeeping
    def shift_insert(self, d):
        for e in self.stack:
            if e[0] >= d:
                e[0] += 1
        self.sel = [s + 1 if s >= d else s for s in self.sel]
        for a in ("focus_i", "current", "tindex", "saved"):
            if getattr(self, a) >= d:
                setattr(self, a, getattr(self, a) + 1)

    def shift_remove(self, d):
        out = []
        for k, e in enumerate(self.stack):
            if e[0] == d:
                if not e[1] and k + 1 < len(self.stack):
                    self.stack[k + 1][1] = 0
                continue
            out.append(e)
        for e in out:
            if e[0] > d:
                e[0] -= 1
        self.stack = out
        self.sel = [s - 1 if s > d else s for s in self.sel if s != d]
        for a in ("focus_i", "current", "tindex", "saved"):
            v = getattr(self, a)
            if v == d:
                setattr(self, a, -1)
            elif v > d:
                setattr(self, a, v - 1)

    def put_tab(self, d, s):
        s.holder = self
        self.tabs.insert(d, s)
        self.shift_insert(d)
        if not s.flags & UNLISTED:
            self.listed += 1

    def drop_tab(self, d):
        s = self.tabs.pop(d)
        if not s.flags & UNLISTED:
            self.listed -= 1
        self.shift_remove(d)
        return s

    def drop_transient(self):
        self.clear_transient(True, True)

    # changes
    def insert(self, s, select, req):
        if s.holder:
            return -1
        d = self.insertion(req)
        self.begin()
        self.drop_transient()
        self.put_tab(d, s)
        if select:
            self.stack.insert(0, [d, 0])
        else:
            self.stack.append([d, 0])
        self.tell("added " + s.name)
        if select:
            self.select(d, False, 3)
        self.labels()
        self.end()
        return d

    def remove(self, i, flags):
        if not 0 <= i < self.n():
            return False
        self.begin()
        s = self.tabs[i]
        if s is self.transient:
            self.take(False, True)
        if flags & 1:
            self.tell("closing " + s.name)
        was = i in self.sel
        self.drop_tab(i)
        s.holder = None
        self.tell("removed " + s.name)
        result = False
        if not self.sel and not flags & 8 and self.tabs:
            if flags & 2 and self.stack:
                self.sel_add(self.stack[0][0])
                k = 1
                while k < len(self.stack) and self.stack[k][1]:
                    self.sel_add(self.stack[k][0])
                    k += 1
            else:
                self.sel_add(0 if i == 0 else i - 1)
            result = True
        elif was:
            result = True
        if result:
            self.announce()
            if self.sel:
                self.set_focus(self.nearest(i, True), True)
            self.update_stack()
        s.flags &= ~(SEMI | UNLISTED)
        self.labels()
        if flags & 1:
            self.tell("closed %s 0" % s.name)
        self.end()
        return result

    def take(self, reselect, pane):
        if not self.transient:
            return None
        self.begin()
        t = self.transient
        self.transient = None
        if self.tindex == -1:
            t.holder = None
            self.tell("removed " + t.name)
        if reselect:
            self.announce()
            if self.focus_i != -1:
                self.set_focus(self.focus_i, pane)
            elif self.sel:
                self.set_focus(self.lowest(), pane)
        self.tindex = -1
        self.end()
        return t

    def clear_transient(self, reselect, pane):
        if not self.transient:
            return
        if self.tindex != -1:
            self.take(reselect, pane)
            return
        t = self.transient
        self.tell("closing " + t.name)
        self.take(reselect, pane)
        self.tell("closed %s 1" % t.name)

    def set_transient(self, s, pane):
        if s and s.holder and s.holder is not self:
            return
        b = self.tabs.index(s) if s in self.tabs else -1
        if s and b < 0 and s.holder is self and s is not self.transient:
            return
        self.begin()
        if self.transient:
            self.clear_transient(s is None, pane)
        if s is None:
            self.end()
            return
        self.transient = s
        if b >= 0:
            self.tindex = b
        else:
            s.holder = self
            self.tell("added " + s.name)
        self.set_current(-1, s, True)
        self.pane = pane
        self.announce()
        self.end()

    def promote(self):
        if not self.transient:
            return
        self.begin()
        t = self.tindex
        s = self.take(True, True)
        if t == -1:
            self.insert(s, True, -1)
        else:
            self.select(t, False, 3)
        self.end()

    def make_regular(self, i):
        s = self.tab(i)
        if not s:
            return
        if s.flags & UNLISTED:
            self.listed += 1
        s.flags &= ~(SEMI | UNLISTED)

    def preview(self, lst):
        lst = [s for s in lst if not (s.holder and s.holder is not self)]
        self.begin()
        self.drop_transient()
        self.set_current(-1, None, True)
        passed = False
        p = self.n()
        if self.sel:
            start = self.sel[0]
            for k in reversed(self.sel):
                start = k
                if not self.tabs[k].flags & SEMI:
                    break
                passed = True
            while start > 0 and self.tabs[start].flags & SEMI:
                start -= 1
                passed = True
            p = start + (0 if self.tabs[start].flags & SEMI else 1)
        if not passed and not self.owner.after_current:
            p = self.n()
        going, staying = [], []
        self.sel = []
        for i, t in enumerate(self.tabs):
            if t.flags & SEMI:
                if any(e is t for e in lst):
                    staying.append(t)
                else:
                    going.append(t)
                    self.tell("closing " + t.name)
                    t.holder = None
            elif any(e is t for e in lst):
                self.sel_add(i)
                lst = [e for e in lst if e is not t]
        for s in lst:
            s.flags |= SEMI | UNLISTED
            if not s.holder:
                s.holder = self

        def gone(t):
            if any(g is t for g in going):
                self.tell("removed " + t.name)
                self.tell("closed %s 0" % t.name)

        def entered(e):
            e.holder = self
            if not any(x is e for x in staying):
                self.tell("added " + e.name)

        def put(at, e):
            self.put_tab(at, e)
            self.stack.append([at, 0])
            entered(e)

        i = j = 0
        while i < self.n():
            t = self.tabs[i]
            if i == p and j < len(lst):
                e = lst[j]
                if t.flags & SEMI:
                    if t is not e:
                        if not t.flags & UNLISTED:
                            self.listed -= 1
                        if not e.flags & UNLISTED:
                            self.listed += 1
                        self.tabs[i] = e
                        gone(t)
                        entered(e)
                else:
                    put(i, e)
                self.sel_add(i)
                i += 1
                p += 1
                j += 1
            elif t.flags & SEMI:
                self.drop_tab(i)
                gone(t)
                if i < p:
                    p -= 1
            else:
                i += 1
        while j < len(lst):
            at = self.n()
            put(at, lst[j])
            self.sel_add(at)
            j += 1
        self.update_stack()
        self.announce()
        if self.sel:
            self.set_focus(self.sel[-1], True)
        self.labels()
        self.end()

    def select(self, i, toggle, flags):
        if not 0 <= i < self.n():
            return
        self.begin()
        self.drop_transient()
        selected = True
        if toggle:
            selected = self.sel_toggle(i)
        elif flags & 4:
            self.sel_add(i)
        else:
            self.sel = [i]
        if not self.sel:
            self.sel = [i]
            selected = True
        self.announce()
        if flags & 1:
            self.set_focus(i if selected else self.sel[-1], True)
        self.end()
        if not flags & 8:
            self.update_stack()

    def select_indices(self, lst, current):
        valid = [i for i in lst if 0 <= i < self.n()]
        if not valid:
            return
        self.begin()
        self.drop_transient()
        self.sel = sorted(set(valid))
        self.announce()
        if not (0 <= current < self.n()) or current not in self.sel:
            current = self.lowest()
        self.set_focus(current, True)
        self.end()
        self.update_stack()

    def select_range(self, end, clear, flags):
        if not 0 <= end < self.n():
            return
        self.begin()
        self.drop_transient()
        a = self.stack_top()
        if clear:
            self.sel = []
        for i in range(min(a, end), max(a, end) + 1):
            self.sel_add(i)
        self.announce()
        if flags & 1:
            self.set_focus(end, True)
        self.end()
        self.update_stack()

    def select_adjacent(self, delta, flags):
        self.begin()
        self.drop_transient()
        if self.tabs:
            if flags & 4:
                b = self.lowest() if delta < 1 else self.sel[-1] if self.sel else 0
                self.select((b + delta) % self.n(), False, flags)
            elif len(self.sel) >= 2:
                self.select(self.sel[0] if delta < 0 else self.sel[-1], False, flags)
            else:
                b = self.stack_top() if self.transient or self.focus_i == -1 else self.focus_i
                self.select((b + delta) % self.n(), False, flags)
        self.end()

    def select_listed(self, count, flags):
        self.begin()
        self.drop_transient()
        if self.tabs:
            if flags & 4:
                a = self.lowest() if count < 1 else (self.sel[-1] if self.sel else 0)
            else:
                a = self.stack_top()
            step = -1 if count < 0 else 1
            for _ in range(abs(count)):
                nxt = a + step
                while 0 <= nxt < self.n() and self.tabs[nxt].flags & UNLISTED:
                    nxt += step
                if not 0 <= nxt < self.n():
                    break
                a = nxt
            self.select(a, False, flags)
        self.end()

    def cycle(self, steps, flags):
        if not self.stack or len(self.sel) == self.n():
            return False
        self.begin()
        self.drop_transient()
        first = self.lowest()
        at = next((k for k, e in enumerate(self.stack) if e[0] == first), None)
        if at is None:
            at, steps = 0, 0

        def run_start(k):
            while k > 0 and self.stack[k][1]:
                k -= 1
            return k

        if steps < 0:
            at = run_start(at)
            for _ in range(-steps):
                at = run_start(len(self.stack) - 1) if at == 0 else run_start(at - 1)
        for _ in range(max(steps, 0)):
            k = at + 1
            while k < len(self.stack) and self.stack[k][1]:
                k += 1
            at = k if k < len(self.stack) else 0
        if not flags & 4:
            self.sel = []
        self.sel_add(self.stack[at][0])
        k = at + 1
        while k < len(self.stack) and self.stack[k][1]:
            self.sel_add(self.stack[k][0])
            k += 1
        self.announce()
        if flags & 1:
            self.set_focus(self.lowest(), True)
        self.end()
        return True

    def update_stack(self):
        if not self.sel:
            return
        taken, kept = [], []
        for k, e in enumerate(self.stack):
            if e[0] not in self.sel:
                kept.append(list(e))
                continue
            if not e[1] and k + 1 < len(self.stack):
                self.stack[k + 1][1] = 0
            taken.append(list(e))
        for k, e in enumerate(taken):
            e[1] = 0 if k == 0 else 1
        self.stack = taken + kept
        self.tell("stack")

    def set_focus(self, i, pane):
        self.focus_i = i
        if self.depth:
            self.p_focus = True
            self.pane = pane
            return
        s = self.tab(i)
        if not s:
            return
        if pane:
            self.tell("focus_group %d" % self.index)
        self.set_current(i, s, True)
        self.owner.set_active(self.index)

    def focus(self):
        if self.depth:
            self.p_focus = True
            return
        if not self.transient and not self.tabs:
            return
        if self.transient:
            if self.pane:
                self.tell("focus_group %d" % self.index)
            self.set_current(-1, self.transient, True)
        else:
            self.set_focus(0 if self.focus_i == -1 else self.focus_i, self.pane)
        self.owner.set_active(self.index)

    def set_current(self, i, s, announce):
        announced = i
        if i == self.current:
            announced = -1
        else:
            old = self.current
            self.current = i
            if self.active():
                if old == -1:
                    self.saved = -1
                elif i == -1:
                    self.saved = old
        if not announce:
            return
        valid = 0 <= announced < self.n()
        if self.depth:
            if valid:
                self.p_current = True
            return
        self.tell("activated %s %d" % (name(s), self.index))

    def announce(self):
        if self.depth:
            self.p_sel = True
            return
        activate = -1
        if not self.sel and self.tabs:
            self.sel = [0]
            self.set_current(0, self.tabs[0], False)
            activate = 0
        elif 0 <= self.current < self.n() and self.current not in self.sel:
            self.set_current(self.sel[-1], self.tabs[self.sel[-1]], False)
            activate = self.sel[-1]
        self.tell("selection %d" % self.index)
        if activate >= 0:
            self.tell("activated %s %d" % (self.tabs[activate].name, self.index))

    def labels(self):
        if self.depth:
            self.p_labels = True
            return
        by_name = {}
        for i, t in enumerate(self.tabs):
            if t.file:
                by_name.setdefault(t.file.rsplit("/", 1)[-1], []).append(i)
        suffixes = [""] * self.n()
        for members in by_name.values():
            paths = [self.tabs[i].file for i in members]
            if len(members) < 2 or all(p == paths[0] for p in paths):
                continue
            for i, text in zip(members, shorten(paths)):
                suffixes[i] = text
        for i, t in enumerate(list(self.tabs)):
            if t.file:
                t.set_suffix(suffixes[i])

    def status_changed(self, s):
        self.tell("status " + s.name)

    def state(self):
        t = self.transient
        return "tabs=%s sel=%s focus=%d current=%d transient=%s@%d stack=%s listed=%d" % (
            ",".join("%s:%d:%s" % (s.name, s.flags, s.suffix) for s in self.tabs),
            ",".join(map(str, self.sel)), self.focus_i, self.current, name(t), self.tindex,
            ",".join("%d%s" % (e[0], "+" if e[1] else "") for e in self.stack), self.listed)


def name(s):
    return s.name if s else "null"


class SheetList:
    def __init__(self):
        self.groups, self.active, self.after_current = [], 0, True
        self.heard = []

    def tell(self, line):
        self.heard.append(line)

    def set_active(self, i):
        if i == self.active or not 0 <= i < len(self.groups):
            return
        prev, self.active = self.active, i
        self.tell("active_group %d %d" % (i, prev))

    def focus_group(self, i):
        if not 0 <= i < len(self.groups):
            return
        self.set_active(i)
        self.groups[i].focus()

    def set_count(self, n):
        if n == len(self.groups):
            return True
        if n <= 0 or any(g.depth for g in self.groups):
            return False
        for g in self.groups:
            g.begin()
        old = len(self.groups)
        removed_active = False
        if n > old:
            for i in range(old, n):
                g = Group(self, i)
                self.groups.append(g)
                g.begin()
        else:
            target = self.groups[n - 1]
            was_empty = not target.tabs
            active = self.active
            for k in range(n, old):
                g = self.groups[k]
                g.clear_transient(False, True)
                positions, current, skipped = [], -1, 0
                if k == active:
                    for i, t in enumerate(g.tabs):
                        sel = i in g.sel
                        if t.flags & SEMI and not sel:
                            skipped += 1
                            continue
                        at = target.n() + i - skipped
                        if sel:
                            positions.append(at)
                        if i == g.current:
                            current = at
                while g.tabs:
                    s = g.tabs[0]
                    if not s.flags & SEMI or 0 in g.sel:
                        g.remove(0, 4 | 8)
                        target.insert(s, False, target.n())
                    else:
                        g.remove(0, 1 | 4 | 8)
                if positions:
                    target.select_indices(positions, current)
                g.end()
                g.owner = Detached()
            if was_empty and active == n - 1:
                target.focus()
            if self.active >= n:
                self.active = n - 1
                removed_active = True
            del self.groups[n:]
        for g in self.groups:
            g.end()
        if removed_active:
            self.groups[n - 1].focus()
            self.tell("active_group %d -1" % (n - 1))
        return True

    def state(self):
        return "active=%d | " % self.active + " | ".join(g.state() for g in self.groups)


class Detached:
    """What a group removed from its list reports to: nobody."""
    active = -1
    after_current = True

    def tell(self, line):
        pass

    def set_active(self, i):
        pass


def generate(seed, steps):
    rng = random.Random(seed)
    files = ["/a/b/x.txt", "/a/c/x.txt", "/x/a/b/c/d/x.txt", "/y/x.txt", "/a/b/x.txt", "/q/f.txt",
             "/r/f.txt", "", "/a/b/c/d/e/x.txt", "/z/g.txt", "/a/c/x.txt", "/q/r/f.txt"]
    sheets = [Sheet("s%d" % i, f) for i, f in enumerate(files)]
    model = SheetList()
    model.set_count(3)
    print(json.dumps({"sheets": [[s.name, s.file] for s in sheets]}))
    for _ in range(steps):
        gi = rng.randrange(3) if len(model.groups) >= 3 else rng.randrange(len(model.groups))
        g = model.groups[gi]
        n = g.n()

        def idx():
            return rng.randrange(-2, n + 2) if rng.random() < 0.15 else rng.randrange(max(n, 1))

        free = [s for s in sheets if s.holder is None]
        kind = rng.choice(["insert"] * 6 + ["remove"] * 2 + ["select"] * 3 + ["range", "indices", "adjacent",
                           "listed", "cycle", "transient", "take", "clear", "promote", "regular", "preview",
                           "groups", "focus"])
        model.heard = []
        result = ""
        if kind == "insert":
            if not free:
                continue
            s = rng.choice(free)
            sel = rng.random() < 0.7
            req = rng.randrange(-1, n + 2)
            op = "insert %d %s %d %d" % (gi, s.name, sel, req)
            result = str(g.insert(s, sel, req))
        elif kind == "remove":
            i, flags = idx(), rng.randrange(16)
            op = "remove %d %d %d" % (gi, i, flags)
            result = str(int(g.remove(i, flags)))
        elif kind == "select":
            i, toggle, flags = idx(), rng.random() < 0.4, rng.randrange(16)
            op = "select %d %d %d %d" % (gi, i, toggle, flags)
            g.select(i, toggle, flags)
        elif kind == "range":
            i, clear, flags = idx(), rng.random() < 0.5, rng.randrange(16)
            op = "range %d %d %d %d" % (gi, i, clear, flags)
            g.select_range(i, clear, flags)
        elif kind == "indices":
            lst = [idx() for _ in range(rng.randrange(4))]
            cur = idx()
            op = "indices %d %d %s" % (gi, cur, " ".join(map(str, lst)))
            g.select_indices(lst, cur)
        elif kind == "adjacent":
            d, flags = rng.choice([-3, -1, 1, 2]), rng.randrange(16)
            op = "adjacent %d %d %d" % (gi, d, flags)
            g.select_adjacent(d, flags)
        elif kind == "listed":
            c, flags = rng.choice([-2, -1, 0, 1, 3]), rng.randrange(16)
            op = "listed %d %d %d" % (gi, c, flags)
            g.select_listed(c, flags)
        elif kind == "cycle":
            st, flags = rng.choice([-2, -1, 0, 1, 2]), rng.randrange(8)
            op = "cycle %d %d %d" % (gi, st, flags)
            result = str(int(g.cycle(st, flags)))
        elif kind == "transient":
            pool = free + list(g.tabs) + [None]
            s = rng.choice(pool)
            pane = rng.random() < 0.5
            op = "transient %d %s %d" % (gi, name(s), pane)
            g.set_transient(s, pane)
        elif kind in ("take", "clear"):
            r, pane = rng.random() < 0.5, rng.random() < 0.5
            op = "%s %d %d %d" % (kind, gi, r, pane)
            if kind == "take":
                result = name(g.take(r, pane))
            else:
                g.clear_transient(r, pane)
        elif kind == "promote":
            op = "promote %d" % gi
            g.promote()
        elif kind == "regular":
            i = idx()
            op = "regular %d %d" % (gi, i)
            g.make_regular(i)
        elif kind == "preview":
            pool = free + [t for t in g.tabs if rng.random() < 0.3]
            rng.shuffle(pool)
            lst = pool[:rng.randrange(4)]
            op = "preview %d %s" % (gi, " ".join(s.name for s in lst))
            g.preview(lst)
        elif kind == "groups":
            c = rng.choice([1, 2, 3, 3, 3])
            op = "groups %d" % c
            result = str(int(model.set_count(c)))
        else:
            op = "focus %d" % gi
            model.focus_group(gi)
        print(json.dumps({"op": op, "result": result, "state": model.state(), "heard": model.heard}))


if __name__ == "__main__":
    generate(int(sys.argv[1]), int(sys.argv[2]))
