"""The base classes of plug-in commands and the rule that names them."""

import re


def command_name(cls):
    """FooBarCommand is "foo_bar": the class name without "Command", its
    words joined by underscores in lower case."""
    name = cls.__name__
    if name.endswith("Command"):
        name = name[: -len("Command")]
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).lower()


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
