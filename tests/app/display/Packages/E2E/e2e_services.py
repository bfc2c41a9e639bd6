"""The end-to-end test's plug-in for the editor's services: a text command
that reads, writes, erases and watches a settings object, reads its view's
text and what holds it, reads resources of a folder package and a zipped
one and where they lie, sets a timer, and prints what it saw on one line
each."""

import os

import corvane
import corvane_api


class E2eServicesCommand(corvane.TextCommand):
    def run(self, edit):
        settings_id = corvane_api.load_settings("E2E.corvane-settings")
        heard = []
        corvane_api.settings_add_on_change(settings_id, "probe", lambda: heard.append("probe"))
        corvane_api.settings_set(settings_id, "probe", {"list": [1, 2.5, "x"], "on": True})
        got = corvane_api.settings_get(settings_id, "probe")
        has = corvane_api.settings_has(settings_id, "probe")
        corvane_api.settings_set(settings_id, "probe", {"list": [1, 2.5, "x"], "on": True})
        after_same = len(heard)
        corvane_api.settings_erase(settings_id, "probe")
        erased = not corvane_api.settings_has(settings_id, "probe")
        after_erase = len(heard)
        corvane_api.settings_clear_on_change(settings_id, "probe")
        corvane_api.settings_set(settings_id, "probe", 7)
        print("e2e settings: got=%r has=%r same=%d erased=%r heard=%d cleared=%d default=%r"
              % (got == {"list": [1, 2.5, "x"], "on": True}, has, after_same, erased, after_erase, len(heard),
                 corvane_api.settings_get_default(settings_id, "absent", "fallback")), flush=True)

        view_id = self.view.id
        size = corvane_api.view_size(view_id)
        print("e2e view: size=%d text=%r rowcol=%r" % (size, corvane_api.view_substr(view_id, 0, size),
                                                        tuple(corvane_api.view_row_col(view_id, size))), flush=True)
        window_id = corvane_api.view_window(view_id)
        status = corvane_api.stat_resource_file("Packages/E2E/e2e_services.py")
        folder = corvane_api.stat_resource_dir("Packages/E2E")
        print("e2e identity: window=%r sheet=%r clones=%r file=%r size=%r folder=%r missing=%r" % (
            window_id != 0 and window_id == corvane_api.active_window(),
            corvane_api.view_sheet_id(view_id) == corvane_api.window_active_sheet(window_id),
            list(corvane_api.view_clones(view_id)),
            status is not None and status[0].endswith("/E2E/e2e_services.py") and os.path.isfile(status[0]),
            status is not None and status[1] == os.path.getsize(status[0]),
            folder is not None and os.path.isdir(folder[0]),
            corvane_api.stat_resource_file("Packages/E2E/none.py")), flush=True)
        # A failed read answers the exception's class.
        climbed = corvane_api.load_resource("Packages/Zipped/../E2E/e2e_services.py", 1 << 20)
        climbed = climbed.__name__ if isinstance(climbed, type) else "read"
        print("e2e resources: zipped=%r found=%r plain=%r climbed=%s" % (
            corvane_api.load_resource("Packages/Zipped/zipped.txt", 1 << 20),
            sorted(corvane_api.find_resources("zipped.txt")),
            corvane_api.load_resource("Packages/E2E/e2e_services.py", 1 << 20).startswith('"""'), climbed),
            flush=True)
        corvane_api.set_timeout(lambda: print("e2e timer fired", flush=True), 0)
