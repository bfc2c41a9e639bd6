#pragma once
// One descriptor per control class (and per compound value type): its
// name, its parent's descriptor and the properties it declares. Each
// class's file registers a declaration callback at static initialisation;
// start-up runs them all once, every callback first ensuring its parent,
// so a parent is finalised before its children in any registration order.
//
//     theme_class my_control_class;
//     void declare_my_control() {
//         ensure_theme_class(&parent_class);
//         add_property_impl("spacing", &my_control::spacing, &my_control::set_spacing, 0.0, &my_control_class);
//         my_control_class.finalise();
//     }
//     theme_class_registration my_control_registration(&my_control_class, "my_control", &parent_class,
//                                                      &declare_my_control);

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/substring.h"
#include "ui/theme/property.h"
#include "ui/theme/theme_class_list.h"

using theme_class_callback = void (*)();

class theme_class {
public:
    theme_class() = default;
    theme_class(theme_class const&) = delete;
    theme_class& operator=(theme_class const&) = delete;
    ~theme_class();

    // Numbers the property after those already declared here and stores
    // it under its name id, replacing an earlier one of the same id.
    void add_property(property* p);
    // Moves the own properties' indices behind all the ancestors'; sets the
    // class list from the name and clears the callback entry.
    void finalise();
    // Here, then up the parents; null when no descriptor has it.
    property* find_property(uint16_t name_id) const;

    substring name;
    theme_class_list classes;
    theme_class* parent = nullptr;
    std::unordered_map<uint16_t, property*> properties;  // owned
    uint8_t callback_index = 0;
};

void init_theme_class(theme_class* descriptor, char const* name, theme_class* parent, int callback_index);
// Stores the callback at the next position and returns it; at most 256.
int register_theme_class_callback(theme_class_callback callback);
// Runs every registered callback that has not run yet, in table order.
void run_class_callbacks();
// Runs the descriptor's callback when it has not run yet.
void ensure_theme_class(theme_class* descriptor);

// Registers a class at static initialisation.
struct theme_class_registration {
    theme_class_registration(theme_class* descriptor, char const* name, theme_class* parent,
                             theme_class_callback callback) {
        init_theme_class(descriptor, name, parent, register_theme_class_callback(callback));
    }
};

template <class Owner, class T, class Arg>
void add_property_impl(char const* name, T (Owner::*get)() const, void (Owner::*set)(Arg), T fallback,
                       theme_class* descriptor) {
    descriptor->add_property(new property_impl<Owner, T, Arg>(intern_name(name), get, set, std::move(fallback)));
}

template <class Owner, class T, class Arg>
void add_property_alias(char const* name, T (Owner::*get)() const, void (Owner::*set)(Arg),
                        theme_class* descriptor) {
    descriptor->add_property(new property_alias_impl<Owner, T, Arg>(intern_name(name), get, set));
}

// The descriptor's own properties in the order they were declared.
std::vector<property*> properties_in_order(theme_class const& descriptor);

// One property "name.part" for each property the compound type's own
// descriptor declares, in its order of declaration, so that the owner's
// property indices do not depend on a hash.
template <class Owner, class C>
void add_compound_properties(char const* name, C const& (Owner::*read)() const, C& (Owner::*write)(),
                             theme_class* compound, theme_class* descriptor) {
    ensure_theme_class(compound);
    for (property* part : properties_in_order(*compound)) {
        std::string const full = std::string(name) + "." + interned_name(part->name_id()).str();
        descriptor->add_property(new compound_property_impl<Owner, C>(intern_name(full), read, write, part));
    }
}
