#pragma once
// Following a reference file such as HEAD through symbolic refs to an id,
// recording the files the answer depends on.

#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/substring.h"
#include "zgit/files/file_stat.h"
#include "zgit/objects/oid.h"
#include "zgit/refs/ref_entry.h"
#include "zgit/refs/repo_file.h"

namespace zgit {

// The content of one reference file.
struct head_state {
    bool symbolic = false;
    std::string target;  // full ref name when symbolic
    oid id;              // zero when symbolic
};
inline bool operator==(head_state const& a, head_state const& b) {
    return a.symbolic == b.symbolic && a.target == b.target && a.id == b.id;
}

// A file an answer was read from, relative to the git folder, with the
// stamp it had then (all zero when it was missing).
struct file_dependency {
    std::string name;
    file_stat stamp;
};

// Full ref name to its content, as a reftable stack gives it.
using ref_table = basic_hash_map<std::string, head_state>;

struct ref_sources {
    repo_folders folders;
    object_format format = object_format::sha1;
    std::vector<ref_entry> const* heads = nullptr;         // sorted; used with a ref table
    std::vector<ref_entry> const* packed_heads = nullptr;  // sorted; used without one
    file_stat packed_refs_stat;
    ref_table const* table = nullptr;  // null or empty: read the files
};

// The id the name leads to, zero when it leads nowhere, through a cycle or
// a chain of more than five further steps. `head`, when given, gets the
// first file's content; `dependencies`, when given, the files read (only
// without a ref table). Names that are not valid ref names are never read.
oid resolve_ref(ref_sources const& sources, substring name, head_state* head,
                std::vector<file_dependency>* dependencies);

}  // namespace zgit
