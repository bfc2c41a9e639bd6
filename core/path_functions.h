#pragma once
// Text operations on "/"-separated paths: taking them apart, joining and
// normalising them, their relative and display forms, and the comparisons
// and hashes of path-keyed tables. Paths are UTF-8 bytes; nothing here
// touches the file system but home_dir and this_executable_path. Results
// that are substrings point into the input and live as long as it does.

#include <cstdint>
#include <string>

#include "core/substring.h"

class string_buffer;

// The pieces of a path. One trailing "/" is ignored, so "a/b/" has the name
// "b". A name whose only dot is its first byte (".profile") has no
// extension; a name ending in a dot ("foo.") has the stem "foo" and none.
struct path_parts {
    substring dir;   // before the last "/"; empty without one, and for "/name"
    substring name;  // the last component
    substring stem;  // the name without its extension
    substring ext;   // the extension without its dot
};

path_parts decompose(substring path);
substring branch_path(substring path);  // decompose(path).dir
substring leaf_name(substring path);    // decompose(path).name
substring base_name(substring path);    // decompose(path).stem
substring extension(substring path);    // decompose(path).ext

// The path with its extension replaced by `ext` (given without a dot), or
// added when it has none; empty when the path has no stem to add it to.
std::string with_extension(substring path, substring ext);

// Removes "." components and resolves ".." against the component before it,
// replacing the content of *out and returning a view of it. `path` must not
// point into *out.
//
// A leading "/" and a trailing "/" are kept; a run of "/" inside the path
// reads as one. A ".." with nothing left to cancel is dropped: an absolute
// path stops at the root, but a relative one loses the climb:
//   "a/../../b" -> "b"     "../a" -> "a"      (relative: climbs are lost)
//   "/.."       -> "/"     "/../a" -> "/a"    (absolute: stays absolute)
// Callers that need to stay inside a folder must check the result.
substring compress_path(substring path, string_buffer* out);

// `path` when it is absolute, else `dir` and `path` joined by one "/"; then
// compressed as above.
std::string make_full_path(substring dir, substring path);

// The part of `path` after `base` and a "/", when `path` lies strictly
// inside `base` (byte comparison); otherwise `path` itself.
substring make_relative_path(substring base, substring path);

// The value of HOME, read once; empty when it is unset.
std::string const& home_dir();

// Expands a leading "~" (and one "/" after it) to the home folder. There is
// no "~user" form: "~bob/x" becomes the home folder followed by "bob/x".
std::string convert_from_native_path(std::string const& path);
std::string convert_from_native_path(substring path);
// Native paths are already "/"-separated: these copy.
std::string convert_to_native_path(std::string const& path);
std::string convert_to_native_path(substring path);
std::string convert_header_to_native_path(std::string path);

// The path with the home folder shown as "~" when the path is the home
// folder or lies inside it.
std::string display_path(substring path);

// The resolved path of the running program; empty when it cannot be read.
std::string this_executable_path();

// How many folder levels separate the folders of two paths: 0 for files in
// the same folder, and the steps up from one plus the steps down to the
// other otherwise.
int path_distance(substring a, substring b);

// Comparisons return a negative, zero or positive value.
int strict_cs_compare_path(substring a, substring b);  // bytes
int ci_compare_path(substring a, substring b);         // ASCII case folded
// Case-insensitive order, with case deciding between paths that differ only
// in case: "a" < "B", and "A" < "a".
int cs_compare_path(substring a, substring b);

using path_compare_function = int (*)(substring, substring);
using path_hash_function = uint64_t (*)(substring);

uint64_t cs_hash_path(substring path);  // hash_bytes_64 of the bytes
// Equal for paths that differ only in ASCII case; computed without copying.
// Its values are not those of cs_hash_path on the lowered text.
uint64_t ci_hash_path(substring path);

path_compare_function compare_path_func(bool case_sensitive);
path_compare_function strict_compare_path_func(bool case_sensitive);
path_hash_function hash_path_func(bool case_sensitive);
int compare_path(bool case_sensitive, substring a, substring b);

struct path_functions {
    path_compare_function compare;
    path_hash_function hash;
};

// The folder is not examined: every folder here is case-sensitive, so only
// the caller's wish decides.
path_functions detect_path_functions(substring dir, bool case_insensitive);
bool detect_path_case_sensitive(substring dir, bool case_insensitive);
bool dir_is_case_sensitive(substring dir);

// Whether `path` is `dir` or lies inside it, comparing with `compare`. One
// trailing "/" of `dir` is ignored, except for the root "/" itself.
bool is_path_or_sub_path(substring dir, substring path, path_compare_function compare);
