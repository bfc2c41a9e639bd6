"""What the runner calls: plug-in loading and the end of the runner."""

import importlib
import importlib.machinery
import os
import sys
import threading
import time
import traceback

import corvane
import corvane_api

_ZIP_SUFFIX = ".corvane-package"
# Package name -> zip file, from the editor's list of zipped packages.
_zipped_packages = {}
# Module name -> module, in load order.
_plugins = {}
# The loaded plug-ins' application command instances.
_application_commands = []
_window_command_classes = []
_text_command_classes = []
_listeners = []
# View id -> the ViewEventListener instances attached to that view.
_view_listeners = {}
# The attribute names of every loaded listener, or None when one makes its
# attributes as they are asked for: the runner skips the Python call of an
# event whose hook no listener has, since it would call nothing.
_hooks = frozenset()
_api_ready = False
# The packages folder, from the Python 3.3 runner's start-up: its loose
# packages stand before zipped ones of the same name (the path finder,
# ahead of the zip finder, already finds them first).
_override_path = None


class _ZippedPackageFinder:
    """Finds a zipped package by its top-level name; its modules then load
    through the interpreter's zip importer."""

    @classmethod
    def find_spec(cls, fullname, path=None, target=None):
        if "." in fullname:
            return None
        archive = _zipped_packages.get(fullname)
        if archive is None:
            return None
        spec = importlib.machinery.ModuleSpec(fullname, None, is_package=True)
        spec.submodule_search_locations = [archive]
        return spec

    @classmethod
    def invalidate_caches(cls):
        pass


# The runner never finalises the interpreter: console output must not wait
# in a buffer that is never flushed.
for _stream in (sys.stdout, sys.stderr):
    if _stream is not None and hasattr(_stream, "reconfigure"):
        _stream.reconfigure(line_buffering=True)

if not any(f is _ZippedPackageFinder for f in sys.meta_path):
    sys.meta_path.append(_ZippedPackageFinder)


def update_compressed_packages(paths):
    """The zipped packages the plug-ins may import from."""
    _zipped_packages.clear()
    for path in paths:
        name = os.path.basename(path)
        if name.endswith(_ZIP_SUFFIX):
            name = name[: -len(_ZIP_SUFFIX)]
        _zipped_packages[name] = path
    importlib.invalidate_caches()


def set_override_path(path):
    global _override_path
    _override_path = path


def _call_hook(module, name):
    """Calls the module's hook of that name, if it has one; the traceback
    of what it raised, else None."""
    hook = getattr(module, name, None)
    if not callable(hook):
        return None
    try:
        hook()
    except Exception:
        return traceback.format_exc()
    return None


def _report(failure):
    if failure:
        sys.stderr.write(failure)


def _forget(module_name):
    module = _plugins.pop(module_name, None)
    if module is None:
        return
    _report(_call_hook(module, "plugin_unloaded"))
    for collection in (_application_commands, _window_command_classes, _text_command_classes, _listeners):
        collection[:] = [c for c in collection if getattr(c, "__module__", None) != module_name
                         and getattr(type(c), "__module__", None) != module_name]
    for attached in _view_listeners.values():
        attached[:] = [listener for listener in attached if type(listener).__module__ != module_name]
    sys.modules.pop(module_name, None)
    _gather_hooks()


def _attribute_names(listener):
    """Every name getattr can find on the listener (a class stands for its
    instances), or None when it may answer names it does not hold."""
    kind = listener if isinstance(listener, type) else type(listener)
    if kind.__getattribute__ is not object.__getattribute__ or hasattr(kind, "__getattr__"):
        return None
    names = set(getattr(listener, "__dict__", ()))
    for base in kind.__mro__:
        names.update(vars(base))
    return names


def _gather_hooks():
    global _hooks
    names = set()
    for listener in _listeners + [v for attached in _view_listeners.values() for v in attached]:
        found = _attribute_names(listener)
        if found is None:
            names = None
            break
        names |= found
    _hooks = None if names is None else frozenset(names)
    _publish_hooks()


def _publish_hooks():
    """Hands the names to the runner, which answers an event nobody
    listens to without entering Python."""
    corvane_api.set_listened_hooks(None if _hooks is None else [n for n in _hooks if isinstance(n, str)])


_publish_hooks()


def _collect(module):
    for item in vars(module).values():
        if not isinstance(item, type) or item.__module__ != module.__name__:
            continue
        try:
            if issubclass(item, corvane.ApplicationCommand):
                _application_commands.append(item())
            elif issubclass(item, corvane.WindowCommand):
                _window_command_classes.append(item)
            elif issubclass(item, corvane.TextCommand):
                _text_command_classes.append(item)
            elif issubclass(item, (corvane.EventListener, corvane.ViewEventListener)):
                _listeners.append(item() if issubclass(item, corvane.EventListener) else item)
        except Exception:
            traceback.print_exc()


def reload_plugin(module_name):
    """Loads (or loads again) one plug-in module; an error is printed with
    its traceback and the other plug-ins are untouched. True when loaded."""
    _forget(module_name)
    try:
        module = importlib.import_module(module_name)
    except BaseException:
        traceback.print_exc()
        sys.modules.pop(module_name, None)
        return False
    _plugins[module_name] = module
    _collect(module)
    _report(_call_hook(module, "plugin_loaded"))
    _gather_hooks()
    return True


def unload_plugin(module_name):
    _forget(module_name)


def loaded_plugins():
    return list(_plugins)


def application_commands():
    """(command object, name) pairs of the loaded plug-ins."""
    return [(c, c.name()) for c in _application_commands]


def create_application_commands():
    return application_commands()


def notify_application_commands():
    corvane_api.notify_application_commands(application_commands())


def create_window_commands(window_id):
    window = corvane.Window(window_id)
    return _instances(_window_command_classes, window)


def create_text_commands(view_id):
    view = corvane.View(view_id)
    return _instances(_text_command_classes, view)


def _instances(classes, target):
    made = []
    for cls in classes:
        try:
            made.append((cls(target), corvane.command_name(cls)))
        except Exception:
            traceback.print_exc()
    return made


# Per (plug-in module, callback): calls, total and longest seconds. Events
# run on the main thread and on "thread_queue", hence the lock.
_profile = {}
_profile_lock = threading.Lock()


def _note_time(listener, name, seconds):
    key = (type(listener).__module__, name)
    with _profile_lock:
        entry = _profile.setdefault(key, [0, 0.0, 0.0])
        entry[0] += 1
        entry[1] += seconds
        entry[2] = max(entry[2], seconds)


def get_profiling_data():
    """(plug-in module, callback, calls, total seconds, longest seconds)
    for every callback a listener has answered, in name order."""
    with _profile_lock:
        return [(module, name, count, total, longest)
                for (module, name), (count, total, longest) in sorted(_profile.items())]


# Events. Every listener that has the event's method gets it; one that
# raises is reported and the others still run.


def _global_listeners():
    return [listener for listener in _listeners if not isinstance(listener, type)]


def _listeners_of(view_id):
    """(listener, what its hooks take first) for each listener of a view:
    the view for an EventListener, nothing for a ViewEventListener, which
    holds its view."""
    view = corvane.View(view_id)
    return [(listener, (view,)) for listener in _global_listeners()] + [
        (listener, ()) for listener in _view_listeners.get(view_id, ())]


def _call(listener, name, *args):
    """(True, what it returned) when the listener has the method and it
    returned; (False, None) otherwise."""
    method = getattr(listener, name, None)
    if method is None:
        return False, None
    start = time.perf_counter()
    try:
        return True, method(*args)
    except Exception:
        traceback.print_exc()
        return False, None
    finally:
        _note_time(listener, name, time.perf_counter() - start)


def _broadcast(name, target, view_id=None):
    for listener in _global_listeners():
        _call(listener, name, target)
    for listener in list(_view_listeners.get(view_id, ())):
        _call(listener, name)


def on_api_ready():
    global _api_ready
    _api_ready = True


def attach_view(view_id):
    """Makes the view listeners that apply to a view; again for a view
    already attached does nothing."""
    if view_id in _view_listeners:
        return
    classes = [c for c in _listeners if isinstance(c, type)]
    view = corvane.View(view_id)
    settings = view.settings() if classes else None
    attached = []
    for cls in classes:
        try:
            if cls.is_applicable(settings):
                attached.append(cls(view))
        except Exception:
            traceback.print_exc()
    _view_listeners[view_id] = attached
    _gather_hooks()


def detach_view(view_id):
    if _view_listeners.pop(view_id, None):
        _gather_hooks()


def _view_event(name):
    def handler(view_id):
        _broadcast(name, corvane.View(view_id), view_id)

    handler.__name__ = name
    return handler


def _object_event(name, kind):
    def handler(object_id):
        _broadcast(name, kind(object_id))

    handler.__name__ = name
    return handler


_VIEW_EVENTS = ("on_modified", "on_selection_modified", "on_load", "on_revert", "on_reload", "on_pre_save",
                "on_post_save", "on_activated", "on_deactivated", "on_new", "on_clone", "on_post_move")
_OBJECT_EVENTS = (
    (corvane.Buffer, ("on_new_buffer", "on_associate_buffer", "on_close_buffer")),
    (corvane.Window, ("on_new_project", "on_load_project", "on_post_save_project", "on_new_window")),
)
for _name in _VIEW_EVENTS:
    globals()[_name] = _view_event(_name)
    globals()[_name + "_async"] = _view_event(_name + "_async")
for _name in ("on_pre_close", "on_close", "on_pre_move"):
    globals()[_name] = _view_event(_name)
for _kind, _names in _OBJECT_EVENTS:
    for _name in _names:
        globals()[_name] = _object_event(_name, _kind)
        globals()[_name + "_async"] = _object_event(_name + "_async", _kind)
for _name in ("on_pre_save_project", "on_pre_close_project", "on_pre_close_window"):
    globals()[_name] = _object_event(_name, corvane.Window)


def synthesize_on_activated_async():
    """After plug-ins load, the active view counts as activated for them."""
    if not _api_ready:
        return
    view_id = corvane_api.window_active_view(corvane_api.active_window())
    if view_id:
        on_activated_async(view_id)  # noqa: F821 (made above)


def on_text_command(view_id, name, args):
    return _first_rewrite(_listeners_of(view_id), "on_text_command", name, args)


def on_window_command(window_id, name, args):
    window = corvane.Window(window_id)
    return _first_rewrite([(listener, (window,)) for listener in _global_listeners()], "on_window_command", name,
                          args)


def _first_rewrite(listeners, hook, name, args):
    for listener, lead in listeners:
        called, result = _call(listener, hook, *(lead + (name, args)))
        if called and result is not None:
            return result
    return ("", None)


def on_post_text_command(view_id, name, args):
    for listener, lead in _listeners_of(view_id):
        _call(listener, "on_post_text_command", *(lead + (name, args)))


def on_post_window_command(window_id, name, args):
    for listener in _global_listeners():
        _call(listener, "on_post_window_command", corvane.Window(window_id), name, args)


def on_query_context(view_id, key, operator, operand, match_all):
    """True when a listener answers the context with True; None answers
    nothing."""
    for listener, lead in _listeners_of(view_id):
        called, result = _call(listener, "on_query_context", *(lead + (key, operator, operand, match_all)))
        if called and result is not None:
            return bool(result)
    return False


def on_query_completions(view_id, request_id, prefix, locations):
    """Every listener's completions, gathered into one answer: a list of
    entries, a (list, flags) pair or a CompletionList that may fill later."""
    answer = corvane_api.MultiCompletionList(view_id, request_id)
    for listener, lead in _listeners_of(view_id):
        called, result = _call(listener, "on_query_completions", *(lead + (prefix, locations)))
        if not called or result is None:
            continue
        if not isinstance(result, corvane.CompletionList):
            if isinstance(result, tuple) and len(result) == 2 and isinstance(result[1], int):
                result = corvane.CompletionList(list(result[0]), result[1])
            else:
                result = corvane.CompletionList(list(result))
        try:
            answer.append(result)
        except Exception:
            traceback.print_exc()
    answer.ready()


def on_hover(view_id, point, hover_zone):
    for listener, lead in _listeners_of(view_id):
        _call(listener, "on_hover", *(lead + (point, hover_zone)))


def on_exit(log_path):
    """The runner is ending: every plug-in's plugin_unloaded runs, and what
    fails is written to the on-exit log."""
    failures = [_call_hook(_plugins[name], "plugin_unloaded") for name in reversed(list(_plugins))]
    failures = [f for f in failures if f]
    _plugins.clear()
    if failures:
        try:
            with open(log_path, "w", encoding="utf-8") as log:
                log.write("\n".join(failures))
        except OSError:
            traceback.print_exc()
