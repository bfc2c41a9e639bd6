#include "plugin/host/api_command_input_handler.h"

#include <algorithm>

#include "plugin/host/command_object_events.h"
#include "plugin/host/quick_panel_row_item.h"
#include "plugin/host/runner_events.h"
#include "ui/theme/quick_panel_row_extras.h"

namespace {

constexpr plugin_api::object_id back_marker = 1;

// The byte offset of code point `count` of UTF-8 text, clamped to its end.
int64_t byte_offset(std::string const& text, int64_t count) {
    int64_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool const starts_point = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts_point && seen++ == count) return int64_t(i);
    }
    return int64_t(text.size());
}

// A number as an integer, a fraction cut off.
int64_t as_integer(value const& v) {
    long n = 0;
    v.copy_to(&n);
    return n;
}

// The first region of a list of [a, b] pairs, in the text's bytes.
void read_initial_selection(value const& regions, input_step* out) {
    if (regions.kind() != vkARRAY || regions.as_array().empty()) return;
    value const& first = regions.as_array().front();
    if (first.kind() != vkARRAY || first.as_array().size() != 2) return;
    value const& a = first.as_array()[0];
    value const& b = first.as_array()[1];
    if (!a.is_number() || !b.is_number()) return;
    int64_t const begin = std::max<int64_t>(0, std::min(as_integer(a), as_integer(b)));
    int64_t const end = std::max<int64_t>(0, std::max(as_integer(a), as_integer(b)));
    out->selection_begin = byte_offset(out->initial_text, begin);
    out->selection_end = byte_offset(out->initial_text, end);
}

// Reads the properties a plug-in gave its step; absent ones leave the step
// as it was. True for a list step.
bool read_properties(value const& properties, input_step* out) {
    if (properties.kind() != vkOBJECT) return false;
    auto const& members = properties.as_object();
    auto member = [&](char const* key) -> value const* {
        auto const found = members.find(substring(key));
        return found == members.end() ? nullptr : &found->second;
    };
    if (value const* selected = member("selected"); selected && selected->is_number())
        out->selected_index = int(as_integer(*selected));
    if (value const* text = member("initial_text"); text && text->kind() == vkSTRING)
        out->initial_text = text->as_string();
    if (value const* regions = member("initial_selection")) read_initial_selection(*regions, out);
    if (value const* placeholder = member("placeholder_text"); placeholder && placeholder->kind() == vkSTRING)
        out->placeholder = placeholder->as_string();
    value const* type = member("type");
    return type && type->kind() == vkSTRING && type->as_string() == "list";
}

}  // namespace

api_command_input_handler::api_command_input_handler(int version, plugin_api::object_id object, std::string name)
    : version(version), object(object), handler_name(std::move(name)) {}

api_command_input_handler::~api_command_input_handler() { plugin_object_dec_ref(version, object); }

void api_command_input_handler::write_argument(value* args, value const& chosen) {
    if (args->kind() != vkOBJECT) args->set_object();
    args->as_object()[substring(handler_name)] = chosen;
}

bool api_command_input_handler::setup(value const& args, value_map const*, input_step* out, memory_arena* arena) {
    plugin_input_setup const answer = plugin_object_setup(version, object, args);
    bool const list = read_properties(answer.second, out);
    auto const& items = answer.first;
    out->items.clear();
    out->items.reserve(items.size());
    list_values.clear();
    list_values.reserve(items.size());
    out->details = quick_panel_extras();
    out->details.rows.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        out->items.push_back(make_filter_entry(substring(items[i].first.trigger), arena, true));
        list_values.push_back(items[i].second);
        fill_quick_panel_row_extras(quick_panel_row_item(items[i].first), i, &out->details, arena);
    }
    return list;
}

next_input_answer api_command_input_handler::next_input(value const& args, value_map const*) {
    return plugin_input_step(version, plugin_object_create_input_handler(version, object, args));
}

input_preview api_command_input_handler::preview(value const&, value_map const*, value const& chosen) {
    auto const [html, format] = plugin_object_preview(version, object, chosen);
    return {html, format != 1};
}

bool api_command_input_handler::validate(value const& chosen, substring text) {
    return plugin_object_validate(version, object, chosen, value(text));
}

void api_command_input_handler::cancel() { plugin_object_cancel(version, object); }

void api_command_input_handler::confirm(value const& chosen, substring text) {
    plugin_object_confirm(version, object, chosen, value(text));
}

std::string api_command_input_handler::description(value const& chosen, substring text) {
    return plugin_object_description_for_text(version, object, chosen, text.str());
}

value api_command_input_handler::row_value(int row) {
    if (row < 0 || std::size_t(row) >= list_values.size()) return value();
    return list_values[std::size_t(row)];
}

value api_command_input_handler::preset_value(value const&, value_map const*) { return value(); }

next_input_answer plugin_input_step(int version, std::pair<plugin_api::object_id, std::string> answer) {
    if (answer.first == 0) return next_input_answer::none();
    if (answer.first == back_marker) return next_input_answer::back();
    return next_input_answer::step(
        std::make_unique<api_command_input_handler>(version, answer.first, std::move(answer.second)));
}
