// Arbitrary bytes as a commit's content: a parsed commit's views lie inside
// the input, its signatures parse, and writing it out and parsing that again
// gives the same record.

#include <cstddef>
#include <cstdint>

#include "zgit/objects/commit.h"
#include "zgit/objects/signature.h"

namespace {

bool inside(substring s, char const* begin, char const* end) {
    return s.empty() || (s.begin >= begin && s.end <= end && s.begin <= s.end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* begin = reinterpret_cast<char const*>(data);
    char const* end = begin + size;
    auto parsed = zgit::parse_commit(substring(begin, end));
    if (!parsed) return 0;
    for (substring s : {parsed->author, parsed->committer, parsed->gpgsig, parsed->message})
        if (!inside(s, begin, end)) __builtin_trap();
    for (substring value : {parsed->author, parsed->committer}) {
        zgit::signature const s = zgit::parse_signature(value);
        if (!inside(s.name, value.begin, value.end) || !inside(s.email, value.begin, value.end)) __builtin_trap();
    }
    zgit::commit_summary(parsed->message);
    // Values holding a line feed not followed by a space would read back as
    // other headers; only well-formed records must round-trip.
    for (substring value : {parsed->author, parsed->committer, parsed->gpgsig}) {
        for (char const* p = value.begin; p < value.end; ++p)
            if (*p == '\n' && (p + 1 == value.end || p[1] != ' ')) return 0;
    }
    std::string const text = zgit::serialize_commit(*parsed);
    auto again = zgit::parse_commit(text);
    if (!again || again->tree != parsed->tree || again->parents.size() != parsed->parents.size() ||
        again->author != parsed->author || again->committer != parsed->committer ||
        again->message != parsed->message)
        __builtin_trap();
    return 0;
}
