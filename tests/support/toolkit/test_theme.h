#pragma once
// A theme of a few rules for toolkit tests: a rule matches a control whose
// theme classes hold its class name (an empty name matches any control)
// and whose attributes include all of its required bits, and sets one
// property by name. Later rules win. It counts its style matches.

#include <string>
#include <vector>

#include "ui/control/control.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/theme.h"

class test_theme : public theme {
public:
    struct rule {
        std::string class_name;
        uint64_t required = 0;
        std::string property;
        value v;
    };

    explicit test_theme(std::vector<rule> rules = {}) : rules(std::move(rules)) {}

    void style_match(control const& styled, style_record* out) const override {
        ++matches;
        theme_class_list const classes = styled.theme_classes();
        for (rule const& r : rules) {
            if ((styled.attributes() & r.required) != r.required) continue;
            if (!r.class_name.empty() && !has_class(classes, r.class_name)) continue;
            property* p = styled.theme_class()->find_property(intern_name(r.property));
            if (p) out->set_literal(p, &r.v);
        }
    }
    double font_size() const override { return 12; }
    int32_t default_font_style() const override { return -1; }

    std::vector<rule> rules;
    mutable int matches = 0;

private:
    static bool has_class(theme_class_list const& classes, std::string const& name) {
        for (int i = 0; i < classes.count; ++i) {
            if (class_name(classes.ids[i]) == substring(name)) return true;
        }
        return false;
    }
};
