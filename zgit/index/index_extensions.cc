/*
 * Reads the cached tree list and the split-index link from the extensions that follow an index's
 * entries. read_index_extensions steps from header to header, loads only the bodies it knows and
 * passes each to its decoder: decode_cache_tree, which parses through tree_reader, or decode_link,
 * which measures the two bitmaps without expanding them. Nothing is reported to the caller; damage
 * shows only as an empty tree list or an untouched link.
 */
#include "zgit/index/index_extensions.h"

#include <cstring>
#include <memory>

#include "zgit/index/big_endian.h"
#include "zgit/index/ewah_bitmap.h"

namespace zgit {

namespace {

// An extension's body, read whole.
std::unique_ptr<unsigned char[]> read_body(open_file const& file, uint64_t at, uint64_t size) {
    // Null stands for a failed allocation as well as a failed read. The size comes from the file,
    // so running out of memory must not throw here.
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!body || !file.read(at, size, body.get())) return nullptr;
    return body;
}

// A cursor over a "TREE" body.
class tree_reader {
public:
    tree_reader(unsigned char const* begin, uint64_t size) : at(begin), end(begin + size) {}

    // The text up to the next NUL, which is stepped over. *out points into the body and lasts no
    // longer than it does.
    bool name(substring* out) {
        void const* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
        if (!nul) return false;
        *out = substring(reinterpret_cast<char const*>(at), static_cast<char const*>(nul));
        at = static_cast<unsigned char const*>(nul) + 1;
        return true;
    }
    // Decimal digits, with a leading "-" when allowed, then `stop`.
    bool number(bool allow_negative, char stop, int64_t* value) {
        bool negative = false;
        if (allow_negative && at != end && *at == '-') {
            negative = true;
            ++at;
        }
        int64_t v = 0;
        int digits = 0;
        // Ten digits at most keep v far inside int64_t. An eleventh digit ends the loop, is not
        // `stop`, and so fails the number.
        while (at != end && *at >= '0' && *at <= '9' && digits < 10) {
            v = v * 10 + (*at++ - '0');
            ++digits;
        }
        if (digits == 0 || at == end || *at != stop) return false;
        ++at;
        *value = negative ? -v : v;
        return true;
    }
    bool id(unsigned length, unsigned char const** out) {
        // Compares against the bytes left, so `at` never passes `end`.
        if (static_cast<uint64_t>(end - at) < length) return false;
        *out = at;
        at += length;
        return true;
    }
    uint64_t left() const { return static_cast<uint64_t>(end - at); }

private:
    unsigned char const* at;
    unsigned char const* const end;
};

// Names are joined with slashes into paths, so an empty name, ".", ".." or one with a slash of its
// own would give a path that does not match the nesting.
bool is_one_component(substring name) {
    if (name.empty() || name.find('/')) return false;
    return name != substring(".") && name != substring("..");
}

// The nodes of a "TREE" body, parents before children, with an explicit
// stack of the children still owed to each open node. False at anything the
// body cannot hold; the caller then drops the list.
bool decode_cache_tree(unsigned char const* body, uint64_t size, object_format format,
                       std::vector<index_tree_entry>* list, memory_arena* arena) {
    // A node whose children are not all read yet; path is its full path, which theirs are built
    // on.
    struct open_node {
        substring path;
        int64_t children_left;
    };
    // The smallest child node: a one-byte name, its NUL and "-1 0\n".
    constexpr uint64_t smallest_node = 7;
    unsigned const hash_size = oid_length(format);
    tree_reader in(body, size);
    std::vector<open_node> stack;
    std::string path;
    do {
        substring name;
        int64_t entry_count = 0;
        int64_t child_count = 0;
        if (!in.name(&name) || !in.number(true, ' ', &entry_count) || !in.number(false, '\n', &child_count))
            return false;
        // -1 marks a node whose tree is not known. A child count the remaining bytes cannot hold
        // is refused at once: with 70 bytes left, at most 10 children.
        if (entry_count < -1 || static_cast<uint64_t>(child_count) > in.left() / smallest_node) return false;
        // The stack is empty only for the first node, the root, which alone must have an empty
        // name.
        if (stack.empty() ? !name.empty() : !is_one_component(name)) return false;
        oid id;
        // A node with count -1 has no id in the body. Reading one would swallow the start of the
        // next node.
        if (entry_count != -1) {
            unsigned char const* raw = nullptr;
            if (!in.id(hash_size, &raw)) return false;
            id = oid_from_bytes(raw, format);
        }
        path.clear();
        if (!stack.empty()) {
            // The pop loop below leaves only nodes that still owe a child, so this never falls
            // below zero.
            --stack.back().children_left;
            path.append(stack.back().path.begin, stack.back().path.length());
            // The root's path is empty, so its children get no leading slash: "a", then "a/c".
            if (!path.empty()) path += '/';
            path.append(name.begin, name.length());
        }
        // `path` is reused for the next node, so the list and the stack keep the arena's copy.
        substring const stored = dupstr(path, arena);
        list->push_back({stored, id});
        // A leaf is pushed with 0 children and popped at once, with each ancestor it completes.
        // For a root holding a and b, where a holds c, the order is "", "a", "a/c", "b": c closes
        // a, and b closes the root and ends the loop.
        stack.push_back({stored, child_count});
        while (!stack.empty() && stack.back().children_left == 0) stack.pop_back();
    } while (!stack.empty());
    return true;
}

// The body is the shared index's id, the delete bitmap and the replace bitmap. With 20-byte ids
// and two empty bitmaps of 12 bytes, after_delete is 32, after_replace is 44 and 24 bytes are
// kept.
bool decode_link(unsigned char const* body, uint64_t size, object_format format, split_index_link* link) {
    unsigned const hash_size = oid_length(format);
    if (size < hash_size) return false;
    uint64_t delete_words = 0;
    uint64_t replace_words = 0;
    uint64_t const after_delete = measure_ewah_bitmap(body, hash_size, size, &delete_words);
    if (after_delete == 0) return false;
    uint64_t const after_replace = measure_ewah_bitmap(body, after_delete, size, &replace_words);
    if (after_replace == 0) return false;
    // The link is written only from here on, when both bitmaps have been found to fit, so a
    // failure leaves it as it was.
    link->shared_id = oid_from_bytes(body, format);
    link->bitmaps.assign(reinterpret_cast<char const*>(body) + hash_size, after_replace - hash_size);
    // The expanded sizes are kept beside the raw bytes, so a later reader can judge them before
    // expanding anything.
    link->delete_words = delete_words;
    link->replace_words = replace_words;
    return true;
}

}  // namespace

void read_index_extensions(index_header const& header, uint64_t start, uint64_t end, uint64_t expected_directories,
                           object_format format, std::vector<index_tree_entry>* tree_list, split_index_link* link,
                           memory_arena* arena) {
    open_file const& file = *header.file;
    int known_read = 0;
    uint64_t at = start;
    while (at < end && known_read < 2) {
        unsigned char head[8];
        if (end - at < 8 || !file.read(at, 8, head)) return;
        uint64_t const size = read_be32(head + 4);
        // end - at is at least 8 here, so the subtraction cannot wrap. A size of 0 or one that
        // passes `end` stops the walk; what was decoded before stays.
        if (size == 0 || size > end - at - 8) return;
        uint64_t const body_at = at + 8;
        // Moved on before the body is looked at, so each `continue` below goes to the next
        // extension.
        at = body_at + size;
        bool const is_tree = std::memcmp(head, "TREE", 4) == 0;
        bool const is_link = std::memcmp(head, "link", 4) == 0;
        if (!is_tree && !is_link) continue;
        ++known_read;
        std::unique_ptr<unsigned char[]> body = read_body(file, body_at, size);
        if (!body) return;
        if (is_link) {
            if (!decode_link(body.get(), size, format, link)) return;
            continue;
        }
        tree_list->reserve(expected_directories);
        // Decoding appends as it goes, so a failure can leave some nodes behind; the list is
        // emptied and the walk goes on, as a link may still follow.
        if (!decode_cache_tree(body.get(), size, format, tree_list, arena)) tree_list->clear();
    }
}

}  // namespace zgit
