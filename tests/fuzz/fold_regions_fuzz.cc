// The folding scan and its region queries over arbitrary text lexed with a
// small syntax of braces, brackets and comments, under every fold style and
// tab size: no crash, regions in the text and in the order they begin, and
// every query answering inside the text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/support/memory_resource_loader.h"

namespace {

// Builds a small in-memory package once, then lexes each input with its syntax and checks the
// folding answers. The syntax gives braces, brackets and comments the scopes that the two
// preference files select on, so the three texts have to change together. For each input, the
// first byte sets the fold mode and tab size and the rest becomes text; the regions found by the
// scan are then put back as questions to the single-region queries. Syntax and preferences are
// shared between inputs, while storage, rules and walk are made afresh.
char const syntax_path[] = "Packages/Demo/Demo.corvane-syntax";

// A # takes the rest of its line, so in {#} the closing brace is comment text and gets no
// block.end scope.
char const syntax[] =
    "%YAML 1.2\n---\nname: Demo\nscope: source.demo\ncontexts:\n  main:\n"
    "    - match: '#.*'\n      scope: comment.line.demo\n"
    "    - match: '\\{'\n      scope: punctuation.section.block.begin.demo\n"
    "    - match: '\\}'\n      scope: punctuation.section.block.end.demo\n"
    "    - match: '\\['\n      scope: punctuation.section.brackets.begin.demo\n"
    "    - match: '\\]'\n      scope: punctuation.section.brackets.end.demo\n"
    "    - match: '[a-z]+'\n      scope: variable.demo\n";

// Both arguments go into the XML unescaped, so scope must hold no markup and settings must already
// be key and value elements.
std::string preferences(char const* scope, std::string const& settings) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>scope</key>"
                       "<string>") +
           scope + "</string><key>settings</key><dict>" + settings + "</dict></dict></plist>\n";
}

// begin and end are selectors that must match the scopes in the syntax above;
// punctuation.section.block.begin covers punctuation.section.block.begin.demo.
std::string fold_rule(char const* begin, char const* end, bool exclude) {
    return std::string("<dict><key>begin</key><string>") + begin + "</string><key>end</key><string>" + end +
           "</string><key>excludeTrailingNewlines</key>" + (exclude ? "<true/>" : "<false/>") + "</dict>";
}

// The store and the loader are given the address of files, so files is declared first and would be
// destroyed last.
struct services {
    test_support::memory_resource_loader files;
    std::unique_ptr<MetaInfoStore> store;
    std::unique_ptr<SyntaxLoader> loader;
    SP<SyntaxHandle> handle;

    services() {
        init_core();
        register_plist_keys();
        files.files[syntax_path].bytes = syntax;
        files.files["Packages/Demo/Folding.tmPreferences"].bytes = preferences(
            "source.demo", "<key>foldScopes</key><array>" +
                               fold_rule("punctuation.section.block.begin", "punctuation.section.block.end", true) +
                               fold_rule("punctuation.section.brackets.begin", "punctuation.section.brackets.end",
                                         false) +
                               "</array>");
        // Turns indentation folding off where the text is a comment, so that setting is looked up
        // by scope as well.
        files.files["Packages/Demo/Comments.tmPreferences"].bytes =
            preferences("source.demo comment", "<key>indentationFoldingEnabled</key><false/>");
        store = std::make_unique<MetaInfoStore>(&files);
        loader = std::make_unique<SyntaxLoader>(&files);
        handle = loader->get_syntax(syntax_path);
    }
};

// Bytes of the alphabet stand for themselves, letters for a word; others
// pick one of the alphabet.
std::u32string text_of(uint8_t const* data, size_t size) {
    // The modulus leaves out the terminating NUL, giving nine choices: byte 65 picks index 2, an
    // opening bracket. A NUL byte is not found by the search either and becomes an opening brace.
    static char const alphabet[] = "{}[]x \t\n#";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        char const c = static_cast<char>(data[i]);
        if (c >= 'a' && c <= 'z') text += 'x';
        else if (std::string(alphabet).find(c) != std::string::npos) text += c;
        else text += alphabet[data[i] % (sizeof alphabet - 1)];
    }
    // The text is pure ASCII by now, so each input byte gives exactly one code point.
    return convert_utf8_to_utf32(substring(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static services* const ready = new services;
    // The first byte is needed for the options; a size of 1 is allowed and tests the empty text.
    if (size < 1 || size > 4096) return 0;
    // Byte values 0 to 23 already cover all 24 pairs of mode and tab size. Byte 200 gives mode 2
    // and, from 66 % 8 = 2, tab size 3.
    int32_t const mode = data[0] % 3;
    int32_t const tab_size = 1 + (data[0] / 3) % 8;
    std::u32string const text = text_of(data + 1, size - 1);
    TokenStorage storage(ready->handle);
    lexer_scratch scratch;
    storage.insert(0, u32substring(text), &scratch);
    int64_t const length = storage.size();

    FoldingRules rules(ready->store.get());
    rules.set_mode(mode);
    // Made after the insert, since it covers the final length. The same walk serves the scan and
    // all the queries, so each must answer soundly whatever the one before left in it.
    storage_token_walk walk(storage, length);
    std::vector<foldable_region> const regions = rules.foldable_regions(tab_size, walk, 0, length, {});
    int64_t previous_begin = 0;
    for (foldable_region const& r : regions) {
        // Starting from 0, this also rejects a negative begin; two regions may share one.
        fuzz_expect(r.begin >= previous_begin && r.begin <= length, "regions in the text in order of their begin");
        fuzz_expect(r.end == -1 || (r.end >= r.begin && r.end <= length), "a closed region ends after its begin");
        previous_begin = r.begin;
        int64_t const end = rules.region_end(tab_size, walk, r.begin);
        fuzz_expect(end >= -1 && end <= length, "region_end inside the text");
        // An end of -1 marks a region that never closes, which is taken to run to the end of the
        // text.
        int64_t const inside = r.end < 0 ? length : r.end;
        int64_t const start = rules.enclosing_region_start(tab_size, walk, {r.begin, inside});
        // Only the range is checked: -1 is accepted, and any other answer must be a position from
        // 0 to length.
        fuzz_expect(start >= -1 && start <= length, "enclosing_region_start inside the text");
    }
    return 0;
}
