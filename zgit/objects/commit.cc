/*
 * Reads commit text into a record of views, and writes and hashes such text. parse_commit goes
 * line by line up to the blank line, keeps the headers it knows and passes over other keys, so
 * serialize_commit, which works from the record alone, does not reproduce those. The parent list
 * is the one part that owns storage, starting with its inline slots and moving to the heap as
 * parents are added.
 */
#include "zgit/objects/commit.h"

#include <cstring>

#include "zgit/objects/object_hash.h"
#include "zgit/objects/parse_helpers.h"

namespace zgit {

parent_list::parent_list(parent_list const& other) { *this = other; }

parent_list& parent_list::operator=(parent_list const& other) {
    if (this == &other) return *this;
    // Dropping the block first sends push_back to the inline slots again, so copying two parents
    // or fewer leaves no heap block behind.
    heap.reset();
    count = 0;
    room = 0;
    for (oid const& id : other) push_back(id);
    return *this;
}

void parent_list::push_back(oid const& id) {
    if (count == capacity()) {
        // Capacities run 2, 4, 8, 16: the third parent moves the two inline ids to the heap.
        uint32_t const grown = heap ? room * 2 : 4;
        std::unique_ptr<oid[]> block(new oid[grown]);
        // This must come before heap is replaced, because begin() and end() read from the old
        // storage until then.
        std::copy(begin(), end(), block.get());
        heap = std::move(block);
        room = grown;
    }
    (heap ? heap.get() : inline_ids)[count++] = id;
}

std::optional<commit> parse_commit(substring content) {
    commit c;
    bool have_tree = false, have_author = false, have_committer = false, have_gpgsig = false;
    char const* p = content.begin;
    char const* const end = content.end;
    while (p < end) {
        // A line feed where a key would start is the blank line; the rest is message, even when
        // nothing follows.
        if (*p == '\n') {
            c.message = substring(p + 1, end);
            return c;
        }
        char const* const space = static_cast<char const*>(std::memchr(p, ' ', static_cast<size_t>(end - p)));
        if (!space || space + 1 == end) return std::nullopt;
        substring const key(p, space);
        char const* const value_begin = space + 1;
        char const* line_end =
            static_cast<char const*>(std::memchr(value_begin, '\n', static_cast<size_t>(end - value_begin)));
        if (!line_end) return std::nullopt;
        // A line feed followed by a space continues the value, as in a signature of many lines.
        // The view keeps those line feeds and spaces, so serialize_commit can write the value back
        // as it stood.
        while (line_end + 1 < end && line_end[1] == ' ') {
            line_end = static_cast<char const*>(std::memchr(line_end + 1, '\n', static_cast<size_t>(end - line_end - 1)));
            if (!line_end) return std::nullopt;
        }
        substring const value(value_begin, line_end);
        if (key == substring("tree")) {
            if (!have_tree) c.tree = parse_oid(value);
            have_tree = true;
        } else if (key == substring("parent")) {
            c.parents.push_back(parse_oid(value));
        } else if (key == substring("author")) {
            if (!have_author) c.author = value;
            have_author = true;
        } else if (key == substring("committer")) {
            if (!have_committer) c.committer = value;
            have_committer = true;
        } else if (key == substring("gpgsig")) {
            if (!have_gpgsig) c.gpgsig = value;
            have_gpgsig = true;
        }
        p = line_end + 1;
    }
    // Content that stops after a complete header line, with no blank line, still yields a commit,
    // with an empty message.
    return c;
}

std::string serialize_commit(commit const& c) {
    std::string out = "tree " + oid_to_hex(c.tree) + "\n";
    for (oid const& parent : c.parents) out += "parent " + oid_to_hex(parent) + "\n";
    out += "author " + c.author.str() + "\n";
    out += "committer " + c.committer.str() + "\n";
    if (!c.gpgsig.empty()) out += "gpgsig " + c.gpgsig.str() + "\n";
    out += "\n";
    out += c.message.str();
    return out;
}

oid hash_commit(substring text, object_format format) {
    return hash_object(object_type::commit, text.begin, text.length(), format);
}

substring commit_summary(substring message) {
    text_cursor c{message.begin, message.end};
    skip_whitespace(&c);
    char const* const start = c.begin;
    advance_to_char(&c, '\n');
    return substring(start, c.begin);
}

}  // namespace zgit
