// A context's regex set is built when first searched: every sample of the
// fetched grammars lexes as it does with every set built at load. The tests
// skip when the fetched folder is not there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

namespace {

using namespace installed_grammars;

// Each token as its length and scope, a line per source line.
std::string lexed_text(CompiledSyntax& syntax, std::string const& text) {
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    lexer_context context = syntax.main_context;
    int64_t position = 0;
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::u32string const chars = convert_utf8_to_utf32(line + "\n");
        tokens.clear();
        context = lex_line(&scratch, context, chars.data(), chars.data() + chars.size(), &tokens, position, &branches,
                           nullptr);
        position += static_cast<int64_t>(chars.size());
        for (LexedToken const& token : tokens)
            out += std::to_string(token.characters.length()) + ":" +
                   (token.scope ? token.scope->text().str() : std::string()) + "\t";
        out += "\n";
    }
    return out;
}

TEST(deferred_regex_sets, samples_lex_as_with_every_set_built_at_load) {
    if (!fs::exists(grammar_dir() / "LICENSE"))
        GTEST_SKIP() << "no " << grammar_dir() << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    write_made_samples();
    for (sample_set const& set : sample_sets) {
        compiler_test::compile_files files;
        add_grammars(files);
        std::string const path = grammar_path(set.language);
        CompiledSyntax deferred(path), eager(path);
        ASSERT_EQ(build(files, path, &deferred), "") << set.language;
        ASSERT_EQ(build(files, path, &eager), "") << set.language;
        bool some_deferred = false;
        for (auto const& context : eager.contexts) {
            PatternRegexSet& regexes = context->regexes;
            if (!regexes.deferred_cache) continue;
            some_deferred = true;
            regex_list const list = regexes.deferred_list;
            ASSERT_TRUE(build_regex_set(&regexes, list, false, regexes.deferred_cache).ok()) << set.language;
        }
        EXPECT_TRUE(some_deferred) << set.language;
        for (fs::path const& sample : installed_samples(set)) {
            std::string const text = file_text(sample);
            EXPECT_EQ(lexed_text(deferred, text), lexed_text(eager, text)) << sample;
        }
    }
}

}  // namespace
