"""What plug-ins import: the editor's records and objects."""

from corvane._records import (
    Region,
    SymbolRegion,
    SymbolLocation,
    TextChange,
    HistoricPosition,
    Syntax,
    ContextStackFrame,
    CompletionItem,
    FileTooLargeError,
)
from corvane._objects import Window, View, Buffer, Settings, make_sheet
from corvane._commands import ApplicationCommand, WindowCommand, TextCommand, command_name
from corvane._listeners import EventListener, ViewEventListener

__all__ = [
    "Region", "SymbolRegion", "SymbolLocation", "TextChange", "HistoricPosition", "Syntax",
    "ContextStackFrame", "CompletionItem", "FileTooLargeError", "Window", "View", "Buffer", "Settings",
    "make_sheet", "ApplicationCommand", "WindowCommand", "TextCommand", "command_name", "EventListener",
    "ViewEventListener",
]
