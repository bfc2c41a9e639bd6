// Header bars, title-bar colours and transparent windows of this process,
// read back from GTK's style contexts and with xwininfo.

#include <dlfcn.h>
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/px_window_record.h"
#include "platform/title_bar_colors.h"
#include "tests/platform/display/gtk_in_process.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;

template <typename F>
F* gtk_symbol(char const* name) {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* found = gtk ? dlsym(gtk, name) : nullptr;
    if (gtk) dlclose(gtk);
    return reinterpret_cast<F*>(found);
}

GdkRGBA text_colour_of(void* widget) {
    GdkRGBA colour{};
    GtkStyleContext* style = gtk_api.gtk_widget_get_style_context(static_cast<GtkWidget*>(widget));
    gtk_symbol<void(GtkStyleContext*, GtkStateFlags, GdkRGBA*)>("gtk_style_context_get_color")(
        style, GTK_STATE_FLAG_NORMAL, &colour);
    return colour;
}

TEST(window_decorations_threads, a_header_bar_carries_the_title_and_takes_the_colours) {
    REQUIRE_GTK_RIG(rig);
    px_set_client_side_decorations(true);
    px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Doc", 0, 300, 200);
    ASSERT_NE(window->header_bar, nullptr);
    px_window_set_title(window, "Doc", 0x10);
    auto title = gtk_symbol<char const*(GtkHeaderBar*)>("gtk_header_bar_get_title");
    EXPECT_STREQ(title(static_cast<GtkHeaderBar*>(window->header_bar)), "Doc - Corvane Text (SAFE MODE)");
    auto has_class = gtk_symbol<gboolean(GtkStyleContext*, char const*)>("gtk_style_context_has_class");
    EXPECT_TRUE(has_class(gtk_api.gtk_widget_get_style_context(static_cast<GtkWidget*>(window->gtk_window)),
                          "px-window"));
    px_window_show(window, true);
    settle_gtk();
    GdkRGBA const theme = text_colour_of(window->header_bar);
    px_window_set_title_bar_colors(window, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 0, 1});
    GdkRGBA const coloured = text_colour_of(window->header_bar);
    EXPECT_EQ(coloured.red, 1);
    EXPECT_EQ(coloured.green, 1);
    EXPECT_EQ(coloured.blue, 0);
    // A colour without alpha takes the style sheet away again.
    px_window_set_title_bar_colors(window, {0, 0, 0, 0}, {1, 1, 0, 1});
    GdkRGBA const back = text_colour_of(window->header_bar);
    EXPECT_EQ(back.red, theme.red);
    EXPECT_EQ(back.green, theme.green);
    EXPECT_EQ(back.blue, theme.blue);
    px_window_destroy(window);
    settle_gtk(100);
}

TEST(window_decorations_threads, without_a_header_bar_colours_change_nothing) {
    REQUIRE_GTK_RIG(rig);
    px_set_client_side_decorations(true);
    px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Plain", px_window_no_header_bar, 300, 200);
    EXPECT_EQ(window->header_bar, nullptr);
    px_window_show(window, true);
    settle_gtk();
    GdkRGBA const before = text_colour_of(window->menu_bar);
    px_window_set_title_bar_colors(window, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 0, 1});
    GdkRGBA const after = text_colour_of(window->menu_bar);
    EXPECT_EQ(after.red, before.red);
    EXPECT_EQ(after.blue, before.blue);
    px_window_destroy(window);
    settle_gtk(100);
}

int depth_of(test_support::display_rig* rig, std::string const& title) {
    std::string info;
    rig->run({"xwininfo", "-name", title}, &info);
    std::size_t const at = info.find("Depth:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(window_decorations_threads, a_transparent_window_takes_the_screens_rgba_visual) {
    REQUIRE_GTK_RIG(rig);
    if (test_support::find_program("xwininfo").empty()) GTEST_SKIP() << "xwininfo is not installed";
    px_window_t* clear = px_create_window(new idle_window_handler, nullptr, "Clear", px_window_transparent, 200, 100);
    px_window_t* solid = px_create_window(new idle_window_handler, nullptr, "Solid", 0, 200, 100);
    px_window_show(clear, true);
    px_window_show(solid, true);
    EXPECT_TRUE(run_gtk_until([&] { return depth_of(rig, "Clear - Corvane Text") > 0; }));
    EXPECT_EQ(depth_of(rig, "Clear - Corvane Text"), clear->alpha_visual ? 32 : 24);
    EXPECT_EQ(depth_of(rig, "Solid - Corvane Text"), 24);
    EXPECT_FALSE(solid->alpha_visual);
    px_window_destroy(clear);
    px_window_destroy(solid);
    settle_gtk(100);
}

}  // namespace
