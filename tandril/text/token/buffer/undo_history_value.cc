/*
 * Turns an undo stack into the array value a session stores, and reads the two blobs of an entry
 * back. undo_stack_to_value walks from the newest group down, packs each group's edits and view
 * selections through binary streams into base64 text, and charges the lengths to the budget. The
 * read functions take a stream over bytes already decoded and keep what they read in full, so
 * truncated data gives a shorter list, not an error.
 */
#include "tandril/text/token/buffer/undo_history_value.h"

#include <algorithm>

#include "core/base64.h"
#include "core/command_string.h"
#include "tandril/text/token/buffer/undo_group.h"

namespace {

// The least bytes one stored edit and one stored view take: counts larger
// than the rest of the data could hold reserve no more than that.
constexpr unsigned long modification_bytes = 8 + 8 + 4;
constexpr unsigned long view_entry_bytes = 4 + 4;

// With a count of 4294967295 and 40 bytes left, edits of at least 20 bytes reserve room for 2, so
// a damaged count cannot force a huge allocation.
unsigned long bounded_count(binary_input_stream const& in, uint32_t count, unsigned long entry_bytes) {
    return std::min<unsigned long>(count, in.remaining() / entry_bytes);
}

// The text as the buffer will hold it: what the bytes decode to, kept again
// in the compact form, so that its character count is the number of
// characters an undo puts back even when the bytes were damaged.
undo_text stored_old_text(std::string const& bytes) {
    std::u32string const characters = undo_text(substring(bytes)).utf32();
    return undo_text(u32substring(characters));
}

}  // namespace

std::string base64_of(binary_output_stream const& out) {
    size_t const n = static_cast<size_t>(out.end - out.begin);
    std::string text(base64_encoded_size(n) + 1, '\0');
    base64_encode(out.begin, n, text.data(), true);
    text.pop_back();
    return text;
}

bool bytes_of_base64(substring text, std::string* bytes) {
    bytes->assign(base64_decoded_size(text.length()), '\0');
    return base64_decode(text.begin, text.length(), bytes->data(), true);
}

void write_modifications(binary_output_stream& out, undo_modification_list const& modifications) {
    out << static_cast<unsigned int>(modifications.size());
    for (undo_modification const& m : modifications) {
        out << static_cast<long>(m.a) << static_cast<long>(m.b) << m.old.utf8();
    }
}

void read_modifications(binary_input_stream& in, undo_modification_list* out) {
    unsigned int count = 0;
    in >> count;
    out->reserve(out->size() + bounded_count(in, count, modification_bytes));
    for (unsigned int i = 0; i < count; ++i) {
        long a = 0, b = 0;
        std::string old;
        in >> a >> b >> old;
        // A read that fails drops the half-read edit; those appended before it stay.
        if (!in.ok()) return;
        out->push_back(undo_modification{a, b, stored_old_text(old)});
    }
}

void write_view_selections(binary_output_stream& out, undo_snapshot const& snapshot,
                           view_index_map const& view_indices) {
    out << static_cast<unsigned int>(snapshot.views.size());
    for (undo_view_state const& state : snapshot.views.all()) {
        // The strong reference keeps the selection alive while its address is looked up. Views
        // that have closed or are not in the map are skipped although the count above includes
        // them: three views with one closed write 3 and then two entries. Nothing may therefore
        // follow these entries in the same stream.
        SP<TextBufferSelection> owner = state.owner.resolve();
        auto found = view_indices.find(owner.get());
        if (!owner || found == view_indices.end()) continue;
        out << static_cast<unsigned int>(found->second) << state.selection;
    }
}

std::vector<std::pair<uint32_t, SelectionSet>> read_view_selections(binary_input_stream& in) {
    unsigned int count = 0;
    in >> count;
    std::vector<std::pair<uint32_t, SelectionSet>> entries;
    entries.reserve(bounded_count(in, count, view_entry_bytes));
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int index = 0;
        SelectionSet selection;
        in >> index >> selection;
        if (!in.ok()) break;
        entries.emplace_back(index, std::move(selection));
    }
    return entries;
}

value undo_stack_to_value(undo_stack const& stack, view_index_map const& view_indices, size_t budget,
                          size_t* size_out) {
    value_array entries;
    size_t size = 0;
    for (size_t i = stack.size(); i-- > 0;) {
        undo_group const& group = *stack.at(i);
        if (!group.changes_text()) continue;

        substring const command = group.command_text();
        substring name;
        value arguments;
        if (!parse_command_string(command, &name, &arguments)) {
            // A command that does not parse still keeps its group, stored with an empty name and
            // null arguments.
            name = substring();
            arguments.set_null();
        }
        size += command.length();
        // Stopping here, rather than going on to a smaller, older group, keeps the text changes an
        // unbroken run: an older group's positions hold only once the newer ones are undone.
        if (size > budget) break;

        binary_output_stream modifications;
        write_modifications(modifications, group.modifications);
        std::string modifications_text = base64_of(modifications);
        size += modifications_text.size() + 10;
        if (size > budget) break;

        binary_output_stream selections;
        write_view_selections(selections, group.before, view_indices);
        std::string selections_text = base64_of(selections);
        size += selections_text.size() + 9;
        // With a budget of 100, a command of 20, modifications of 40 + 10 and selections of 30 + 9
        // reach 109: the whole group is left out, yet size_out reports 109.
        if (size > budget) break;

        entries.push_back(value(value_array{value::make_int(group.id), value::make_int(group.repeat), value(name),
                                            std::move(arguments), value(std::move(modifications_text)),
                                            value(std::move(selections_text))}));
    }
    if (size_out) *size_out = size;
    std::reverse(entries.begin(), entries.end());
    return value(std::move(entries));
}
