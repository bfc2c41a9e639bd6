// The theme class registry: callbacks run once with parents first, property
// indices follow the class chain, the fixed names keep their ids, and the
// alias and compound property kinds.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/theme_class.h"

namespace {

// Registers small descriptors for plain structs and checks callbacks, property numbers, lookup
// along the class chain, and reading, writing and resetting objects through the properties found.
// A descriptor is first initialised with a name, a parent and a callback; then its properties are
// added and finalise is called, and only then are they looked up by interned name. The structs
// keep their fields public, so a test can also look at the object directly.
struct base_object {
    int a() const { return a_; }
    void set_a(int v) { a_ = v; }
    int b() const { return b_; }
    void set_b(int v) { b_ = v; }
    int a_ = 0, b_ = 0;
};
struct derived_object : base_object {
    double q() const { return q_; }
    void set_q(double v) { q_ = v; }
    double q_ = 0;
};

// The callbacks take no arguments, so the descriptors they fill and the counters they raise live
// at file scope. The counters are not reset, so the checks for exactly 1 rely on a single test
// registering these classes.
theme_class base_descriptor;
theme_class derived_descriptor;
int base_runs = 0;
int derived_runs = 0;

void declare_base() {
    ++base_runs;
    add_property_impl("reg_a", &base_object::a, &base_object::set_a, 0, &base_descriptor);
    add_property_impl("reg_b", &base_object::b, &base_object::set_b, 0, &base_descriptor);
    base_descriptor.finalise();
}

// Makes sure the base is declared before adding anything, because the numbers of this class start
// after those of its parent. This lets the callback run before the base's own.
void declare_derived() {
    ++derived_runs;
    ensure_theme_class(&base_descriptor);
    add_property_impl("reg_q", &derived_object::q, &derived_object::set_q, 0.0, &derived_descriptor);
    derived_descriptor.finalise();
}

TEST(ThemeClass, a_class_registered_before_its_parent_numbers_its_properties_after_the_parents) {
    // The child's callback is stored first, so it runs first.
    init_theme_class(&derived_descriptor, "reg_derived", &base_descriptor, register_theme_class_callback(&declare_derived));
    init_theme_class(&base_descriptor, "reg_base", nullptr, register_theme_class_callback(&declare_base));
    // The derived callback runs first and pulls in the base's. When the base's turn comes it has
    // already run, so both counters stop at 1.
    run_class_callbacks();
    EXPECT_EQ(base_runs, 1);
    EXPECT_EQ(derived_runs, 1);
    property* q = derived_descriptor.find_property(intern_name("reg_q"));
    property* a = derived_descriptor.find_property(intern_name("reg_a"));
    property* b = base_descriptor.find_property(intern_name("reg_b"));
    ASSERT_TRUE(q && a && b);
    // The two properties of the base take 0 and 1, in either order, so the first one of the
    // derived class is 2.
    EXPECT_EQ(q->index, 2u);
    EXPECT_LT(a->index, 2u);
    EXPECT_LT(b->index, 2u);
    EXPECT_NE(a->index, b->index);
    EXPECT_EQ(base_descriptor.find_property(intern_name("reg_q")), nullptr) << "parents do not see their children's";
    EXPECT_EQ(derived_descriptor.find_property(intern_name("never_declared")), nullptr);
    EXPECT_EQ(derived_descriptor.classes.to_string(), "reg_derived");

    ensure_theme_class(&derived_descriptor);
    ensure_theme_class(&base_descriptor);
    run_class_callbacks();
    EXPECT_EQ(base_runs, 1) << "each callback runs once";
    EXPECT_EQ(derived_runs, 1);

    derived_object object;
    q->set(&object, value::make_int(3));
    EXPECT_EQ(object.q(), 3.0) << "numbers of either kind convert";
    EXPECT_FALSE(q->is_default(&object));
    q->reset(&object);
    EXPECT_TRUE(q->is_default(&object));
    a->set(&object, value("text"));
    EXPECT_EQ(object.a(), 0) << "a value of the wrong kind changes nothing";
    EXPECT_EQ(a->get(&object), value::make_int(0));
}

TEST(ThemeClass, a_second_property_of_one_name_replaces_the_first) {
    theme_class descriptor;
    // The callback is empty because the test adds the properties itself.
    init_theme_class(&descriptor, "reg_replacing", nullptr, register_theme_class_callback([] {}));
    add_property_impl("reg_same", &base_object::a, &base_object::set_a, 0, &descriptor);
    add_property_impl("reg_same", &base_object::b, &base_object::set_b, 5, &descriptor);
    descriptor.finalise();
    ASSERT_EQ(descriptor.properties.size(), 1u);
    base_object object;
    // Reset writes 5 to b and leaves a alone, so the remaining property has both the accessors and
    // the default of the second declaration.
    descriptor.find_property(intern_name("reg_same"))->reset(&object);
    EXPECT_EQ(object.b(), 5);
    EXPECT_EQ(object.a(), 0);
}

TEST(InternedNames, the_fixed_names_keep_ids_0_to_22) {
    char const* const expected[] = {
        "bounds",         "calculate_size_animation", "caret",           "color",
        "content_margin", "focus_highlight",          "fold_button_animation", "hover_animation",
        "layer0.inner_margin", "layer0.opacity",      "layer0.texture",  "layer0.tint",
        "opacity",        "position.x",               "position.y",      "remove_animation",
        "scroll_adjust",  "scroll_target_size",       "scrollx",         "scrolly",
        "size.height",    "size.width",               "update_progress",
    };
    // Interned before the fixed names are looked at, to show that another name cannot take one of
    // their ids. It gets 23 or higher.
    intern_name("a_name_of_a_test");
    for (int id = 0; id < 23; ++id) {
        EXPECT_EQ(interned_name(id).str(), expected[id]) << id;
        EXPECT_EQ(intern_name(expected[id]), id);
    }
    EXPECT_EQ(fixed_name_count, 23);
    EXPECT_EQ(name_update_progress, 22);
    EXPECT_GE(intern_name("a_name_of_a_test"), 23);
    // An id that was not handed out, negative or too large, gives an empty name instead of
    // failing.
    EXPECT_TRUE(interned_name(-1).empty());
    EXPECT_TRUE(interned_name(0x12345).empty());
}

// A compound value with its own descriptor, counting writes.
struct font_like {
    double size() const { return size_; }
    void set_size(double v) {
        size_ = v;
        ++sets;
    }
    double size_ = 12;
    int sets = 0;
};

theme_class font_like_descriptor;
// The default of 12 equals the initial size_, so a new font counts as unchanged.
void declare_font_like() {
    add_property_impl("size", &font_like::size, &font_like::set_size, 12.0, &font_like_descriptor);
    font_like_descriptor.finalise();
}

// Reading goes through the const accessor and writing through the other, which counts its calls.
// The count shows whether a property asked for write access at all.
struct font_owner {
    font_like const& font() const { return f; }
    font_like& font_for_change() {
        ++write_accesses;
        return f;
    }
    double line() const { return line_; }
    void set_line(double v) { line_ = v; }
    font_like f;
    int write_accesses = 0;
    double line_ = 1;
};

TEST(ThemeClass, compound_and_alias_properties) {
    init_theme_class(&font_like_descriptor, "reg_font_like", nullptr, register_theme_class_callback(&declare_font_like));
    theme_class owner_descriptor;
    init_theme_class(&owner_descriptor, "reg_font_owner", nullptr, register_theme_class_callback([] {}));
    // Joins the prefix and the inner names, so "size" becomes "font.size". That name exists only
    // once declare_font_like has run; the test leaves this to the registry, which is why the
    // font's descriptor is initialised first.
    add_compound_properties("font", &font_owner::font, &font_owner::font_for_change, &font_like_descriptor,
                            &owner_descriptor);
    add_property_impl("line", &font_owner::line, &font_owner::set_line, 1.0, &owner_descriptor);
    // Shares the accessors of "line" but is given no default, so it has nothing to compare with or
    // return to.
    add_property_alias("line_alias", &font_owner::line, &font_owner::set_line, &owner_descriptor);
    owner_descriptor.finalise();

    property* size = owner_descriptor.find_property(intern_name("font.size"));
    ASSERT_NE(size, nullptr);
    font_owner owner;
    // The property reads the font first and finds 12 already there, so it stops before asking for
    // write access.
    size->set(&owner, value::make_double(12));
    EXPECT_EQ(owner.f.sets, 0) << "the value it already has calls no setter";
    EXPECT_EQ(owner.write_accesses, 0);
    EXPECT_TRUE(size->is_default(&owner));
    size->reset(&owner);
    EXPECT_EQ(owner.write_accesses, 0) << "a default value is not reset";
    size->set(&owner, value::make_double(15));
    EXPECT_EQ(owner.f.size(), 15);
    EXPECT_EQ(owner.f.sets, 1);
    EXPECT_EQ(size->get(&owner), value::make_double(15));
    // Now 15 differs from the default, so the reset does write and brings back 12.
    size->reset(&owner);
    EXPECT_EQ(owner.f.size(), 12);

    property* alias = owner_descriptor.find_property(intern_name("line_alias"));
    ASSERT_NE(alias, nullptr);
    alias->set(&owner, value::make_double(4));
    EXPECT_EQ(owner.line(), 4);
    EXPECT_TRUE(alias->is_default(&owner)) << "an alias always counts as default";
    alias->reset(&owner);
    EXPECT_EQ(owner.line(), 4) << "and never resets";
    // The same field does go back from 4 to 1 through "line", which has a default.
    owner_descriptor.find_property(intern_name("line"))->reset(&owner);
    EXPECT_EQ(owner.line(), 1);
}

}  // namespace
