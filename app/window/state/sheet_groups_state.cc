#include "app/window/state/sheet_groups_state.h"

#include <algorithm>
#include <cmath>

#include "app/window/sheets/sheet_session.h"
#include "app/window/state/state_sheet_maker.h"

namespace {

// A whole number from an integer or a float.
bool read_index(value const& v, int64_t* out) {
    if (v.kind() == vkINT) {
        *out = v.as_int();
        return true;
    }
    double const d = v.kind() == vkDOUBLE ? v.as_double() : 0.5;
    if (d != std::floor(d) || !(std::fabs(d) < 9e15)) return false;
    *out = int64_t(d);
    return true;
}

bool member_flag(value const& entry, char const* key) {
    value const* v = nullptr;
    return entry.find_member(key, &v) && v->kind() == vkBOOL && v->as_bool();
}

value entry_of(sheet& s, int64_t stack_index, bool multiselect, bool selected, sheet_session_writer& writer,
               bool* written) {
    value entry;
    entry.set_object();
    *written = s.to_session(&entry, writer);
    if (!*written || entry.kind() != vkOBJECT) return entry;
    value_map& members = entry.as_object();
    members["semi_transient"] = value::make_bool(s.is_semi_transient());
    members["stack_index"] = value::make_int(stack_index);
    members["stack_multiselect"] = value::make_bool(multiselect);
    if (selected) members["selected"] = value::make_bool(true);
    return entry;
}

value group_entry(sheet_list::group const& g, sheet_session_writer& writer) {
    int64_t const n = g.tab_count();
    std::vector<bool> runs(static_cast<size_t>(n), false);
    std::vector<int64_t> stack_indices(size_t(n), 0);
    for (size_t i = 0; i < g.stack().size(); ++i) {
        stack_entry const e = g.stack()[i];
        if (e.index >= n) continue;
        stack_indices[e.index] = int64_t(i);
        runs[e.index] = e.continues != 0;
    }
    value_array sheets;
    for (int64_t t = 0; t < n; ++t) {
        bool written = false;
        value entry =
            entry_of(*g.tab(t), stack_indices[size_t(t)], runs[size_t(t)], g.is_selected(t), writer, &written);
        if (written) sheets.push_back(std::move(entry));
    }
    value_map group;
    group["sheets"] = value(std::move(sheets));
    return value(std::move(group));
}

// A stack slot an entry asks for, checked once the group is complete.
struct stack_claim {
    int64_t slot;
    stack_entry entry;
};

struct group_reading {
    int sources = 0;
    std::vector<stack_claim> claims;
    bool stack_damaged = false;
};

std::vector<stack_entry> stack_of(group_reading const& reading, size_t sheet_count) {
    if (reading.sources != 1 || reading.stack_damaged || reading.claims.size() != sheet_count) return {};
    std::vector<stack_entry> stack(sheet_count);
    std::vector<bool> filled(sheet_count, false);
    for (stack_claim const& c : reading.claims) {
        if (c.slot < 0 || size_t(c.slot) >= sheet_count || filled[size_t(c.slot)]) return {};
        filled[size_t(c.slot)] = true;
        stack[size_t(c.slot)] = c.entry;
    }
    if (!stack.empty() && stack[0].continues) return {};
    return stack;
}

value_array const* sheet_entries(value const& group) {
    value_array const* entries = nullptr;
    if (group.get_array_member("sheets", &entries)) return entries;
    if (!group.has_member("sheets") && group.get_array_member("views", &entries)) return entries;
    return nullptr;
}

}  // namespace

void write_sheet_groups(sheet_list const& list, sheet_session_writer& writer, value_map* state) {
    value_array groups;
    for (int32_t k = 0; k < list.group_count(); ++k) groups.push_back(group_entry(*list.group_at(k), writer));
    (*state)["groups"] = value(std::move(groups));
    (*state)["buffers"] = value(std::move(writer.buffers));
    writer.buffers.clear();
    writer.buffer_indices.clear();
    (*state)["selected_group"] = value::make_int(list.active_group());
}

restored_groups read_sheet_groups(value const& state, int32_t group_count, state_sheet_maker& maker,
                                  sheet_session_reader const& reader) {
    restored_groups restored;
    int64_t const buffer_count = int64_t(reader.buffers.size());
    std::vector<int64_t> selected_buffers;
    value_array const* groups = nullptr;
    if (group_count > 0 && state.get_array_member("groups", &groups)) {
        restored.groups.resize(size_t(group_count));
        std::vector<group_reading> readings(static_cast<size_t>(group_count));
        for (size_t source = 0; source < groups->size(); ++source) {
            size_t const k = std::min(source, size_t(group_count - 1));
            value_array const* entries = sheet_entries((*groups)[source]);
            if (!entries) continue;
            restored_group& into = restored.groups[k];
            group_reading& reading = readings[k];
            ++reading.sources;
            for (value const& entry : *entries) {
                std::string type;
                if (entry.kind() != vkOBJECT || !entry.get_member("type", &type)) continue;
                SP<sheet> s = maker.make_sheet(type, entry, reader);
                if (!s || s->holder()) continue;
                bool const selected = member_flag(entry, "selected");
                if (member_flag(entry, "semi_transient")) {
                    s->set_flags(s->flags() | sheet_semi_transient | sheet_unlisted);
                }
                value const* member = nullptr;
                int64_t slot = -1;
                if (entry.find_member("stack_index", &member) && read_index(*member, &slot) && slot >= 0 &&
                    size_t(slot) < entries->size()) {
                    uint8_t const continues = member_flag(entry, "stack_multiselect") ? 1 : 0;
                    reading.claims.push_back({slot, {uint32_t(into.sheets.size()), continues}});
                } else {
                    reading.stack_damaged = true;
                }
                int64_t buffer = -1;
                if (type == "text" && selected && entry.find_member("buffer", &member) &&
                    read_index(*member, &buffer) && buffer >= 0 && buffer < buffer_count) {
                    selected_buffers.push_back(buffer);
                }
                into.sheets.push_back({std::move(s), selected});
            }
        }
        for (size_t k = 0; k < restored.groups.size(); ++k) {
            restored.groups[k].stack = stack_of(readings[k], restored.groups[k].sheets.size());
        }
    }
    // Each selected buffer moves to the front in turn; the rest follow in order.
    std::vector<bool> placed(size_t(buffer_count), false);
    for (auto it = selected_buffers.rbegin(); it != selected_buffers.rend(); ++it) {
        if (placed[size_t(*it)]) continue;
        placed[size_t(*it)] = true;
        restored.buffer_order.push_back(*it);
    }
    for (int64_t b = 0; b < buffer_count; ++b) {
        if (!placed[size_t(b)]) restored.buffer_order.push_back(b);
    }
    return restored;
}

void insert_restored_groups(value const& state, restored_groups&& restored, sheet_list& list,
                            state_sheet_maker& maker) {
    for (int32_t k = 0; k < list.group_count() && size_t(k) < restored.groups.size(); ++k) {
        sheet_list::group& g = *list.group_at(k);
        restored_group& from = restored.groups[size_t(k)];
        g.begin_change();
        for (restored_sheet& r : from.sheets) {
            r.s->refresh_status();
            int64_t const at = g.tab_count();
            if (list.insert_sheet(r.s, k, false, at) >= 0 && r.selected && !g.is_selected(at)) {
                list.select_sheet(r.s.get(), true);
            }
        }
        if (!from.stack.empty()) g.restore_stack(std::move(from.stack));
        if (g.selection_size() == 0 && g.tab_count() > 0) g.select(0, false, select_focus | select_reveal);
        g.end_change();
    }
    for (int32_t k = 0; k < list.group_count(); ++k) {
        sheet_list::group const& g = *list.group_at(k);
        if (g.tab_count() == 0 && !g.transient_sheet()) maker.fill_empty_group(k);
    }
    int64_t active = -1;
    value const* member = nullptr;
    if (!state.find_member("selected_group", &member) || !read_index(*member, &active) || active < 0 ||
        active >= list.group_count()) {
        active = 0;
    }
    list.focus_group(int32_t(active));
}
