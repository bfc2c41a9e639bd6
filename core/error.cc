#include "core/error.h"

#include <cstdio>
#include <ostream>

#include "core/path_functions.h"

namespace {

// ":line:column" 1-based, each part only when known.
void append_position(error::context const& where, std::string* out) {
    char number[128];
    if (where.line != -1) {
        std::snprintf(number, sizeof number, ":%d", where.line + 1);
        *out += number;
    }
    if (where.column != -1) {
        std::snprintf(number, sizeof number, ":%d", where.column + 1);
        *out += number;
    }
}

}  // namespace

void error::add_context(std::string const& file, int line, int column) { contexts.push_back({file, line, column}); }

std::string error::format() const {
    std::string text;
    if (!action.empty()) {
        text += "Error trying to ";
        text += action;
        if (!message.empty()) text += ": ";
    }
    text += message;
    if (contexts.size() == 1) {
        text += " in ";
        text += display_path(contexts[0].file);
        append_position(contexts[0], &text);
    } else {
        for (context const& where : contexts) {
            if (!text.empty()) text += '\n';
            text += "  ";
            text += where.file;
            append_position(where, &text);
        }
    }
    if (text.empty()) text = "Unknown error";
    return text;
}

std::ostream& operator<<(std::ostream& out, error const& e) { return out << e.format(); }
