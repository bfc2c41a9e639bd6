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


class View(_Object):
    __slots__ = ()


class Buffer(_Object):
    __slots__ = ()


class Sheet(_Object):
    __slots__ = ()


def make_sheet(sheet_id):
    """The sheet of an id; None for 0."""
    return Sheet(sheet_id) if sheet_id else None
