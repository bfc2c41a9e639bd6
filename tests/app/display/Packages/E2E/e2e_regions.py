"""The region test's plug-in: a text command that marks the view's first
word with a region set whose annotation is a magenta HTML link, and puts a
cyan HTML link below the first line as a phantom. Following either link
prints its target."""

import corvane
import corvane_api

ANNOTATION = ('<body style="background-color: #ff00ff; color: #ff00ff">'
              '<a href="note" style="color: #ff00ff">NOTE NOTE NOTE</a></body>')
PHANTOM = ('<body style="background-color: #00ffff; color: #00ffff">'
           '<a href="phantom" style="color: #00ffff">LINK LINK LINK LINK</a></body>')


def followed(kind):
    return lambda href: print("e2e_regions %s link %s" % (kind, href), flush=True)


class E2eRegionsCommand(corvane.TextCommand):
    def run(self, edit):
        view = self.view.id
        corvane_api.view_add_regions(view, "e2e", [corvane.Region(0, 4)], "invalid", "dot", 0,
                                     [ANNOTATION], "", followed("annotation"), None)
        phantom = corvane_api.view_add_phantom(view, "e2e", corvane.Region(4, 4), PHANTOM, 1,
                                               followed("phantom"))
        print("e2e_regions added %d" % len(corvane_api.view_get_regions(view, "e2e")), flush=True)
        print("e2e_regions phantom at %s" % (corvane_api.view_query_phantoms(view, [phantom]),), flush=True)
