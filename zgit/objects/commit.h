#pragma once
// Commit objects: header lines, a blank line and the message. A parsed
// commit holds views into the object's data, which must outlive it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/substring.h"
#include "zgit/objects/oid.h"

namespace zgit {

// Parent ids: two inside the record, then a heap block of four that doubles.
class parent_list {
public:
    parent_list() = default;
    parent_list(parent_list const& other);
    parent_list& operator=(parent_list const& other);
    parent_list(parent_list&&) = default;
    parent_list& operator=(parent_list&&) = default;

    void push_back(oid const& id);
    uint32_t size() const { return count; }
    uint32_t capacity() const { return heap ? room : 2; }
    oid const& operator[](uint32_t i) const { return data()[i]; }
    oid const* begin() const { return data(); }
    oid const* end() const { return data() + count; }
    bool on_heap() const { return heap != nullptr; }

private:
    oid const* data() const { return heap ? heap.get() : inline_ids; }

    oid inline_ids[2];
    std::unique_ptr<oid[]> heap;
    uint32_t count = 0;
    uint32_t room = 0;
};

struct commit {
    oid tree;  // of the first "tree" header
    parent_list parents;
    substring author;     // raw values of the first header of each
    substring committer;
    substring gpgsig;     // continuation lines included
    substring message;    // after the blank line
};

// The commit in an object's content (without its "commit <size>" header);
// absent when a key has no space after it or a value no line feed.
std::optional<commit> parse_commit(substring content);

// The text of the five headers this reader keeps, the blank line and the
// message.
std::string serialize_commit(commit const& c);

// The id of commit text in the given format.
oid hash_commit(substring text, object_format format = object_format::sha1);

// The first line of the message that is not blank.
substring commit_summary(substring message);

}  // namespace zgit
