#pragma once
// SnippetFields: the fields of the snippet being filled in, each a list of
// regions given as pairs of tracked point ids, and which field is current.
// Undo groups copy and compare them with each view's selection.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/selection/tracked_points.h"
#include "tandril/text/uregex/uregex.h"

// A field whose text is derived from another one by a regular expression.
// Stored, copied and compared here; the view turns it into the buffer's
// mirrored regions.
struct snippet_transform {
    point_id_pair first;
    point_id_pair second;
    uregex regex;
    std::u32string text;
    int32_t flags = 0;
};

inline bool operator==(snippet_transform const& x, snippet_transform const& y) {
    return x.first == y.first && x.second == y.second && x.regex == y.regex && x.text == y.text &&
           x.flags == y.flags;
}

struct snippet_field {
    std::vector<point_id_pair> regions;
    std::vector<snippet_transform> transforms;
};

inline bool operator==(snippet_field const& x, snippet_field const& y) {
    return x.regions == y.regions && x.transforms == y.transforms;
}

class SnippetFields {
public:
    // One empty field, the current one.
    SnippetFields() : fields_(1) {}

    // Both grow the list with empty fields until `field` exists.
    void set(uint32_t field, point_id_pair region);
    void add_transform(uint32_t field, snippet_transform transform);
    // Puts other's fields in place of the current one; the current index
    // stays, so it names other's first field. This is how a snippet expanded
    // inside a field takes that field's place.
    void replace_current(SnippetFields const& other);
    // Makes the points of the current field's regions and of its transforms'
    // first regions sticky, and those of every other field not.
    void mark_current(TrackedPoints& points) const;
    void clear_current_transforms();
    // Callers move only to an index that names a field.
    void next_field();
    void previous_field();
    // Back to one empty field.
    void clear();

    std::vector<snippet_field> const& fields() const { return fields_; }
    int32_t current() const { return current_; }

    friend bool operator==(SnippetFields const& x, SnippetFields const& y) {
        return x.current_ == y.current_ && x.fields_ == y.fields_;
    }
    friend bool operator!=(SnippetFields const& x, SnippetFields const& y) { return !(x == y); }

private:
    void grow_to(uint32_t field);
    // The current field, or null when the index names none.
    snippet_field* current_field();

    std::vector<snippet_field> fields_;
    int32_t current_ = 0;
};
