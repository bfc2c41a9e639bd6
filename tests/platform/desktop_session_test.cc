/*
 * Checks how a KDE session and a GNOME desktop are recognised from the text of a desktop variable.
 * The KDE check takes the whole name in any case, while the GNOME check looks into a
 * colon-separated list and minds the case. Empty text and null, which stands for an unset
 * variable, count as neither.
 */
#include "platform/desktop_session.h"

#include <gtest/gtest.h>

namespace {

TEST(desktop_session, kde_is_named_kde_or_plasma_in_any_case) {
    struct kde_case {
        char const* session;
        bool kde;
    };
    // "plasmawayland" must not count, so matching only the start of the name would be wrong.
    for (kde_case c : {kde_case{"KDE", true}, {"kde", true}, {"plasma", true}, {"PLASMA", true}, {"PlAsMa", true},
                       {"plasmawayland", false}, {"gnome", false}, {"", false}, {nullptr, false}})
        EXPECT_EQ(is_kde_session(c.session), c.kde) << (c.session ? c.session : "(unset)");
}

TEST(desktop_session, gnome_anywhere_in_the_desktop_list) {
    struct gnome_case {
        char const* desktops;
        bool gnome;
    };
    for (gnome_case c : {gnome_case{"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Classic:GNOME", true},
                         {"KDE", false}, {"gnome", false}, {"", false}, {nullptr, false}})
        EXPECT_EQ(is_gnome_desktop(c.desktops), c.gnome) << (c.desktops ? c.desktops : "(unset)");
}

}  // namespace
