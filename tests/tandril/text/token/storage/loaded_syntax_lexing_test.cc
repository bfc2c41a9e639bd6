// The token storage lexing with syntaxes loaded through their handles, once
// compiled from source and once read from the cache that load wrote, with
// an embed of another file loaded on first entry: after random edits the
// runs are those of a fresh lexing of the same text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/tandril/text/syntax/loader_resources.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

namespace {

using toy_storage::fresh_storage;
using toy_storage::runs_up_to;
using toy_storage::utf8;

// Runs the same random editing twice on one set of in-memory files, first with a syntax compiled
// from source and then with one read from the cache. Each round builds a storage, applies six
// inserts or erases to it and to a plain string alike, and lexes to the end after each. The runs
// must then equal those of a new storage built from the edited string, so state left over from
// before an edit shows up as a difference.
char const main_path[] = "Packages/M/m.corvane-syntax";

// The group context includes main, so groups nest and can hold strings and embeds. A quote opens a
// string in both syntaxes, which makes an edit that adds or removes '<' change how the text after
// it lexes.
void add_files(loader_testing::loader_resources& loader) {
    loader.put(main_path,
        "%YAML 1.2\n---\nname: M\nscope: source.m\ncontexts:\n  main:\n    - match: '<'\n      scope: punct.tag\n"
        "      embed: scope:source.t\n      embed_scope: meta.embedded\n      escape: '>'\n"
        "    - match: '\"'\n      push: string\n    - match: '\\('\n      push: group\n"
        "    - match: '[a-z]+'\n      scope: word\n"
        "  string:\n    - meta_scope: string.quoted\n    - match: '\"'\n      pop: true\n"
        "  group:\n    - meta_scope: meta.group\n    - match: '\\)'\n      pop: true\n    - include: main\n");
    loader.put("Packages/T/t.corvane-syntax",
        "%YAML 1.2\n---\nname: T\nscope: source.t\ncontexts:\n  main:\n    - match: '\"'\n      push: quoted\n"
        "    - match: '[a-z]+'\n      scope: entity.name\n  quoted:\n    - meta_scope: string.t\n"
        "    - match: '\"'\n      pop: true\n");
}

// The count is in pieces, not characters, since "b " adds two. Brackets and quotes are drawn
// without balance, so contexts are often left open at the end, and ';' matches no rule of either
// syntax.
std::u32string random_text(std::mt19937& random, int count) {
    static char const* const pieces[] = {"<", ">", "\"", "a", "b ", "(", ")", ";", "\n", " "};
    std::string text;
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    return toy_storage::u32(text.c_str());
}

TEST(loaded_syntax_lexing, EditsLexAsAFreshStorageFromSourceAndFromCache) {
    init_core();
    loader_testing::loader_resources files;
    add_files(files);
    // The catalogue finds the embedded syntax's scope.
    SyntaxCatalogue catalogue(&files, nullptr, nullptr);
    std::mt19937 random(77);
    int const rounds = toy_storage::property_iterations(20);
    for (int cached = 0; cached < 2; ++cached) {
        SCOPED_TRACE(cached ? "from cache" : "from source");
        // A new loader for each pass over the same files: the second one finds the cache written
        // during the first, which the from_cache check below confirms.
        SyntaxLoader loader(&files, &catalogue);
        SP<SyntaxHandle> handle = loader.get_syntax(main_path);
        for (int round = 0; round < rounds; ++round) {
            std::u32string text = random_text(random, 30);
            auto storage = fresh_storage(handle, text);
            {
                // The handle's lock covers just these reads of the compiled syntax and is released
                // before the edits start.
                lock_guard hold(&handle->lock);
                ASSERT_EQ(handle->compiled()->from_cache, cached);
                ASSERT_FALSE(handle->compiled()->is_empty());
            }
            lexer_scratch scratch;
            for (int edit = 0; edit < 6; ++edit) {
                // The + 1 lets an insert land at the very end of the text.
                int64_t const at = static_cast<int64_t>(random() % (text.size() + 1));
                if (random() % 2 || text.empty()) {
                    std::u32string const typed = random_text(random, 1 + static_cast<int>(random() % 3));
                    storage->insert(at, u32substring(typed), &scratch);
                    text.insert(static_cast<size_t>(at), typed);
                } else {
                    // Erases up to four characters, cut at the end of the text: with size 5, at 3
                    // and a draw of 3, end is 5 and not 7. When at is already the size, the region
                    // is empty and the erase must change nothing.
                    int64_t const end = std::min<int64_t>(static_cast<int64_t>(text.size()), at + 1 + static_cast<int64_t>(random() % 4));
                    storage->erase(SelectionRegion(at, end), &scratch);
                    text.erase(static_cast<size_t>(at), static_cast<size_t>(end - at));
                }
                // The comparison below covers the whole text, so lexing has to reach its end
                // first.
                storage->lex_up_to(storage->size());
                ASSERT_EQ(utf8(storage->text()), utf8(text));
                ASSERT_EQ(token_storage_check::check(*storage), "");
                auto fresh = fresh_storage(handle, text);
                ASSERT_EQ(runs_up_to(*storage, storage->size()), runs_up_to(*fresh, fresh->size()))
                    << "round " << round << " edit " << edit << " text '" << utf8(text) << "'";
            }
        }
    }
}

}  // namespace
