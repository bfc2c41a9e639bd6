"""The edit test's plug-in: a text command that changes its view three
times in one run, and tries edits under tokens that are not its own."""

import corvane
import corvane_api


class E2eEditsCommand(corvane.TextCommand):
    # The token of the run before, which ended with that run.
    earlier_token = None

    def run(self, edit):
        view_id = self.view.id
        token = edit.edit_token
        inserted = self.view.insert(edit, 0, "<")
        corvane_api.view_replace(view_id, token, corvane.Region(1, 5), "LINE")
        corvane_api.view_insert(view_id, token, 5, ">")
        unknown = corvane_api.view_insert(view_id, token + 1000, 0, "unknown")
        earlier = -1
        if E2eEditsCommand.earlier_token is not None:
            earlier = corvane_api.view_insert(view_id, E2eEditsCommand.earlier_token, 0, "earlier")
        E2eEditsCommand.earlier_token = token
        print("e2e_edits inserted %d unknown %d earlier %d" % (inserted, unknown, earlier), flush=True)
