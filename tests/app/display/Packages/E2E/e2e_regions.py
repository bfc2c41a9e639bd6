"""The region test's plug-in: a text command that marks the view's first
word with a region set whose annotation is a magenta HTML block."""

import corvane
import corvane_api

ANNOTATION = '<body style="background-color: #ff00ff; color: #ff00ff">NOTE NOTE NOTE</body>'


class E2eRegionsCommand(corvane.TextCommand):
    def run(self, edit):
        corvane_api.view_add_regions(self.view.id, "e2e", [corvane.Region(0, 4)], "invalid", "dot", 0,
                                     [ANNOTATION], "", 0, 0)
        print("e2e_regions added %d" % len(corvane_api.view_get_regions(self.view.id, "e2e")), flush=True)
