/*
 * Reads each rule object into a local theme_rule and moves it into the target theme only when its
 * conditions hold. The selector comes first, since a rule without a class name is reported and
 * dropped before its other members are looked at; those are then taken one by one as conditions,
 * parents or properties. A failed condition only marks the rule, so the walk still records the
 * settings tested after it and reports later errors.
 */
#include "ui/theme/read_theme_rules.h"

#include "core/settings.h"
#include "ui/control/control.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/loaded_theme.h"
#include "ui/theme/theme_values.h"

namespace {

bool is_space(char c) { return c == ' '; }

// Up to three names; surrounding spaces trimmed, runs of spaces between.
theme_class_list read_class_names(substring text) {
    // Unlike theme_class_list::parse, leading spaces give no empty name: "  a b" yields two ids,
    // and a text of spaces alone yields a count of 0, which read_rule treats as a missing class. A
    // fourth name is ignored.
    theme_class_list list;
    char const* p = text.begin;
    while (list.count < 3) {
        while (p != text.end && is_space(*p)) ++p;
        if (p == text.end) break;
        char const* start = p;
        while (p != text.end && !is_space(*p)) ++p;
        list.ids[list.count++] = intern_class_name(substring(start, p));
    }
    return list;
}

// The mask collects every attribute named and the value those named without "!". With bits 1 and
// 4, a plain first name and a negated second give mask 5 and value 1. A name listed both ways ends
// up as required set, in either order.
void read_attributes(value const& v, theme_selector* out, theme_parse_context* context) {
    if (v.kind() != vkARRAY) {
        context->add_error("\"attributes\" must be a vector", v);
        return;
    }
    for (value const& item : v.as_array()) {
        if (item.kind() != vkSTRING) {
            context->add_error("attribute values must be strings", item);
            continue;
        }
        substring name(item.as_string());
        bool const negated = name.begins_with("!");
        if (negated) name.begin += 1;
        uint64_t const bit = attribute_named(name);
        if (!bit) {
            // The entry is skipped but the selector survives, so it then tests fewer attributes
            // than the theme listed.
            context->add_error("unknown attribute value", item);
            continue;
        }
        out->attribute_mask |= bit;
        if (!negated) out->attribute_value |= bit;
    }
}

// "class" and "attributes" of a rule or a parent selector.
theme_selector read_selector(value const& object, theme_parse_context* context) {
    theme_selector s;
    value const* v = nullptr;
    // A class that is not a string leaves the list empty without an error here; read_rule reports
    // that for a rule, while a parent selector is accepted with no class.
    if (object.find_member("class", &v) && v->kind() == vkSTRING) s.class_name = read_class_names(substring(v->as_string()));
    if (object.find_member("attributes", &v)) read_attributes(*v, &s, context);
    return s;
}

// Null conditions, a missing setting and one that is not a boolean all read as false, and that
// false is what gets recorded, not the absence.
bool setting_is_true(settings const* conditions, std::string const& name, loaded_theme* t) {
    value const* v = conditions ? conditions->get(substring(name)) : nullptr;
    bool const on = v && v->kind() == vkBOOL && v->as_bool();
    t->record_setting(name, value::make_bool(on));
    return on;
}

// A missing or non-string setting reads, and is recorded, as the empty text, so a rule that asks
// for "" holds when the setting is absent.
std::string setting_text(settings const* conditions, std::string const& name, loaded_theme* t) {
    value const* v = conditions ? conditions->get(substring(name)) : nullptr;
    std::string text = v && v->kind() == vkSTRING ? v->as_string() : std::string();
    t->record_setting(name, value(text));
    return text;
}

// Whether every condition holds; each tested setting is recorded.
bool settings_hold(value const& v, settings const* conditions, theme_parse_context* context) {
    loaded_theme* const t = context->target;
    // Failures only lower this flag and never return early, because every setting named has to
    // reach record_setting even when the outcome is already decided.
    bool holds = true;
    if (v.kind() == vkARRAY) {
        bool reported = false;
        for (value const& item : v.as_array()) {
            if (item.kind() != vkSTRING) {
                if (!reported) context->add_error("\"settings\" must be an array of strings", item);
                reported = true;
                continue;
            }
            std::string const& s = item.as_string();
            bool const negated = !s.empty() && s[0] == '!';
            bool const on = setting_is_true(conditions, negated ? s.substr(1) : s, t);
            // A plain name fails when the setting is off, a "!" name when it is on: in both cases
            // the two flags are equal.
            if (on == negated) holds = false;
        }
        return holds;
    }
    if (v.kind() != vkOBJECT) {
        context->add_error("\"settings\" must be an array of strings, or an object", v);
        // A condition of the wrong type is reported and then ignored, so the rule stays as if it
        // had none.
        return true;
    }
    bool reported = false;
    for (auto const& [name, wanted] : v.as_object()) {
        if (wanted.kind() == vkSTRING) {
            if (setting_text(conditions, name, t) != wanted.as_string()) holds = false;
        } else if (wanted.kind() == vkARRAY) {
            // Read once before the options are compared, so the setting is recorded even for an
            // empty array, which no value can satisfy.
            std::string const current = setting_text(conditions, name, t);
            bool any = false;
            for (value const& option : wanted.as_array()) {
                if (option.kind() == vkSTRING && option.as_string() == current) any = true;
            }
            if (!any) holds = false;
        } else if (wanted.kind() == vkBOOL) {
            // A wanted false also holds for a setting that is missing.
            if (setting_is_true(conditions, name, t) != wanted.as_bool()) holds = false;
        } else if (!reported) {
            // Only the first unsupported value is reported, and none of them affects the result.
            context->add_error("\"settings\" object values must be a bool, a string or an array of strings", wanted);
            reported = true;
        }
    }
    return holds;
}

bool platforms_hold(value const& v, theme_parse_context* context) {
    if (v.kind() != vkARRAY) {
        context->add_error("\"platforms\" must be an array", v);
        return true;
    }
    bool reported = false;
    // An empty array, or one without exactly "linux", drops the rule, whereas a value that is not
    // an array keeps it.
    bool linux = false;
    for (value const& item : v.as_array()) {
        if (item.kind() != vkSTRING) {
            if (!reported) context->add_error("\"platforms\" must be an array of strings", item);
            reported = true;
        } else if (item.as_string() == "linux") {
            linux = true;
        }
    }
    return linux;
}

void read_parents(value const& v, theme_rule* rule, theme_parse_context* context) {
    if (v.kind() != vkARRAY) {
        context->add_error("\"parents\" must be an array", v);
        return;
    }
    for (value const& item : v.as_array()) {
        if (item.kind() != vkOBJECT) {
            context->add_error("selector must be an object", item);
            continue;
        }
        // Parents keep the order of the array; a faulty entry is left out and the chain becomes
        // shorter.
        rule->parents.push_back(read_selector(item, context));
    }
}

void read_rule(value const& element, settings const* conditions, theme_parse_context* context) {
    if (element.kind() != vkOBJECT) {
        context->add_error("rules must be an object", element);
        return;
    }
    theme_rule rule;
    rule.selector = read_selector(element, context);
    if (rule.selector.class_name.count == 0) {
        // Stays null when there is no "class" member; the error then points at the whole rule
        // instead of the bad value.
        value const* c = nullptr;
        element.find_member("class", &c);
        context->add_error("\"class\" is required", c ? *c : element);
        return;
    }
    bool kept = true;
    for (auto const& [key, raw] : element.as_object()) {
        value const& v = context->resolve(raw);
        // The class and attributes are already in the selector and "id" has no effect; without
        // this skip they would be added as properties.
        if (key == "id" || key == "class" || key == "attributes") continue;
        if (key == "settings") {
            if (!settings_hold(v, conditions, context)) kept = false;
        } else if (key == "platforms") {
            if (!platforms_hold(v, context)) kept = false;
        } else if (key == "parents") {
            read_parents(v, &rule, context);
        } else {
            context->add_property(substring(key), v, &rule);
        }
    }
    if (kept) context->target->add_rule() = std::move(rule);
}

}  // namespace

void read_theme_rules(value const& file_value, settings const* conditions, theme_parse_context* context) {
    value const* rules = nullptr;
    if (file_value.kind() == vkARRAY) {
        // An array is the list of rules itself; in the object form below, find_member has already
        // set the pointer, so that branch has nothing left to do.
        rules = &file_value;
    } else if (file_value.kind() == vkOBJECT && file_value.find_member("rules", &rules) && rules->kind() == vkARRAY) {
    } else {
        context->add_error("must be an array or an object with a \"rules\" key", file_value);
        return;
    }
    for (value const& element : rules->as_array()) read_rule(element, conditions, context);
}
