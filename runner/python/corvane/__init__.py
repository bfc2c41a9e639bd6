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
    CompletionList,
    FileTooLargeError,
)
from corvane._objects import Window, View, Buffer, Settings, Edit, make_sheet
from corvane._commands import (
    ApplicationCommand,
    WindowCommand,
    TextCommand,
    CommandInputHandler,
    BackInputHandler,
    command_name,
)
from corvane._listeners import EventListener, ViewEventListener

__all__ = [
    "Region", "SymbolRegion", "SymbolLocation", "TextChange", "HistoricPosition", "Syntax",
    "ContextStackFrame", "CompletionItem", "CompletionList", "FileTooLargeError", "Window", "View", "Buffer",
    "Settings", "Edit", "make_sheet", "ApplicationCommand", "WindowCommand", "TextCommand",
    "CommandInputHandler", "BackInputHandler", "command_name", "EventListener",
    "ViewEventListener",
]
