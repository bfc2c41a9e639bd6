#include "tandril/text/token/storage/text_snapshot.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/parallel_for.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Blocks one task copies.
constexpr size_t blocks_per_task = 64;

bool is_phantom(TokenRun const* run) { return run->is_phantom(); }

}  // namespace

text_snapshot::text_snapshot(TokenStorage& storage) : keeper(storage.keep_runs()), characters(storage.size()) {
    std::vector<TokenBlock const*> blocks;
    std::vector<size_t> starts;
    for (TokenBlock const* b = storage.blocks().first; b; b = b->next) {
        blocks.push_back(b);
        starts.push_back(run_count);
        run_count += b->run_count;
    }
    // Left uninitialised: every slot is copied over.
    runs.reset(new TokenRun const*[run_count]);
    // Phantom runs belong to objects that may go meanwhile: their slots
    // are emptied.
    bool const phantoms = storage.has_phantoms();
    auto copy = [&](size_t group) {
        size_t const end = std::min(blocks.size(), (group + 1) * blocks_per_task);
        for (size_t i = group * blocks_per_task; i < end; ++i) {
            TokenRun const** const to = runs.get() + starts[i];
            std::copy_n(blocks[i]->runs, blocks[i]->run_count, to);
            if (phantoms) std::replace_if(to, to + blocks[i]->run_count, is_phantom, nullptr);
        }
    };
    size_t const groups = (blocks.size() + blocks_per_task - 1) / blocks_per_task;
    // The storage stays still meanwhile: this thread waits for the copy.
    if (task_pool* pool = global_task_pool(); pool && groups > 1) {
        parallel_for<1>(pool, size_t(0), groups, copy);
    } else {
        for (size_t group = 0; group < groups; ++group) copy(group);
    }
}

std::string text_snapshot::utf8() const {
    size_t bytes = 0;
    std::span<TokenRun const* const> const all(runs.get(), run_count);
    for (TokenRun const* r : all)
        if (r) bytes += r->length + r->counts().utf8_extra;
    // The counts give the size; the room is checked all the same, as a
    // run's widest encoding is four bytes a character.
    std::string out(bytes + 4 * max_run_length, '\0');
    size_t used = 0;
    bool invalid = false;
    for (TokenRun const* r : all) {
        if (!r) continue;
        if (used + 4 * size_t(r->length) > out.size()) out.resize(2 * out.size());
        auto* const base = reinterpret_cast<unsigned char*>(out.data());
        used = size_t(utf8_encode_str(r->text(), base + used, &invalid) - base);
    }
    out.resize(used);
    return out;
}
