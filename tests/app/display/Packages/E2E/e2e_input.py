"""The palette test's plug-in: a text command that asks in the palette for
a word from a list, then for a suffix as text, and inserts both at each
caret; and a command the palette must not offer, which is hidden."""

import corvane
import corvane_api


class WordInputHandler(corvane.CommandInputHandler):
    def setup_(self, args):
        items = [("alpha", "A"), ("beta", "B")]
        print("e2e_pick asks for a word", flush=True)
        return (items, {"type": "list", "placeholder_text": "Word"})

    def create_input_handler_(self, args):
        return SuffixInputHandler()


class SuffixInputHandler(corvane.CommandInputHandler):
    def setup_(self, args):
        print("e2e_pick asks for a suffix after", args.get("word"), flush=True)
        return ([], {"placeholder_text": "Suffix"})

    def create_input_handler_(self, args):
        return None


class E2ePickCommand(corvane.TextCommand):
    def input(self, args):
        return None if "word" in args else WordInputHandler()

    def run(self, edit, word="", suffix=""):
        view_id = self.view.id
        for index in range(corvane_api.view_selection_size(view_id)):
            caret = corvane_api.view_selection_get(view_id, index).b
            self.view.insert(edit, caret, word + suffix)
        print("e2e_pick ran with", word, suffix, flush=True)


class E2eHiddenCommand(corvane.TextCommand):
    def is_visible(self, *args):
        return False

    def run(self, edit):
        self.view.insert(edit, 0, "hidden")
