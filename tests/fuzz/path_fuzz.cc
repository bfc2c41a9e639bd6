// Compresses and compares arbitrary paths, checking the properties callers
// rely on: a compressed path holds no ".", ".." or empty component, keeps a
// leading "/", and compresses to itself; the comparisons are orders (the
// sign flips with the arguments, and they are transitive), equal exactly
// when their rules say so, with equal hashes for equal paths; a relative
// path joins its base back to the path it came from.
//
// Input: three paths separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

// Comparisons may return any magnitude, so results are reduced to -1, 0 or 1 before one is tested
// against the negation of another.
int sign(int v) { return (v > 0) - (v < 0); }

// Folds only A to Z; bytes outside ASCII stay as they are, which makes this the yardstick for the
// case-blind comparison.
std::string lowered(substring s) {
    std::string out = s.str();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

void check_compressed(substring path) {
    string_buffer out;
    std::string const compressed = compress_path(path, &out).str();
    bool const absolute = !path.empty() && *path.begin == '/';
    fuzz_expect(absolute == (!compressed.empty() && compressed[0] == '/'), "a compressed path stays absolute or not");
    // The walk covers the bytes between a leading and a trailing slash, since neither marks an
    // empty component. For "/a/b/" first is 1 and last is 4, giving "a" and "b"; for "/" first is
    // 1 and last is 0, so the loop does not run.
    size_t const first = absolute ? 1 : 0;
    size_t const last = !compressed.empty() && compressed.back() == '/' ? compressed.size() - 1 : compressed.size();
    for (size_t at = first; at < last;) {
        // Without a further slash find gives npos, which the minimum turns into last, so the final
        // component ends there.
        size_t const slash = std::min(compressed.find('/', at), last);
        std::string const part = compressed.substr(at, slash - at);
        fuzz_expect(!part.empty() && part != "." && part != "..", "a compressed path has plain components");
        at = slash + 1;
    }
    string_buffer again;
    fuzz_expect(compress_path(compressed, &again).str() == compressed, "compressing is idempotent");
}

void check_orders(std::vector<substring> const& paths) {
    using compare_function = int (*)(substring, substring);
    compare_function const orders[] = {strict_cs_compare_path, ci_compare_path, cs_compare_path};
    for (compare_function const compare : orders) {
        for (substring const a : paths) {
            // Each path is also paired with itself, where the flip check can hold only if the
            // comparison gives 0.
            for (substring const b : paths) {
                int const ab = sign(compare(a, b));
                fuzz_expect(ab == -sign(compare(b, a)), "a comparison flips with its arguments");
                for (substring const c : paths) {
                    if (ab < 0 && sign(compare(b, c)) < 0) fuzz_expect(compare(a, c) < 0, "a comparison is transitive");
                }
            }
        }
    }
    for (substring const a : paths) {
        for (substring const b : paths) {
            fuzz_expect((strict_cs_compare_path(a, b) == 0) == (a == b), "the strict order is equal for equal bytes");
            fuzz_expect((cs_compare_path(a, b) == 0) == (a == b), "case decides between paths only case tells apart");
            bool const same_folded = lowered(a) == lowered(b);
            fuzz_expect((ci_compare_path(a, b) == 0) == same_folded, "the case-blind order folds ASCII case alone");
            if (same_folded) fuzz_expect(ci_hash_path(a) == ci_hash_path(b), "case-blind equal paths hash alike");
            if (a == b) fuzz_expect(cs_hash_path(a) == cs_hash_path(b), "equal paths hash alike");
        }
    }
}

void check_relative(substring base, substring path) {
    substring const relative = make_relative_path(base, path);
    // Compares pointers, not text: getting back the very same view means nothing was cut off, so
    // there is no base to check against.
    if (relative.begin == path.begin && relative.end == path.end) return;
    std::string const whole = path.str();
    fuzz_expect(whole.compare(0, base.length(), base.str()) == 0, "a path inside a base begins with it");
    std::string rest = whole.substr(base.length());
    // A base without a trailing slash leaves the separator in front: "/a" and "/a/b" leave "/b",
    // which becomes "b". With base "/a/" the rest is already "b".
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    fuzz_expect(rest == relative.str(), "a relative path is what follows its base");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* p = reinterpret_cast<char const*>(data);
    char const* const end = p + size;
    std::vector<substring> paths;
    // Takes at most three paths and ignores what follows the third NUL. Empty input gives one
    // empty path, and "a" followed by a NUL gives "a" and an empty path, because the search then
    // starts at the end and finds nothing. The paths are views into the input.
    while (paths.size() < 3) {
        char const* cut = static_cast<char const*>(std::memchr(p, 0, size_t(end - p)));
        if (!cut) cut = end;
        paths.emplace_back(p, cut);
        if (cut == end) break;
        p = cut + 1;
    }
    for (substring const path : paths) check_compressed(path);
    check_orders(paths);
    if (paths.size() >= 2) check_relative(paths[0], paths[1]);
    return 0;
}
