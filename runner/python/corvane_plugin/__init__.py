"""What the runner calls: plug-in loading and the end of the runner."""

import importlib
import importlib.machinery
import os
import sys
import traceback

import corvane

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
    sys.modules.pop(module_name, None)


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
    return True


def unload_plugin(module_name):
    _forget(module_name)


def loaded_plugins():
    return list(_plugins)


def application_commands():
    """(command object, name) pairs of the loaded plug-ins."""
    return [(c, c.name()) for c in _application_commands]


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
