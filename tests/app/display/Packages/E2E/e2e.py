"""The end-to-end test's plug-in: a text command that inserts "hello" at
each caret, and says on standard output that it ran."""

import corvane
import corvane_api


class E2eInsertCommand(corvane.TextCommand):
    def run(self, edit):
        view_id = self.view.id
        for index in range(corvane_api.view_selection_size(view_id)):
            caret = corvane_api.view_selection_get(view_id, index).b
            self.view.insert(edit, caret, "hello")
        print("e2e_insert ran", flush=True)
