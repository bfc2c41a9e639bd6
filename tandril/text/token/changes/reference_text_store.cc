/*
 * Keeps the known pieces of the reference text as fragments sorted by offset, with a gap between
 * neighbours. Adding text joins whatever it overlaps or touches, and text already stored is kept
 * over new text. Lookups rely on this: a binary search finds the one fragment that can hold a
 * position, and a range not inside a single fragment is not fully stored.
 */
#include "tandril/text/token/changes/reference_text_store.h"

#include <algorithm>
#include <ostream>

#include "core/utf_conversions.h"

size_t ReferenceTextStore::first_ending_at_or_after(uint64_t position) const {
    // A fragment ending exactly at `position` counts, so that add extends it instead of starting a
    // new one beside it.
    auto it = std::partition_point(fragments_.begin(), fragments_.end(),
                                   [&](ReferenceFragment const& f) { return f.end() < position; });
    return static_cast<size_t>(it - fragments_.begin());
}

void ReferenceTextStore::add(uint64_t offset, char32_t const* first, char32_t const* last) {
    if (first >= last)
        return;
    uint64_t const n = static_cast<uint64_t>(last - first);
    uint64_t const new_end = offset + n;
    size_t const i = first_ending_at_or_after(offset);
    if (i == fragments_.size() || new_end < fragments_[i].offset) {
        fragments_.insert(fragments_.begin() + static_cast<ptrdiff_t>(i),
                          ReferenceFragment{offset, std::u32string(first, last)});
        return;
    }
    ReferenceFragment& f = fragments_[i];
    // The new text reaches at least to f.offset here, so the characters put in front are all
    // available.
    if (f.offset > offset) {
        f.text.insert(0, first, static_cast<size_t>(f.offset - offset));
        f.offset = offset;
    }
    // Grow to the new end; fragments met on the way join with their own
    // text, which wins over the new characters.
    size_t j = i + 1;
    // With "abc" at 0 and "fg" at 5, adding "XYZW" at 2 appends "YZ" up to 5, then "fg", leaving
    // "abcYZfg". Joining is tried before the end check, so a fragment starting right at the new
    // end is joined as well.
    for (;;) {
        if (j < fragments_.size() && fragments_[j].offset <= f.end()) {
            ReferenceFragment const& next = fragments_[j];
            if (next.end() > f.end())
                f.text.append(next.text, static_cast<size_t>(f.end() - next.offset));
            ++j;
            continue;
        }
        if (f.end() >= new_end)
            break;
        uint64_t stop = new_end;
        if (j < fragments_.size())
            stop = std::min(stop, fragments_[j].offset);
        f.text.append(first + (f.end() - offset), first + (stop - offset));
    }
    // The joined fragments go in one erase after the loop; `f` stays valid because it lies before
    // them.
    fragments_.erase(fragments_.begin() + static_cast<ptrdiff_t>(i + 1),
                     fragments_.begin() + static_cast<ptrdiff_t>(j));
}

ReferenceFragment const* ReferenceTextStore::find(uint64_t position) const {
    size_t const i = first_ending_at_or_after(position);
    if (i == fragments_.size() || fragments_[i].offset > position)
        return nullptr;
    return &fragments_[i];
}

// Gives 0 for a position not stored. find may return the fragment that ends at `position`, which
// holds no character there.
char32_t ReferenceTextStore::char_at(uint64_t position) const {
    ReferenceFragment const* f = find(position);
    if (!f || position == f->end())
        return 0;
    return f->text[static_cast<size_t>(position - f->offset)];
}

// The view points into the fragment, so a later add may invalidate it. An empty view also means
// that part of the range is missing.
u32substring ReferenceTextStore::text(uint64_t position, uint64_t length) const {
    ReferenceFragment const* f = find(position);
    if (!f || position + length > f->end())
        return {};
    char32_t const* begin = f->text.data() + (position - f->offset);
    return u32substring(begin, begin + length);
}

// Characters without an escape below, other control characters included, are written as UTF-8.
void write_quoted_text(std::ostream& out, u32substring text) {
    out << '"';
    for (char32_t c : std::u32string_view(text.begin, text.length())) {
        switch (c) {
        case U'\b': out << "\\b"; break;
        case U'\t': out << "\\t"; break;
        case U'\n': out << "\\n"; break;
        case U'\f': out << "\\f"; break;
        case U'\r': out << "\\r"; break;
        case U'"': out << "\\\""; break;
        case U'\\': out << "\\\\"; break;
        default: {
            char utf8[8];
            int n = convert_codepoint_to_utf8_return_len(static_cast<int>(c), utf8);
            out.write(utf8, n);
        }
        }
    }
    out << '"';
}

std::ostream& operator<<(std::ostream& out, ReferenceTextStore const& store) {
    bool first = true;
    for (ReferenceFragment const& f : store.fragments()) {
        if (!first)
            out << ", ";
        first = false;
        out << "(offset: " << f.offset << " text: [";
        write_quoted_text(out, u32substring(f.text));
        out << "])";
    }
    return out;
}
