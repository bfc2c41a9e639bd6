"""The base classes of plug-in commands and the rule that names them."""


def command_name(cls):
    """FooBarCommand is "foo_bar": the class name without "Command", its
    words joined by underscores in lower case. (Without re, whose import
    would double the runner's start-up.)"""
    name = cls.__name__
    if name.endswith("Command"):
        name = name[: -len("Command")]
    out = []
    for i, c in enumerate(name):
        previous = name[i - 1] if i else ""
        if c.isupper() and (previous.islower() or previous.isdigit()):
            out.append("_")
        out.append(c.lower())
    return "".join(out)


class _Command:
    def name(self):
        return command_name(type(self))

    def is_enabled(self, *args):
        return True

    def is_visible(self, *args):
        return True

    def is_checked(self, *args):
        return False

    def description(self, *args):
        return ""


class ApplicationCommand(_Command):
    def run(self, **kwargs):
        pass


class WindowCommand(_Command):
    def __init__(self, window):
        self.window = window

    def run(self, **kwargs):
        pass


class TextCommand(_Command):
    def __init__(self, view):
        self.view = view

    def run(self, edit, **kwargs):
        pass
