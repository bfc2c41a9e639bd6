/*
 * Reads typed values out of command arguments and view settings, with a fallback where nothing
 * fitting is found. The argument readers put the fallback in the result first and let a successful
 * read overwrite it.
 */
#include "tandril/text/view/commands/command_arguments.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

bool bool_argument(value const& args, substring key, bool fallback) {
    bool result = fallback;
    args.get_member(key, &result);
    return result;
}

double float_argument(value const& args, substring key, double fallback) {
    value const* member;
    double result = fallback;
    if (args.find_member(key, &member)) member->copy_to(&result);
    return result;
}

int64_t int_argument(value const& args, substring key, int64_t fallback) {
    int64_t result = fallback;
    given_int_argument(args, key, &result);
    return result;
}

bool given_int_argument(value const& args, substring key, int64_t* out) {
    value const* member;
    long read;
    // The conversion goes to a local, so a failed one leaves the caller's value alone;
    // int_argument depends on that to keep its fallback.
    if (!args.find_member(key, &member) || !member->copy_to(&read)) return false;
    *out = read;
    return true;
}

bool bool_view_setting(TextBufferView const& view, substring key, bool fallback) {
    value const* setting = view.get_settings()->get(key);
    // The kind is tested before as_bool(), so a setting holding the string "true" gives the
    // fallback.
    return setting && setting->kind() == vkBOOL ? setting->as_bool() : fallback;
}

bool is_widget(TextBufferView const& view) { return bool_view_setting(view, "is_widget", false); }
