/*
 * Checks the two tables of the view registry: the ids given to text controls, and the edit tokens
 * that let one view be edited. Zero stands for no control and no view, so it is never given as an
 * id and never accepted for a binding. A token has to be added and then bound before it allows
 * anything, and it stops allowing once removed.
 */
#include "plugin/host/plugin_view_registry.h"

#include <gtest/gtest.h>

namespace {

// The registry never calls a control here, so any distinct addresses serve.
tandril_text_control* fake_control(int n) { return reinterpret_cast<tandril_text_control*>(uintptr_t(16 * n)); }

TEST(plugin_view_registry, a_control_keeps_its_id_until_it_goes) {
    plugin_view_registry views;
    uint32_t const first = views.register_control(fake_control(1));
    uint32_t const second = views.register_control(fake_control(2));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Registering a known control again answers the id it already has.
    EXPECT_EQ(views.register_control(fake_control(1)), first);
    EXPECT_EQ(views.control_of(second), fake_control(2));
    views.unregister_control(fake_control(2));
    EXPECT_EQ(views.control_of(second), nullptr);
    // Removal clears both directions, from id to control and from control to id.
    EXPECT_EQ(views.id_of(fake_control(2)), 0u);
    // A control that comes again is a new one: its old id stays unused.
    EXPECT_NE(views.register_control(fake_control(2)), second);
    EXPECT_EQ(views.control_of(0), nullptr);
}

TEST(plugin_view_registry, an_edit_token_binds_once_to_one_view_while_it_lasts) {
    plugin_view_registry views;
    uint32_t const token = views.add_edit_token();
    uint32_t const other = views.add_edit_token();
    EXPECT_NE(token, other);
    EXPECT_FALSE(views.edit_token_allows(token, 3)) << "unbound";
    struct step {
        uint32_t token;
        uint32_t view;
        bool binds;
    } const steps[] = {
        {token, 0, false},  // no view
        {token, 3, true},
        {token, 3, false},  // bound already
        {token, 4, false},
        {other, 4, true},
        {99, 4, false},     // never given
    };
    // The rows run in order against one registry, so their order matters: the second binds the
    // token, and the third is refused although it names the same view.
    for (step const& s : steps) EXPECT_EQ(views.bind_edit_token(s.token, s.view), s.binds) << s.token << " " << s.view;
    EXPECT_TRUE(views.edit_token_allows(token, 3));
    EXPECT_FALSE(views.edit_token_allows(token, 4));
    views.remove_edit_token(token);
    EXPECT_FALSE(views.edit_token_allows(token, 3));
    // Removing one token leaves the binding of the other in place.
    EXPECT_TRUE(views.edit_token_allows(other, 4));
}

}  // namespace
