/*
 * Gives theme tests a control whose properties are plain fields, so a test can read back exactly
 * what a theme wrote. A descriptor ties each property name to a getter, a setter and a default,
 * and a registration object hands the descriptor, its parent and the declaring callback to the
 * theme class registry. The namespace-scope objects are inline, so the test files that include
 * this header share one descriptor.
 */
#pragma once
// A control class for theme tests, "probe_control", with one property of
// each kind a theme sets: "opacity" (double), "tint" (colour), "texture"
// (texture id), "count" (integer), "label" (text) and "background_modifier"
// (text). It counts the setter calls of "opacity".

#include <string>

#include "render/value_conversions.h"
#include "ui/control/control.h"
#include "ui/theme/theme_class.h"

class probe_control : public control {
public:
    ::theme_class* theme_class() const override;

    double opacity() const { return opacity_; }
    void set_opacity(double v) {
        // Counts each call, even one that passes the value already held, so a repeated write can
        // be told from none.
        ++opacity_sets;
        opacity_ = v;
    }
    packed_color tint() const { return tint_; }
    void set_tint(packed_color c) { tint_ = c; }
    unsigned int texture() const { return texture_; }
    void set_texture(unsigned int t) { texture_ = t; }
    int count() const { return count_; }
    void set_count(int c) { count_ = c; }
    std::string label() const { return label_; }
    void set_label(std::string const& s) { label_ = s; }
    std::string background_modifier() const { return modifier_; }
    void set_background_modifier(std::string const& s) { modifier_ = s; }

    int opacity_sets = 0;

private:
    // The initial values equal the defaults declared below, 1 for the opacity and zero or empty
    // for the rest. Change both together, or a new control no longer starts at its defaults.
    double opacity_ = 1;
    packed_color tint_{};
    unsigned int texture_ = 0;
    int count_ = 0;
    std::string label_;
    std::string modifier_;
};

inline ::theme_class probe_control_class;

// The parent class is declared first because a class numbers its properties after those of its
// parent. The call to finalise comes once all the properties are added.
inline void declare_probe_control() {
    ensure_theme_class(&control_class);
    add_property_impl("opacity", &probe_control::opacity, &probe_control::set_opacity, 1.0, &probe_control_class);
    add_property_impl("tint", &probe_control::tint, &probe_control::set_tint, packed_color{}, &probe_control_class);
    add_property_impl("texture", &probe_control::texture, &probe_control::set_texture, 0u, &probe_control_class);
    add_property_impl("count", &probe_control::count, &probe_control::set_count, 0, &probe_control_class);
    add_property_impl("label", &probe_control::label, &probe_control::set_label, std::string(),
                      &probe_control_class);
    add_property_impl("background_modifier", &probe_control::background_modifier,
                      &probe_control::set_background_modifier, std::string(), &probe_control_class);
    probe_control_class.finalise();
}

inline theme_class_registration probe_control_registration(&probe_control_class, "probe_control", &control_class,
                                                           &declare_probe_control);

// The body stands here because it needs probe_control_class, which is declared after the class.
// The leading :: reaches the type, which the member function of the same name hides inside the
// class.
inline ::theme_class* probe_control::theme_class() const { return &probe_control_class; }
