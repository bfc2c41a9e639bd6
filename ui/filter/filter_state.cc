#include "ui/filter/filter_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "render/ui_scale.h"
#include "ui/filter/filter_ranking.h"

namespace {

constexpr int history_rows = 32;

value history_array(selection_history_store const& history) {
    value_array pairs;
    for (unsigned long k = 0; k < history.size(); ++k) {
        selection_history_entry const& e = history.at(k);
        pairs.push_back(value_array{value(e.key), value(e.value)});
    }
    return value(std::move(pairs));
}

// The history from its array, newest first; pairs past the capacity are
// the oldest and are dropped.
bool read_history(value const* pairs, selection_history_store* history) {
    history->clear();
    if (!pairs || pairs->kind() != vkARRAY) return false;
    bool whole = true;
    std::vector<std::pair<std::string, std::string>> read;
    for (value const& pair : pairs->as_array()) {
        bool const good = pair.kind() == vkARRAY && pair.as_array().size() == 2 &&
                          pair.as_array()[0].kind() == vkSTRING && pair.as_array()[1].kind() == vkSTRING;
        if (!good) {
            whole = false;
            continue;
        }
        if (read.size() < history->capacity()) read.emplace_back(pair.as_array()[0].as_string(), pair.as_array()[1].as_string());
    }
    // Oldest first, so that the newest pair of a text is the one kept.
    for (auto it = read.rbegin(); it != read.rend(); ++it) history->add(std::move(it->first), std::move(it->second));
    return whole;
}

value const* member(value const& v, char const* key) {
    value const* found = nullptr;
    return v.find_member(substring(key), &found) ? found : nullptr;
}

}  // namespace

value to_value(filter_state const& state) {
    value_map object;
    object["width"] = value::make_double(state.width);
    object["height"] = value::make_double(state.height);
    object["last_filter"] = value(state.last_filter);
    object["selected_items"] = history_array(state.selected_items);
    return value(std::move(object));
}

bool from_value(value const& v, filter_state* state) {
    state->width = state->height = 0;
    state->last_filter.clear();
    state->selected_items.clear();
    value const* width = member(v, "width");
    value const* height = member(v, "height");
    bool const has_width = width && width->copy_to(&state->width);
    bool const has_height = height && height->copy_to(&state->height);
    if (value const* last = member(v, "last_filter"); last && last->kind() == vkSTRING) {
        state->last_filter = last->as_string();
    }
    bool const has_items = read_history(member(v, "selected_items"), &state->selected_items);
    return has_width && has_height && has_items;
}

value selected_items_to_value(filter_state const& state) {
    value_map object;
    object["selected_items"] = history_array(state.selected_items);
    return value(std::move(object));
}

bool selected_items_from_value(value const& v, filter_state* state) {
    return read_history(member(v, "selected_items"), &state->selected_items);
}

int row_from_history(filter_ranking const& ranking, selection_history_store const& history) {
    if (ranking.entry_count() == 0) return -1;
    int const rows = std::min(ranking.match_count(), history_rows);
    std::string const& typed = ranking.filter_text();
    size_t best_length = SIZE_MAX;
    int result = 0;
    for (unsigned long k = 0; k < history.size(); ++k) {
        selection_history_entry const& e = history.at(k);
        if (e.key.size() >= best_length || !e.key.starts_with(typed)) continue;
        for (int row = 0; row < rows; ++row) {
            filter_entry const& entry = ranking.entry(ranking.entry_of_row(row));
            if (e.value != std::string_view(entry.text, entry.text_length)) continue;
            result = row;
            best_length = e.key.size();
            break;
        }
    }
    return result;
}

double panel_width(double available, double content, double margin1, double margin2, double margin3) {
    double const wanted = std::max(content + margin1 + margin2 + margin3 + to_device_pixels(8), to_device_pixels(600));
    return std::min(std::floor(available * 4 / 5), wanted);
}

double panel_height(bool tall, double available, double minimum, double maximum, double header, double row_height) {
    double low, high;
    if (header > 0 && row_height > 0) {
        low = header + 3 * row_height;
        high = header + row_height * (tall ? 12 : 8);
    } else {
        low = to_device_pixels(110);
        high = to_device_pixels(315);
    }
    return std::max(minimum, std::min(maximum, std::floor(std::clamp(available * 2 / 5, low, high))));
}
