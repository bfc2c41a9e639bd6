/*
 * Formats a broken-down time by way of a GLib date object, which is released before returning.
 */
#include "platform/desktop_integration/local_time.h"

#include <glib.h>

std::string px_format_local_time(char const* format, std::tm const& time) {
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. GLib
    // returns null for fields out of range, such as second 60.
    GDateTime* date = g_date_time_new_local(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
                                            time.tm_min, static_cast<double>(time.tm_sec));
    if (!date) return "";
    std::string formatted;
    if (char* text = g_date_time_format(date, format)) {
        formatted = text;
        g_free(text);
    }
    g_date_time_unref(date);
    return formatted;
}
