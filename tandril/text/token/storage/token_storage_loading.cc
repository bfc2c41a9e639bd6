// Building a loaded text on several threads. Lines of plain text are lexed
// alone, so the text can be cut at line breaks into chunks that the pool's
// tasks lex and intern at once, each into blocks of its own; the blocks are
// then linked in text order on the calling thread. Every run is counted once,
// when its chunk puts it in a block.

#include <algorithm>
#include <vector>

#include "core/parallel_for.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/plain_text_context.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// The context every line starts in when the syntax lexes lines without
// rules; null when it has rules, whose lines depend on the lines before.
// The caller holds the handle's lock.
lexer_context plain_line_context(SyntaxHandle* handle) {
    lexer_context context = plain_text_context();
    if (handle) {
        handle->load();
        CompiledSyntax const* compiled = handle->compiled();
        if (compiled && compiled->main_context) context = compiled->main_context;
    }
    bool const rules = context->syntax && context->syntax->lexer;
    return rules ? nullptr : context;
}

class held_syntax {
public:
    explicit held_syntax(SyntaxHandle* handle) : handle(handle) {
        if (handle) handle->lock.lock();
    }
    ~held_syntax() {
        if (handle) handle->lock.unlock();
    }
    held_syntax(held_syntax const&) = delete;
    held_syntax& operator=(held_syntax const&) = delete;

private:
    SyntaxHandle* handle;
};

// The text cut into chunks of whole lines, each ending at the first line
// break from `chunk_characters` on.
std::vector<u32substring> chunks_of(u32substring text, std::size_t chunk_characters) {
    std::vector<u32substring> chunks;
    for (char32_t const* begin = text.begin; begin != text.end;) {
        char32_t const* end = begin + std::min<std::size_t>(text.end - begin, chunk_characters);
        if (end != text.end) end = std::find(end - 1, text.end, U'\n');
        if (end != text.end) ++end;
        chunks.emplace_back(begin, end);
        begin = end;
    }
    return chunks;
}

}  // namespace

// One chunk's runs, in blocks not yet linked, and the arena of the runs it
// made.
struct loaded_chunk {
    u32substring text;
    memory_arena arena{8192};
    std::vector<TokenBlock*> blocks;
};

// Lexes and interns chunks; one per task, each with its own buffers.
class loaded_text_builder {
public:
    loaded_text_builder(TokenStorage* storage, lexer_context context, loaded_chunk* chunk)
        : storage(storage), context(context), chunk(chunk), recent(recent_count) {}

    void build() {
        char32_t const* const end = chunk->text.end;
        for (char32_t const* line = chunk->text.begin; line != end;) {
            char32_t const* line_end = std::find(line, end, U'\n');
            if (line_end != end) ++line_end;
            add_line(u32substring(line, line_end));
            line = line_end;
        }
    }

private:
    // The line's tokens are hashed first, then interned from the end, so
    // that each run knows whether only blanks follow it on its line.
    void add_line(u32substring line) {
        tokens.clear();
        plain_tokenise(line, context, &tokens);
        unsigned long const n = tokens.size();
        hashes.resize(n);
        for (unsigned long t = 0; t < n; ++t) hashes[t] = token_run_set::hash_of(request_of(tokens[t], false));
        line_runs.resize(n);
        bool only_blanks_follow = true;
        for (unsigned long t = n; t-- > 0;) {
            u32substring const characters = tokens[t].characters;
            bool const line_break = characters.length() == 1 && characters[0] == U'\n';
            TokenRun const* run = intern(request_of(tokens[t], !line_break && only_blanks_follow), hashes[t]);
            only_blanks_follow = line_break || (only_blanks_follow && (run->flags & run_all_blank));
            line_runs[t] = run;
        }
        for (TokenRun const* run : line_runs) put(run);
    }

    // Plain tokens are stored whole, with no flag but the trailing blank's.
    static run_request request_of(LexedToken const& token, bool trailing_blank) {
        run_request request;
        request.characters = token.characters;
        request.scope = token.scope;
        request.context = token.context;
        request.flags = trailing_blank ? run_trailing_blank : 0;
        return request;
    }

    // A text's common runs are found in this task's own list of recent ones,
    // without taking a shard's lock.
    TokenRun const* intern(run_request const& request, unsigned long hash) {
        recent_run& seen = recent[hash & (recent_count - 1)];
        if (seen.run && seen.hash == hash && token_run_set::is_run_of(seen.run, request)) return seen.run;
        bool made = false;
        seen = {hash, storage->run_set.intern_shared(request, hash, &chunk->arena, &made)};
        return seen.run;
    }

    void put(TokenRun const* run) {
        if (!block || block->run_count == block_run_capacity) {
            block = new TokenBlock(storage);
            chunk->blocks.push_back(block);
        }
        block->runs[block->run_count++] = run;
        block->own += counts_of(run);
    }

    struct recent_run {
        unsigned long hash = 0;
        TokenRun* run = nullptr;
    };
    static constexpr unsigned recent_count = 1024;

    TokenStorage* storage;
    lexer_context context;
    loaded_chunk* chunk;
    TokenBlock* block = nullptr;
    std::vector<LexedToken> tokens;
    std::vector<unsigned long> hashes;
    std::vector<TokenRun const*> line_runs;
    std::vector<recent_run> recent;
};

bool TokenStorage::takes_loaded_lines() const {
    if (!phantoms.empty() || !relex.points.empty() || layout_count() != 0 || layouts.measuring_font() ||
        !spelling.dictionaries().empty())
        return false;
    if (size() > 0 && char_at(size() - 1) != U'\n') return false;
    held_syntax hold(syntax.get());
    return plain_line_context(syntax.get()) != nullptr;
}

void TokenStorage::append_loaded_lines(u32substring text, task_pool* pool, std::size_t chunk_characters) {
    if (text.empty()) return;
    if (size() == 0) {
        // As the first insertion: nothing recorded of an earlier text holds.
        relex.branch_state.forget_from(0);
        relex.branch_state.rejected_ranges.clear();
        relex.branch_state.set_initializing(0);
    }
    std::vector<u32substring> const pieces = chunks_of(text, chunk_characters);
    std::vector<loaded_chunk> chunks(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) chunks[i].text = pieces[i];
    {
        held_syntax hold(syntax.get());
        lexer_context const context = plain_line_context(syntax.get());
        parallel_for<1>(pool, std::size_t(0), chunks.size(), [&](std::size_t i) {
            loaded_text_builder(this, context, &chunks[i]).build();
        });
    }
    // The first block stays empty until text comes; it goes once others
    // hold the text.
    TokenBlock* const empty_first = tree.first->run_count == 0 ? tree.first : nullptr;
    for (loaded_chunk& chunk : chunks) {
        runs_arena.attach(std::move(chunk.arena));
        for (TokenBlock* block : chunk.blocks) {
            tree.append(block);
            prepare_block(block);
            changed_runs(block);
        }
    }
    if (empty_first && tree.block_count > 1) delete_block(empty_first);
    cursor.valid = false;
    tree.hint = tree.last;
    dcheck_sound();
}
