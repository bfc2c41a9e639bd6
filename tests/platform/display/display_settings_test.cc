// Desktop settings read through GTK on the rig's display, in this process.
// GTK starts threads of its own, hence the suite names.

#include <dlfcn.h>
#include <glib-object.h>

#include <string>

#include <gtest/gtest.h>

#include "core/binary_stream.h"
#include "platform/system_settings.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/support/oracle.h"

namespace {

// GTK's settings object, found apart from the platform's own binding.
GObject* gtk_settings() {
    // RTLD_NOLOAD finds GTK only if this process has already loaded it, so this lookup never loads
    // GTK itself. Null means the library is not there yet.
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gtk) return nullptr;
    auto get_default = reinterpret_cast<GObject* (*)()>(dlsym(gtk, "gtk_settings_get_default"));
    GObject* settings = get_default ? get_default() : nullptr;
    // Gives back just the reference taken by the dlopen above. The reference that loaded GTK keeps
    // the library, and so the settings object, in place.
    dlclose(gtk);
    return settings;
}

// A macro because both the skip and the assertion must return from the test body itself. It
// declares `rig` and `settings` in the test's scope, and the rig comes first since it is what
// starts GTK.
#define REQUIRE_GTK(settings)                                                           \
    REQUIRE_GTK_RIG(rig);                                                               \
    GObject* settings = gtk_settings();                                                 \
    ASSERT_NE(settings, nullptr)

TEST(display_settings_threads, the_blink_period_follows_gtk_settings_once_forgotten) {
    REQUIRE_GTK(settings);
    struct blink_case {
        int time_ms;
        gboolean blink;
        double period;
    };
    // Milliseconds become seconds, 1200 giving 1.2, and a cursor that does not blink gives 0
    // whatever its time. The last case leaves 0.5 as the kept value, which the check after the
    // loop relies on.
    for (blink_case c : {blink_case{1200, TRUE, 1.2}, {1200, FALSE, 0}, {500, TRUE, 0.5}}) {
        g_object_set(settings, "gtk-cursor-blink-time", c.time_ms, "gtk-cursor-blink", c.blink, nullptr);
        forget_cursor_blink_period();
        EXPECT_EQ(px_cursor_blink_period(), c.period) << c.time_ms << (c.blink ? " blinking" : " steady");
    }
    // Kept until forgotten again.
    g_object_set(settings, "gtk-cursor-blink-time", 800, nullptr);
    // The setting now says 800 ms, so a fresh read would give 0.8.
    EXPECT_EQ(px_cursor_blink_period(), 0.5);
}

bool prefers_dark(GObject* settings) {
    // g_object_get writes a whole gboolean, which is an int, so a bool must not be passed here.
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark;
}

TEST(display_settings_threads, the_startup_section_round_trips_the_dark_preference) {
    REQUIRE_GTK(settings);
    for (gboolean dark : {gboolean{TRUE}, gboolean{FALSE}}) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
        binary_output_stream out;
        px_save_startup_state(out);
        // Cleared between save and load, so that in the TRUE pass only the load can bring the
        // preference back.
        g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
        binary_input_stream in(out.begin, out.end);
        px_load_startup_state(in);
        EXPECT_TRUE(in.ok());
        // The load must use up exactly the bytes the save wrote.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(prefers_dark(settings), static_cast<bool>(dark));
    }
}

TEST(display_settings_threads, a_truncated_startup_section_loads_nothing) {
    REQUIRE_GTK(settings);
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    binary_input_stream empty(nullptr, nullptr);
    px_load_startup_state(empty);
    EXPECT_FALSE(empty.ok());
    EXPECT_FALSE(prefers_dark(settings));
}

// The gsettings tool reads the same key through its own GIO, under the same
// (memory) backend; without the schema it fails and overlay scrolling is off.
TEST(display_settings_threads, overlay_scrolling_agrees_with_the_gsettings_tool) {
    REQUIRE_GTK(settings);
    if (!test_support::have_program("gsettings")) GTEST_SKIP() << "gsettings is not installed (package libglib2.0-bin)";
    auto const answer = test_support::run_child({test_support::find_program("gsettings"), "get",
                                                 "org.gnome.desktop.interface", "overlay-scrolling"},
                                                rig->environment());
    // The tool prints the value with a newline, hence the exact text. A failed run counts as off.
    bool const expected = answer.status == 0 && answer.out == "true\n";
    EXPECT_EQ(px_overlay_scrolling_enabled(), expected) << answer.out << answer.err;
}

}  // namespace
