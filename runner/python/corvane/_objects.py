"""Thin wrappers over corvane_api, naming editor objects by their ids."""

import corvane_api


class Settings:
    def __init__(self, settings_id):
        self.settings_id = settings_id

    def get(self, key, default=None):
        if default is None:
            return corvane_api.settings_get(self.settings_id, key)
        return corvane_api.settings_get_default(self.settings_id, key, default)

    def has(self, key):
        return corvane_api.settings_has(self.settings_id, key)

    def set(self, key, item):
        corvane_api.settings_set(self.settings_id, key, item)

    def erase(self, key):
        corvane_api.settings_erase(self.settings_id, key)

    def to_dict(self):
        return corvane_api.settings_to_dict(self.settings_id)


class _Object:
    """An editor object named by its id; 0 names none."""

    __slots__ = ("id",)

    def __init__(self, object_id):
        self.id = object_id

    def __eq__(self, other):
        return type(self) is type(other) and self.id == other.id

    def __hash__(self):
        return hash((type(self).__name__, self.id))

    def __bool__(self):
        return self.id != 0

    def __repr__(self):
        return "%s(%d)" % (type(self).__name__, self.id)


class Window(_Object):
    __slots__ = ()

    def active_view(self):
        return View(corvane_api.window_active_view(self.id))

    def settings(self):
        return Settings(corvane_api.window_settings(self.id))


class View(_Object):
    __slots__ = ()

    def size(self):
        return corvane_api.view_size(self.id)

    def substr(self, a, b):
        return corvane_api.view_cached_substr(self.id, a, b)

    def insert(self, edit, point, text):
        return corvane_api.view_insert(self.id, edit.edit_token, point, text)

    def buffer(self):
        return Buffer(corvane_api.view_buffer_id(self.id))

    def window(self):
        return Window(corvane_api.view_window(self.id))

    def settings(self):
        return Settings(corvane_api.view_settings(self.id))


class Buffer(_Object):
    __slots__ = ()

    def add_text_listener(self, listener):
        """A handle for clear_text_listener."""
        return corvane_api.buffer_add_text_listener(self.id, listener)

    def clear_text_listener(self, handle):
        corvane_api.buffer_clear_text_listener(self.id, handle)


class Edit:
    """The edit a text command's run makes its changes under."""

    __slots__ = ("edit_token",)

    def __init__(self, edit_token):
        self.edit_token = edit_token


class Sheet(_Object):
    __slots__ = ()


def make_sheet(sheet_id):
    """The sheet of an id; None for 0."""
    return Sheet(sheet_id) if sheet_id else None
