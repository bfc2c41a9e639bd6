"""The records the runner builds from the editor's answers, by class name
and positional arguments."""


class FileTooLargeError(Exception):
    """A resource is larger than the size the caller allowed."""


class Region:
    """The characters from a to b; b is where the caret sits. xpos is the
    preferred horizontal position, -1 when there is none."""

    __slots__ = ("a", "b", "xpos")

    def __init__(self, a, b=None, xpos=-1.0):
        self.a = a
        self.b = a if b is None else b
        self.xpos = xpos

    def begin(self):
        return min(self.a, self.b)

    def end(self):
        return max(self.a, self.b)

    def size(self):
        return abs(self.b - self.a)

    def empty(self):
        return self.a == self.b

    def contains(self, point):
        return self.begin() <= point <= self.end()

    def __len__(self):
        return self.size()

    def __eq__(self, other):
        return isinstance(other, Region) and (self.a, self.b) == (other.a, other.b)

    def __hash__(self):
        return hash((self.a, self.b))

    def __repr__(self):
        return "Region(%d, %d)" % (self.a, self.b)


class _Record:
    """A record whose fields are its constructor's arguments, in order."""

    __slots__ = ()

    def __init__(self, *values):
        if len(values) != len(self.__slots__):
            raise TypeError("%s takes %d values" % (type(self).__name__, len(self.__slots__)))
        for name, item in zip(self.__slots__, values):
            setattr(self, name, item)

    def _values(self):
        return tuple(getattr(self, name) for name in self.__slots__)

    def __eq__(self, other):
        return type(self) is type(other) and self._values() == other._values()

    def __hash__(self):
        return hash(self._values())

    def __repr__(self):
        return "%s(%s)" % (type(self).__name__, ", ".join(repr(v) for v in self._values()))


class HistoricPosition(_Record):
    __slots__ = ("pt", "row", "col", "col_utf16", "col_utf8")


class TextChange(_Record):
    __slots__ = ("a", "b", "len_utf16", "len_utf8", "str")


class SymbolRegion(_Record):
    __slots__ = ("name", "region", "syntax", "type", "kind")


class SymbolLocation(_Record):
    __slots__ = ("path", "display_name", "row", "col", "syntax", "type", "kind")


class Syntax(_Record):
    __slots__ = ("path", "name", "hidden", "scope")


class ContextStackFrame(_Record):
    __slots__ = ("context_name", "source_file", "source_location")


class CompletionItem:
    """One completion a plug-in offers; the runner reads the seven slots
    straight from the instance."""

    __slots__ = ("trigger", "annotation", "completion", "completion_format", "kind", "details", "flags")

    def __init__(self, trigger, annotation="", completion="", completion_format=0, kind=(0, "", ""),
                 details="", flags=0):
        self.trigger = trigger
        self.annotation = annotation
        self.completion = completion or trigger
        self.completion_format = completion_format
        self.kind = kind
        self.details = details
        self.flags = flags


class CompletionList:
    """Completions that may come later: set_completions hands them to the
    editor's list waiting for them (the "target")."""

    def __init__(self, completions=None, flags=0):
        self.completions = completions
        self.flags = flags
        self.target = None

    def set_completions(self, completions, flags=0):
        self.completions = completions
        self.flags = flags
        target, self.target = self.target, None
        if target is not None:
            target.completions_ready(completions, flags)
