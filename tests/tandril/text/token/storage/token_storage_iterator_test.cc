// The storage's character iterator against the text as a plain string, over
// storages of many blocks, runs and phantom runs.

#include "tandril/text/token/storage/token_storage_iterator.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/uregex/utf32_boost_regex.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

// Holds a TokenStorage's character iterator to what a plain string gives. Two tests draw random
// strings, build a storage from each with the fixture's storage_of, and take the string as the
// expected answer: for walks both ways from random positions, and for the matches and groups
// Boost.Regex finds. The third checks positions before and after a three-letter text. Each test
// seeds its own generator with a constant, so its draws do not depend on the other tests.
std::u32string random_text(std::mt19937& rng, size_t length) {
    static constexpr char32_t alphabet[] = {U'a', U'b', U'_', U' ', U'\n', U'\r', U'\u00E9', U'\U0001F600', U'É'};
    std::u32string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[rng() % std::size(alphabet)];
    return text;
}

class token_storage_iterator : public storage_text_fixture::storage_text_test {};

TEST_F(token_storage_iterator, walks_forward_and_back_like_the_string) {
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        std::u32string const text = random_text(rng, round == 0 ? 0 : 3000 + rng() % 3000);
        auto storage = storage_of(text, rng, 1 + round * 3, round % 2 == 1);
        auto const size = static_cast<int64_t>(text.size());
        EXPECT_EQ(TokenStorage::iterator::end(*storage).position(), size);
        for (int start = 0; start < 20; ++start) {
            // The modulus is size + 1, so the end itself can be a start. The forward walk is then
            // empty, and substr at exactly the text's size gives an empty string instead of
            // throwing.
            int64_t const from = size ? static_cast<int64_t>(rng() % (size + 1)) : 0;
            std::u32string forward;
            for (TokenStorage::iterator it(*storage, from), end = TokenStorage::iterator::end(*storage); it != end;
                 ++it)
                forward += *it;
            EXPECT_EQ(forward, text.substr(static_cast<size_t>(from)));

            std::u32string backward;
            TokenStorage::iterator it(*storage, from);
            // Counting p down to 0 keeps the iterator from being moved back past the first
            // character.
            for (int64_t p = from; p > 0; --p) {
                --it;
                ASSERT_EQ(it.position(), p - 1);
                // The characters arrive last first, so each goes in at the front to restore the
                // text's order.
                backward.insert(backward.begin(), *it);
            }
            EXPECT_EQ(backward, text.substr(0, static_cast<size_t>(from)));
        }
    }
}

TEST_F(token_storage_iterator, positions_outside_the_text_are_clamped) {
    std::mt19937 rng(3);
    auto storage = storage_of(U"abc", rng);
    EXPECT_EQ(TokenStorage::iterator(*storage, -5).position(), 0);
    EXPECT_EQ(*TokenStorage::iterator(*storage, -5), U'a');
    EXPECT_EQ(TokenStorage::iterator(*storage, 99), TokenStorage::iterator::end(*storage));
}

TEST_F(token_storage_iterator, the_library_finds_over_it_what_it_finds_over_the_string) {
    std::mt19937 rng(11);
    std::u32string const patterns[] = {U"a+b?", U"\\w+", U"^_", U"\\r?$", U"(a|\u00E9)(\\s)", U"\\b\\w", U"[^ab]{2,}"};
    for (int round = 0; round < 4; ++round) {
        std::u32string const text = random_text(rng, 2000 + rng() % 2000);
        auto storage = storage_of(text, rng, 6, round % 2 == 0);
        for (std::u32string const& pattern : patterns) {
            utf32_boost_regex const regex(pattern.data(), pattern.data() + pattern.size());
            using flat_iterator = boost::regex_iterator<std::u32string::const_iterator, char32_t, utf32_regex_traits>;
            using storage_iterator = boost::regex_iterator<TokenStorage::iterator, char32_t, utf32_regex_traits>;
            std::vector<std::pair<int64_t, int64_t>> flat, over_storage;
            // A default-constructed regex_iterator marks the end. Each match yields its whole span
            // and then its groups; as offsets, the spans of both iterator types can be compared.
            for (flat_iterator it(text.begin(), text.end(), regex), done; it != done; ++it)
                for (auto const& group : *it)
                    flat.emplace_back(group.first - text.begin(), group.second - text.begin());
            for (storage_iterator it(TokenStorage::iterator(*storage, 0), TokenStorage::iterator::end(*storage), regex),
                 done;
                 it != done; ++it)
                for (auto const& group : *it) over_storage.emplace_back(group.first.position(), group.second.position());
            EXPECT_EQ(over_storage, flat);
            // Two empty lists would be equal as well, so the pattern must have matched something.
            EXPECT_FALSE(flat.empty());
        }
    }
}

}  // namespace
