/*
 * Parses on the worker and keeps the outcome in members, from which on_requester later builds the
 * error for finished, so the two calls must come in that order.
 */
#include "ui/menus/parse_value_read.h"

#include "core/json_reader.h"

void parse_value_read::on_worker(substring, char const* data, size_t size) {
    char const* text = "";
    failed = !parse_value(data ? substring(data, data + size) : substring(), slot, &line, &column, &text);
    if (failed) message = text ? text : "";
}

void parse_value_read::on_requester(substring path, char const*, size_t) {
    if (!failed) {
        finished(nullptr);
        return;
    }
    error e;
    e.action = "parse file";
    e.message = message;
    e.add_context(path.str(), line, column);
    finished(&e);
}
