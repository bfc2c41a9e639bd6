// A buffer's indentation and folding rules forget their per-scope answers
// when its syntax changes: two syntaxes that number their scopes alike give
// the same id to different scopes, and an answer cached under the first
// would be wrong under the second.

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/indentation_rules.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

std::string renamed(std::string text, std::string const& from, std::string const& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(text_buffer_scope_answers, a_syntax_change_empties_the_rules_caches) {
    init_core();
    preferences_testing::preferences_files files;
    char const other_path[] = "Packages/Demo/Dotstar.corvane-syntax";
    files.set(other_path, renamed(files.loader.files[preferences_testing::demo_syntax_path].bytes, "demo", "dotstar"));
    auto store = files.make_store();
    SyntaxLoader loader(&files.loader);
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
    buffer->insert(0, U"x {", true, true);
    std::u32string const line = U"x {";

    buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
    ScopeName const* demo_word = buffer->scope_name_at(0);
    ScopeName const* demo_brace = buffer->scope_name_at(2);
    EXPECT_TRUE(demo_word->text().begins_with(substring("source.demo variable.demo")));
    EXPECT_FALSE(buffer->indentation_rules().increases_indent(line, demo_word, true));
    EXPECT_NE(buffer->folding_rules().scope_rule(demo_brace), nullptr);

    buffer->set_syntax(loader.get_syntax(other_path));
    ScopeName const* other_word = buffer->scope_name_at(0);
    ScopeName const* other_brace = buffer->scope_name_at(2);
    EXPECT_TRUE(other_word->text().begins_with(substring("source.dotstar variable.dotstar")));
    // The same ids, so only emptied caches tell the scopes apart.
    ASSERT_EQ(other_word->id, demo_word->id);
    ASSERT_EQ(other_brace->id, demo_brace->id);
    EXPECT_TRUE(buffer->indentation_rules().increases_indent(line, other_word, true));
    EXPECT_EQ(buffer->folding_rules().scope_rule(other_brace), nullptr);
}

}  // namespace
