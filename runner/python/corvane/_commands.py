"""The base classes of plug-in commands and input handlers, and the rule
that names commands."""

import corvane_api

from corvane._objects import Edit


def _snake_case(name):
    """Words joined by underscores in lower case. (Without re, whose import
    would double the runner's start-up.)"""
    out = []
    for i, c in enumerate(name):
        previous = name[i - 1] if i else ""
        if c.isupper() and (previous.islower() or previous.isdigit()):
            out.append("_")
        out.append(c.lower())
    return "".join(out)


def _without_suffix(name, suffix):
    return name[: -len(suffix)] if name.endswith(suffix) else name


def command_name(cls):
    """FooBarCommand is "foo_bar": the class name without "Command", in
    snake case."""
    return _snake_case(_without_suffix(cls.__name__, "Command"))


def _keywords(args):
    return args if isinstance(args, dict) else {}


class _Command:
    """The methods ending in "_" are what the editor calls, with the
    command's arguments as one dict."""

    def name(self):
        return command_name(type(self))

    def run_(self, edit_token, args):
        self.run(**_keywords(args))

    def is_enabled_(self, args):
        return bool(self.is_enabled(**_keywords(args)))

    def is_visible_(self, args):
        return bool(self.is_visible(**_keywords(args)))

    def is_checked_(self, args):
        return bool(self.is_checked(**_keywords(args)))

    def description_(self, args):
        return self.description(**_keywords(args)) or ""

    def create_input_handler_(self, args):
        return self.input(args)

    def input(self, args):
        return None

    def input_description(self):
        return ""

    def is_enabled(self, *args, **kwargs):
        return True

    def is_visible(self, *args, **kwargs):
        return True

    def is_checked(self, *args, **kwargs):
        return False

    def description(self, *args, **kwargs):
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

    def run_(self, edit_token, args):
        """The run's changes form one edit under the editor's token."""
        corvane_api.view_begin_edit(self.view.id, edit_token, self.name(), args)
        try:
            self.run(Edit(edit_token), **_keywords(args))
        finally:
            corvane_api.view_end_edit(self.view.id, edit_token)

    def run(self, edit, **kwargs):
        pass


class CommandInputHandler:
    """One step of a command's input: the editor calls the methods ending
    in "_"."""

    def name(self):
        """FooInputHandler is "foo"."""
        return _snake_case(_without_suffix(type(self).__name__, "InputHandler"))

    def input_description(self):
        return ""

    def setup_(self, args):
        """(list items as (entry, value) pairs, the selected value)."""
        return ([], None)

    def preview_(self, value):
        return ("", 0)

    def validate_(self, value, event):
        return bool(self.validate(value))

    def validate(self, value):
        return True

    def cancel_(self):
        self.cancel()

    def cancel(self):
        pass

    def confirm_(self, value, event):
        self.confirm(value)

    def confirm(self, value):
        pass

    def description_(self, value, text):
        return text


class BackInputHandler(CommandInputHandler):
    """Returned as the next step: the input goes back one step."""

    def name(self):
        return "_Back"
