"""The corvane and corvane_plugin packages under the system's Python 3.11,
with a stand-in for the runner's built-in corvane_api. The example plug-in
is the one of docs/plugins.md, taken from the page itself."""

import contextlib
import io
import os
import re
import sys
import tempfile
import types
import unittest
import zipfile

SOURCE_ROOT = sys.argv.pop(1)
sys.path.insert(0, os.path.join(SOURCE_ROOT, "runner", "python"))
sys.modules["corvane_api"] = types.ModuleType("corvane_api")
# What the runner last got, as it keeps it.
published_hooks = []
sys.modules["corvane_api"].set_listened_hooks = \
    lambda names: published_hooks.__setitem__(slice(None), [None if names is None else set(names)])
sys.dont_write_bytecode = True

import corvane  # noqa: E402
import corvane_plugin  # noqa: E402


def example_plugin():
    with open(os.path.join(SOURCE_ROOT, "docs", "plugins.md"), encoding="utf-8") as page:
        return re.search(r"```python\n(.*?)```", page.read(), re.S).group(1)


class PluginLoading(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        sys.path.insert(0, self.folder.name)
        self.addCleanup(sys.path.remove, self.folder.name)
        self.addCleanup(self.unload_all)

    def unload_all(self):
        for name in corvane_plugin.loaded_plugins():
            corvane_plugin.unload_plugin(name)
        corvane_plugin.update_compressed_packages([])
        for name in list(sys.modules):
            if name.split(".")[0] in ("Greeter", "Zipped", "Bad"):
                del sys.modules[name]

    def write(self, package, module, text):
        os.makedirs(os.path.join(self.folder.name, package), exist_ok=True)
        with open(os.path.join(self.folder.name, package, module + ".py"), "w", encoding="utf-8") as f:
            f.write(text)

    def load_quietly(self, module_name):
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            loaded = corvane_plugin.reload_plugin(module_name)
        return loaded, errors.getvalue()

    def check_greeter(self, module_name):
        loaded, errors = self.load_quietly(module_name)
        self.assertTrue(loaded, errors)
        self.assertEqual([name for _, name in corvane_plugin.application_commands()], ["say_hello"])
        module = sys.modules[module_name]
        self.assertEqual(module.greetings, ["loaded"])
        command, _ = corvane_plugin.application_commands()[0]
        command.run(name="plug-ins")
        self.assertEqual(module.greetings, ["loaded", "Hello, plug-ins!"])
        corvane_plugin.unload_plugin(module_name)
        self.assertEqual(module.greetings[-1], "unloaded")
        self.assertEqual(corvane_plugin.application_commands(), [])

    def test_example_loads_from_a_folder_package(self):
        self.write("Greeter", "greeter", example_plugin())
        self.check_greeter("Greeter.greeter")

    def test_example_loads_from_a_zipped_package(self):
        archive = os.path.join(self.folder.name, "Zipped.corvane-package")
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("greeter.py", example_plugin())
        corvane_plugin.update_compressed_packages([archive])
        self.check_greeter("Zipped.greeter")

    def test_bad_plugins_print_a_traceback_and_the_others_load(self):
        bad = {
            "raises": "raise RuntimeError('broken on import')\n",
            "missing": "import no_such_module_anywhere\n",
            "newer_syntax": "type Alias = int\n",
        }
        for module, text in bad.items():
            self.write("Bad", module, text)
        self.write("Greeter", "greeter", example_plugin())
        for module in bad:
            loaded, errors = self.load_quietly("Bad." + module)
            self.assertFalse(loaded, module)
            self.assertIn("Traceback", errors, module)
        loaded, errors = self.load_quietly("Greeter.greeter")
        self.assertTrue(loaded, errors)
        self.assertEqual(corvane_plugin.loaded_plugins(), ["Greeter.greeter"])

    def test_a_failing_hook_is_printed_and_the_module_stays_loaded(self):
        self.write("Greeter", "hooks", "def plugin_loaded():\n    raise ValueError('hook')\n")
        loaded, errors = self.load_quietly("Greeter.hooks")
        self.assertTrue(loaded)
        self.assertIn("ValueError: hook", errors)

    def test_a_listener_that_raises_is_reported_once_and_the_others_still_run(self):
        self.write("Greeter", "listeners", (
            "import corvane\n"
            "seen = []\n"
            "class Broken(corvane.EventListener):\n"
            "    def on_modified(self, view):\n"
            "        raise ValueError('listener')\n"
            "class Working(corvane.EventListener):\n"
            "    def on_modified(self, view):\n"
            "        seen.append(view)\n"))
        self.assertTrue(self.load_quietly("Greeter.listeners")[0])
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            corvane_plugin.on_modified(5)
        self.assertEqual(errors.getvalue().count("Traceback"), 1)
        self.assertIn("ValueError: listener", errors.getvalue())
        module = sys.modules["Greeter.listeners"]
        self.assertEqual(module.seen, [corvane.View(5)])
        corvane_plugin.unload_plugin("Greeter.listeners")
        corvane_plugin.on_modified(6)
        self.assertEqual(module.seen, [corvane.View(5)])

    def test_on_exit_unloads_and_logs_failures(self):
        self.write("Greeter", "exits", "def plugin_unloaded():\n    raise ValueError('at exit')\n")
        self.assertTrue(self.load_quietly("Greeter.exits")[0])
        log = os.path.join(self.folder.name, "on_exit.log")
        corvane_plugin.on_exit(log)
        with open(log, encoding="utf-8") as f:
            self.assertIn("ValueError: at exit", f.read())
        self.assertEqual(corvane_plugin.loaded_plugins(), [])


class ListenedHooks(PluginLoading):
    """The hook names the runner holds, which let it skip an event's Python
    call, against getattr on every loaded listener (view listener classes
    and attached instances too): no hook a listener answers is skipped."""

    HOOKS = sorted(name for name in vars(corvane_plugin)
                   if name.startswith("on_") and name not in ("on_api_ready", "on_exit"))

    def setUp(self):
        super().setUp()
        corvane_api = sys.modules["corvane_api"]
        corvane_api.view_settings = lambda view_id: 0
        self.addCleanup(delattr, corvane_api, "view_settings")
        self.addCleanup(corvane_plugin._view_listeners.clear)

    def check(self, step):
        everyone = list(corvane_plugin._listeners)
        for attached in corvane_plugin._view_listeners.values():
            everyone.extend(attached)
        hooks = published_hooks[0]
        self.assertEqual(hooks, None if corvane_plugin._hooks is None else set(corvane_plugin._hooks), step)
        for hook in self.HOOKS:
            listened = hooks is None or hook in hooks
            if any(getattr(listener, hook, None) is not None for listener in everyone):
                self.assertTrue(listened, "%s: %s would be skipped" % (step, hook))
            # Held only when some listener has it, if only as None.
            self.assertEqual(listened, any(hasattr(listener, hook) for listener in everyone), "%s: %s" % (step, hook))

    def test_the_gathered_hooks_follow_loads_attaches_and_unloads(self):
        self.write("Greeter", "plain", (
            "import corvane\n"
            "class Base:\n"
            "    def on_post_text_command(self, view, name, args): pass\n"
            "class Typing(Base, corvane.EventListener):\n"
            "    def on_modified(self, view): pass\n"
            "    on_load = None\n"
            "class PerView(corvane.ViewEventListener):\n"
            "    def __init__(self, view):\n"
            "        super().__init__(view)\n"
            "        self.on_query_context = lambda key, op, operand, match_all: True\n"
            "    def on_hover_async(self, point, zone): pass\n"))
        self.write("Greeter", "dynamic", (
            "import corvane\n"
            "class Anything(corvane.EventListener):\n"
            "    def __getattr__(self, name):\n"
            "        return lambda *args: None\n"))
        steps = [
            ("nothing loaded", lambda: None),
            ("a class, a base and a view class", lambda: self.load_quietly("Greeter.plain")),
            ("a view attached", lambda: corvane_plugin.attach_view(4)),
            ("a listener answering every name", lambda: self.load_quietly("Greeter.dynamic")),
            ("that listener unloaded", lambda: corvane_plugin.unload_plugin("Greeter.dynamic")),
            ("the view detached", lambda: corvane_plugin.detach_view(4)),
            ("everything unloaded", lambda: corvane_plugin.unload_plugin("Greeter.plain")),
        ]
        for step, act in steps:
            act()
            self.check(step)
        self.assertEqual(corvane_plugin._hooks, frozenset())

    def test_view_listeners_get_no_view_and_event_listeners_get_it(self):
        self.write("Greeter", "both", (
            "import corvane\n"
            "heard = []\n"
            "class Global(corvane.EventListener):\n"
            "    def __getattr__(self, name):\n"
            "        if not name.startswith('on_'): raise AttributeError(name)\n"
            "        return lambda *args: heard.append(('global', name) + args)\n"
            "class PerView(corvane.ViewEventListener):\n"
            "    def __getattr__(self, name):\n"
            "        if not name.startswith('on_'): raise AttributeError(name)\n"
            "        return lambda *args: heard.append(('view', name) + args)\n"))
        self.assertTrue(self.load_quietly("Greeter.both")[0])
        corvane_plugin.attach_view(4)
        heard = sys.modules["Greeter.both"].heard
        view = corvane.View(4)
        calls = [
            (lambda: corvane_plugin.on_text_command(4, "n", {}), ("n", {})),
            (lambda: corvane_plugin.on_post_text_command(4, "n", {}), ("n", {})),
            (lambda: corvane_plugin.on_query_context(4, "k", 1, 2, True), ("k", 1, 2, True)),
            (lambda: corvane_plugin.on_hover(4, 12, 2), (12, 2)),
            (lambda: corvane_plugin.on_modified(4), ()),
        ]
        for call, arguments in calls:
            heard.clear()
            call()
            self.assertEqual([entry[0] for entry in heard], ["global", "view"])
            name = heard[0][1]
            self.assertEqual(heard, [("global", name, view) + arguments, ("view", name) + arguments])


class Records(unittest.TestCase):
    def test_command_names(self):
        cases = {
            "HelloWorldCommand": "hello_world",
            "ToggleHTMLCommand": "toggle_html",
            "Run2Command": "run2",
            "Plain": "plain",
        }
        for class_name, expected in cases.items():
            cls = type(class_name, (corvane.ApplicationCommand,), {})
            self.assertEqual(corvane.command_name(cls), expected)

    def test_input_handler_names(self):
        cases = {"NameInputHandler": "name", "FilePathInputHandler": "file_path", "Other": "other"}
        for class_name, expected in cases.items():
            handler = type(class_name, (corvane.CommandInputHandler,), {})()
            self.assertEqual(handler.name(), expected)
        self.assertEqual(corvane.BackInputHandler().name(), "_Back")

    def test_a_completion_list_hands_late_completions_to_its_target(self):
        received = []
        target = types.SimpleNamespace(completions_ready=lambda c, f: received.append((c, f)))
        later = corvane.CompletionList()
        self.assertIsNone(later.completions)
        later.target = target
        later.set_completions(["a"], 2)
        later.set_completions(["b"], 0)
        self.assertEqual(received, [(["a"], 2)])

    def test_completion_item_has_exactly_its_seven_slots(self):
        self.assertEqual(corvane.CompletionItem.__slots__,
                         ("trigger", "annotation", "completion", "completion_format", "kind", "details", "flags"))
        with self.assertRaises(AttributeError):
            corvane.CompletionItem("t").other = 1

    def test_region(self):
        r = corvane.Region(7, 2)
        self.assertEqual((r.begin(), r.end(), r.size(), r.xpos), (2, 7, 5, -1.0))
        self.assertEqual(corvane.Region(3), corvane.Region(3, 3))
        self.assertTrue(r.contains(7) and not r.contains(8))

    def test_records_take_their_fields_in_order(self):
        s = corvane.Syntax("Packages/P/p.syntax", "P", False, "source.p")
        self.assertEqual((s.path, s.name, s.hidden, s.scope), ("Packages/P/p.syntax", "P", False, "source.p"))
        with self.assertRaises(TypeError):
            corvane.Syntax("only one")
        self.assertTrue(issubclass(corvane.FileTooLargeError, Exception))


if __name__ == "__main__":
    unittest.main()
