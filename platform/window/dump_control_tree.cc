/*
 * Writes one control's description and then recurses into each child whose frame contains the
 * point, with the point shifted into that child's coordinates. Overlapping siblings under the
 * point therefore all appear, in child order. Every call builds its own text and returns it, and
 * the parent appends it after its own lines. The properties are gathered separately by walking the
 * control's theme class and its ancestors.
 */
#include "platform/window/dump_control_tree.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "render/texture_functions.h"
#include "ui/control/control.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/property.h"

namespace {

// The position in this table is the index used for lookup, so inserting or reordering a name
// changes what all the bits after it are called.
char const* const attribute_names[] = {
    "hover", "pressed", "clicked", "selected", "expanded", "horizontal", "left", "right", "dark", "dirty",
    "file_dark", "file_medium_dark", "file_medium", "file_light", "expandable", "transient", "selectable",
    "panel_visible", "confirm", "checked", "highlighted", "untracked", "ignored", "modified", "missing", "staged",
    "added", "deleted", "unmerged", "disabled", "scrollable", "hscrollable", "left_of_selected",
    "right_of_selected", "left_of_hover", "right_of_hover", "column_1", "column_2", "column_3", "column_4",
    "column_5", "column_6", "column_7", "column_8", "multiple", "left_overhang", "right_overhang"};

// Counted from the table, so a name added at the end is covered without another edit.
constexpr int named_bits = sizeof attribute_names / sizeof attribute_names[0];

bool ends_with(substring s, char const* tail) {
    substring const t(tail);
    // The length is compared first because stepping back from the end of a shorter name would
    // leave its text.
    return s.length() >= t.length() && substring(s.end - t.length(), s.end) == t;
}

void dump_properties(std::ostringstream& out, control* c) {
    void const* owner = static_cast<control const*>(c);
    // Goes from the control's own class to its ancestors, so the most specific properties come
    // first. Within one class, sorting by index gives a fixed order that does not depend on how
    // the container iterates.
    for (::theme_class const* cls = c->theme_class(); cls; cls = cls->parent) {
        std::vector<property const*> own;
        for (auto const& entry : cls->properties) own.push_back(entry.second);
        std::sort(own.begin(), own.end(), [](property const* a, property const* b) { return a->index < b->index; });
        for (property const* p : own) {
            if (p->is_default(owner)) continue;
            substring const name = interned_name(p->name_id());
            value const v = p->get(owner);
            out << "    ." << name.str() << "=";
            int64_t slot = 0;
            // A number under a name such as "icon.texture" is a texture slot and is shown as its
            // path, which tells a reader more than the number. A value there that is not a number
            // is written as JSON like the rest.
            if (ends_with(name, ".texture") && v.is_number()) {
                slot = v.kind() == vkINT ? v.as_int() : static_cast<int64_t>(v.as_double());
                out << px_texture_path(static_cast<uint32_t>(slot));
            } else {
                string_buffer json;
                write_value(v, &json);
                out << json.str();
            }
            out << "\n";
        }
    }
}

}  // namespace

char const* attribute_bit_name(int bit) { return bit >= 0 && bit < named_bits ? attribute_names[bit] : "unknown"; }

std::string dump_control_tree(control* c, unsigned depth, double x, double y) {
    std::ostringstream out;
    out << std::string(depth, ' ') << c->theme_classes().to_string() << " ";
    // The loop below starts at bit 1, so without this mask a control with only bit 0 set would
    // print empty brackets.
    uint64_t const bits = c->attributes() & ~uint64_t{1};
    if (bits) {
        out << "[";
        bool first = true;
        for (int bit = 1; bit < 64; ++bit) {
            // The 1 has to be 64 bits wide, as shifting a plain int by 32 or more is undefined.
            if (!(bits & (uint64_t{1} << bit))) continue;
            out << (first ? "" : ", ") << attribute_bit_name(bit);
            first = false;
        }
        out << "] ";
    }
    rect const r = c->rect_in_window();
    out << "pos: " << r.x0 << "," << r.y0 << " size: " << r.x1 - r.x0 << "," << r.y1 - r.y0 << "\n";
    dump_properties(out, c);
    for (control* child = c->first_child(); child; child = child->next_sibling()) {
        rect const f = child->frame();
        // The left and top edges belong to a child, the right and bottom ones do not. With
        // neighbours at 0 to 10 and 10 to 20, x = 10 enters only the second, as its local 0.
        if (x >= f.x0 && x < f.x1 && y >= f.y0 && y < f.y1)
            out << dump_control_tree(child, depth + 1, x - f.x0, y - f.y0);
    }
    return out.str();
}
