// Random grammars, written as linked contexts, lex random lines: no crash,
// no sanitizer report, every line's tokens tile it in order, and every line
// ends (a line that loops shows as a timeout).
//
// Input: a grammar, then the lines. The grammar is read byte by byte: the
// context count and the file version; per context its meta scope, meta
// content scope, clear count and pattern count; per pattern its action,
// regex (from a small table, or the bytes up to the next NUL), scope,
// targets, pop count and branch point. Whatever is left is the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

struct byte_reader {
    uint8_t const* at;
    uint8_t const* end;
    uint8_t next() { return at < end ? *at++ : 0; }
    std::string text() {
        std::string out;
        while (at < end && *at) out += static_cast<char>(*at++);
        if (at < end) ++at;
        return out;
    }
};

char const* const regexes[] = {"a",    "b+",   "\\(", "\\)",    "(a)(b)?", "(?=b)", "c|a", "$",  "\\n",
                               "",     "(a|c)", " ",  "(?<=a)b", "\\1",     "(?=.)", "^",   ".",  "(a)|(b)|(c)",
                               "\\G",  "x*"};
char const* const scopes[] = {"", "s.one", "s.two x.y", "p.q r"};

std::u32string text_of(std::string const& bytes) {
    std::u32string text = convert_utf8_to_utf32(bytes);
    if (text.empty() && !bytes.empty())
        for (char byte : bytes) text += static_cast<char32_t>(static_cast<unsigned char>(byte));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    byte_reader in{data, data + size};
    memory_arena arena;
    cstring_pool pool(&arena);
    std::vector<LinkedContext*> contexts;
    int const count = 1 + in.next() % 6;
    uint8_t const version = in.next() % 2 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        int const clear = static_cast<int>(in.next() % 5) - 1;
        LinkedContext* context = init_linked_context("Packages/Fuzz/Fuzz.corvane-syntax", {}, scopes[in.next() % 4],
                                                     scopes[in.next() % 4], "source.fuzz", i ? clear : 0);
        context->name = pool.intern(("c" + std::to_string(i)).c_str());
        context->version = version;
        contexts.push_back(context);
    }
    for (LinkedContext* context : contexts) {
        int const patterns = in.next() % 5;
        for (int p = 0; p < patterns; ++p) {
            LinkedPattern pattern;
            pattern.action = static_cast<PatternAction>(in.next() % 7);
            uint8_t const choice = in.next();
            pattern.match = choice < 240 ? pool.intern(regexes[choice % 20]) : pool.intern(in.text());
            pattern.scope = pool.intern(scopes[in.next() % 4]);
            pattern.captures = {pool.intern(scopes[in.next() % 4]), pool.intern(scopes[in.next() % 4])};
            int const targets = pattern.action == action_pop || pattern.action == action_none ||
                                        pattern.action == action_fail
                                    ? 0
                                    : 1 + in.next() % 3;
            for (int t = 0; t < targets; ++t) pattern.targets.push_back(contexts[in.next() % contexts.size()]);
            if (pattern.action == action_embed) {
                pattern.targets.resize(1);
                pattern.escape = pool.intern(regexes[in.next() % 20]);
                pattern.escape_captures = {pool.intern(scopes[in.next() % 4])};
                pattern.embed_scope = pool.intern(scopes[in.next() % 4]);
            }
            pattern.pop = in.next() % 4;
            if (pattern.action == action_branch || pattern.action == action_fail) pattern.branch_point = 1 + in.next() % 3;
            context->patterns.push_back(pattern);
        }
    }
    CompiledSyntax syntax("Packages/Fuzz/Fuzz.corvane-syntax");
    result<bool> compiled = compile_syntax_patterns(&syntax, &contexts, &arena, syntax.path, "source.fuzz");
    if (!compiled.ok()) {
        fuzz_expect(compiled.error().message.rfind("Error in regex: ", 0) == 0, "compile errors name the regex");
        return 0;
    }
    std::u32string const text = text_of(std::string(reinterpret_cast<char const*>(in.at), static_cast<size_t>(in.end - in.at)));
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    lexer_context state = syntax.main_context;
    size_t line_start = 0;
    while (line_start < text.size()) {
        size_t line_end = text.find(U'\n', line_start);
        line_end = line_end == std::u32string::npos ? text.size() : line_end + 1;
        tokens.clear();
        branches.clear_failure();
        char32_t const* begin = text.data() + line_start;
        char32_t const* end = text.data() + line_end;
        state = lex_line(&scratch, state, begin, end, &tokens, static_cast<int64_t>(line_start), &branches, nullptr);
        fuzz_expect(state != nullptr, "a line ends in a state");
        char32_t const* at = begin;
        for (LexedToken const& token : tokens) {
            fuzz_expect(token.characters.begin == at, "tokens follow each other");
            fuzz_expect(token.characters.end > token.characters.begin, "no empty token");
            fuzz_expect(token.characters.length() <= max_token_length, "tokens are short");
            at = token.characters.end;
        }
        fuzz_expect(at == end, "tokens tile the line");
        // A failure before the line is the storage's to act on; start over.
        if (branches.has_failure()) branches.full_reset();
        line_start = line_end;
    }
    return 0;
}
