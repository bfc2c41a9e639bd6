"""The quick panel test's plug-in: a text command that opens a quick panel
whose rows carry details, an annotation and kind badges, and prints what
the user chose."""

import corvane
import corvane_api

ITEMS = [
    ("alpha_function", "<b>bold</b> detail line", "annotated", (3, 0, "")),
    ("beta_lambda", "plain detail", "", (0, ord("\u03bb"), "Lambda")),
    ("gamma_plain", "", "", (0, 0, "")),
]


def chose(index):
    print("e2e_quick_panel chose %d" % index, flush=True)


class E2eQuickPanelCommand(corvane.TextCommand):
    def run(self, edit):
        window = corvane_api.view_window(self.view.id)
        corvane_api.window_show_quick_panel(window, ITEMS, chose, None, 0, 0, "pick")
        print("e2e_quick_panel shown", flush=True)
