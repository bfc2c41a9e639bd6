"""Base classes of event listeners: plug-ins override the events they want."""


class EventListener:
    pass


class ViewEventListener:
    def __init__(self, view):
        self.view = view

    @classmethod
    def is_applicable(cls, settings):
        return True
