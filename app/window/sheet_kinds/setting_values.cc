/*
 * Reads typed values from a settings layer, returning the caller's fallback when a key is missing
 * or holds the wrong kind; the numeric readers accept integers and floating values alike.
 */
#include "app/window/sheet_kinds/setting_values.h"

#include "core/settings.h"

bool bool_setting(settings const& layer, substring key, bool fallback) {
    value const* v = layer.get(key);
    return v && v->kind() == vkBOOL ? v->as_bool() : fallback;
}

int64_t int_setting(settings const& layer, substring key, int64_t fallback) {
    value const* v = layer.get(key);
    if (!v || !v->is_number()) return fallback;
    // The cast drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12.
    return v->kind() == vkINT ? v->as_int() : static_cast<int64_t>(v->as_double());
}

double number_setting(settings const& layer, substring key, double fallback) {
    value const* v = layer.get(key);
    if (!v || !v->is_number()) return fallback;
    return v->kind() == vkINT ? static_cast<double>(v->as_int()) : v->as_double();
}

std::string string_setting(settings const& layer, substring key, substring fallback) {
    value const* v = layer.get(key);
    return v && v->kind() == vkSTRING ? v->as_string() : fallback.str();
}
