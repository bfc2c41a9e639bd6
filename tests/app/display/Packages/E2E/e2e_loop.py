"""The watchdog test's plug-in: once a view's text holds "x", its
on_modified never returns."""

import corvane
import corvane_api


class E2eLoop(corvane.EventListener):
    def on_modified(self, view):
        text = corvane_api.view_substr(view.id, 0, corvane_api.view_size(view.id))
        if "x" not in text:
            return
        print("e2e_loop loops", flush=True)
        while True:
            pass
