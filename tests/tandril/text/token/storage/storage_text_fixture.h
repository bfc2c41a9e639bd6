#pragma once
// Token storages holding a chosen text, cut into runs at random places and
// optionally sprinkled with phantom runs, for the tests of what is read out
// of a storage.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/storage/phantom_entry.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace storage_text_fixture {

class storage_text_test : public token_storage_check::storage_test {
protected:
    // The text in runs of 1 to `longest` characters, line breaks apart; with
    // `phantoms`, a phantom run at about every tenth run boundary.
    std::unique_ptr<TokenStorage> storage_of(std::u32string const& text, std::mt19937& rng, unsigned longest = 4,
                                             bool phantoms = false) {
        std::vector<LexedToken> tokens;
        for (size_t at = 0; at < text.size();) {
            size_t const n = std::min<size_t>(1 + rng() % longest, text.size() - at);
            tokens.push_back(token(text.substr(at, n)));
            at += n;
        }
        auto storage = storage_with(tokens);
        if (phantoms) add_phantoms(storage.get(), rng);
        EXPECT_EQ(token_storage_check::check(*storage), "");
        EXPECT_EQ(token_storage_check::text_of(*storage), text);
        return storage;
    }

private:
    void add_phantoms(TokenStorage* storage, std::mt19937& rng) {
        TokenRun const* const one[] = {&phantom.header};
        for (int64_t at = storage->size(); at >= 0; --at) {
            if (rng() % 10) continue;
            RunPosition const p = storage->locate(at);
            if (p.offset == 0) storage->insert_runs(p.block, p.run, one);
        }
    }

    // Laid out as a real phantom run, without an object.
    phantom_run phantom{nullptr, 0, nullptr};
};

}  // namespace storage_text_fixture
