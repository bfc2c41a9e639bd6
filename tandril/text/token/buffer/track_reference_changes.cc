#include "tandril/text/token/buffer/track_reference_changes.h"

#include <string>

#include "core/line_diff/inline_diff.h"
#include "core/line_diff/line_diff.h"
#include "core/utf_conversions.h"

namespace {

// Walks forward through the text's rows; the hunks come in text order.
class row_starts {
public:
    explicit row_starts(u32substring text) : text(text) {}
    // The start of the row, or the end of the text past its last row.
    int64_t start_of(int64_t wanted) {
        int64_t const length = text.length();
        while (row < wanted && at < length) {
            while (at < length && text.begin[at] != U'\n') ++at;
            if (at < length) ++at;
            ++row;
        }
        return at;
    }

private:
    u32substring text;
    int64_t row = 0;
    int64_t at = 0;
};

}  // namespace

ChangeTracker track_reference_changes(u32substring reference, substring current_utf8) {
    ChangeTracker tracker;
    tracker.reset(static_cast<uint64_t>(reference.length()));
    // Positions count characters.
    std::u32string const current = convert_utf8_to_utf32(current_utf8);
    int64_t const length = static_cast<int64_t>(current.size());
    auto char_at = [&](int64_t p) { return p >= 0 && p < length ? current[static_cast<size_t>(p)] : char32_t(0); };

    std::string const old_text = convert_utf32_to_utf8(reference);
    row_starts rows{u32substring(current)};
    for (zgit::text_hunk const& block : zgit::diff_lines(old_text, current_utf8, zgit::diff_algorithm::myers)) {
        int64_t const p = rows.start_of(block.new_start);
        std::u32string const removed = convert_utf8_to_utf32(substring(block.old_begin, block.old_end));
        std::u32string const added = convert_utf8_to_utf32(substring(block.new_begin, block.new_end));
        // The edits come in text order, each at its place in the new text,
        // so the tracker holds the new text up to it and the old one after.
        for (zgit::char_hunk const& edit : zgit::inline_diff(removed, added, zgit::diff_algorithm::myers, false, 0)) {
            int64_t const position = p + edit.new_start;
            uint64_t const at = static_cast<uint64_t>(position);
            if (edit.old_count > 0) tracker.erase(at, static_cast<uint64_t>(edit.old_count), edit.old_begin, edit.old_end);
            if (edit.new_count > 0) {
                tracker.insert(at, edit.new_begin, edit.new_end, char_at(position - 1),
                               char_at(position + edit.new_count));
            }
        }
    }
    return tracker;
}
