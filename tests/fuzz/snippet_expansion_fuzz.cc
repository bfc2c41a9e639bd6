// Expands arbitrary snippet bodies with their fields: every expansion keeps
// its invariants, and its text is exactly what the core's text-only
// expansion gives for the same body once transforms are installed, so the
// two halves of the body language never disagree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/snippet_body.h"
#include "core/utf_conversions.h"
#include "tandril/text/uregex/snippet_transform.h"
#include "tandril/text/view/check_snippet_expansion.h"
#include "tandril/text/view/snippet_expansion.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

// Values that hold expressions of their own, which must be taken as text.
snippet_variables const variables = {
    {U"1", U"one"}, {U"TM_SELECTED_TEXT", U"$1 ${2:x}"}, {U"name", U"${name}"}, {U"empty", U""}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    install_snippet_transforms();
    char const* const text = reinterpret_cast<char const*>(data);
    std::u32string const body = convert_utf8_to_utf32(substring(text, text + size));

    snippet_expansion expansion;
    bool const parsed = expand_snippet_body(body, variables, &expansion);
    snippet_level root;
    fuzz_expect(parsed == (tokenize_snippet(body, &root) == snippet_parsed), "expands exactly what tokenises");
    if (!parsed) {
        fuzz_expect(expansion.text.empty() && expansion.fields.empty(), "a failed body expands to nothing");
        return 0;
    }
    std::string const problem = check_snippet_expansion(expansion);
    fuzz_expect(problem.empty(), problem.c_str());
    std::u32string text_only;
    expand_snippet_nodes(root, variables, &text_only);
    fuzz_expect(text_only == expansion.text, "the text matches the core's expansion");
    return 0;
}
