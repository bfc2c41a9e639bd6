// The intern table from several threads at once: each thread interns the
// same requests in its own order, and every distinct request must come out
// as one run, whichever thread made it and whichever way it was asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/memory_arena.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/token_run_set.h"

namespace {

// Requests that differ in characters, scope, flags and length (empty, one
// character, up to 255), some equal to others but for one field.
struct request_list {
    // Requests point into the texts and at the interned scopes, so both must live, unmoved, as
    // long as the requests are used.
    ScopeNameTable scopes;
    std::vector<std::u32string> texts;
    std::vector<run_request> requests;

    explicit request_list(unsigned distinct_texts) {
        ScopeName const* const names[] = {scopes.intern(substring("source")), scopes.intern(substring("comment"))};
        std::mt19937 rng(17);
        texts.push_back(U"");
        texts.push_back(std::u32string(255, U'x'));
        // Duplicates count towards the limit here and are removed later, so the list may end up
        // with fewer texts than asked for. The tests therefore compare with the size of the
        // request list.
        while (texts.size() < distinct_texts) {
            std::u32string text(1 + rng() % 24, U' ');
            for (char32_t& c : text) c = U"ab  \tx(Größ名"[rng() % 12];
            texts.push_back(text);
        }
        // Sorting brings equal texts together, which unique needs. Both steps must come before any
        // request is made, since they move the strings that requests point to.
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        for (std::u32string const& text : texts) {
            // Variant 0 has the first scope and no flags; variant 1 changes only the scope and
            // variant 2 only the flags. Each text thus gives three requests that must not be
            // merged.
            for (unsigned variant = 0; variant < 3; ++variant) {
                run_request request;
                request.characters = u32substring(text);
                request.scope = names[variant == 1];
                request.flags = variant == 2 ? run_trailing_blank : 0;
                requests.push_back(request);
            }
        }
    }
};

// Orders requests by content, with its own copy of the text, so that equal ones collide in a map
// wherever their characters are stored.
struct request_key {
    std::u32string text;
    ScopeName const* scope;
    uint8_t flags;
    bool operator<(request_key const& other) const {
        return std::tie(text, scope, flags) < std::tie(other.text, other.scope, other.flags);
    }
};

TEST(token_run_set_Threads, equal_runs_interned_at_once_are_one_run) {
    request_list const list(6000);
    std::vector<run_request> const& requests = list.requests;
    unsigned const threads = 8;
    token_run_set set;
    // Each thread allocates from its own arena and fills its own row of results, sized beforehand,
    // so the set is the only thing they contend for.
    std::vector<memory_arena> arenas(threads);
    std::vector<std::vector<TokenRun*>> found(threads, std::vector<TokenRun*>(requests.size()));
    std::atomic<unsigned> ready{0};
    auto work = [&](unsigned thread) {
        std::vector<std::size_t> order(requests.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Seeding with the thread's number gives each thread a different order that is the same in
        // every test run.
        std::shuffle(order.begin(), order.end(), std::mt19937(thread));
        ready.fetch_add(1);
        // Threads spin until the last has arrived, so they start interning together instead of the
        // first finishing before the others begin.
        while (ready.load() < threads) {
        }
        // Twice, so that the second pass finds what every thread made.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i : order) {
                run_request const& request = requests[i];
                found[thread][i] = set.intern_shared(request, token_run_set::hash_of(request), &arenas[thread]);
            }
        }
    };
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; ++t) running.emplace_back(work, t);
    for (std::thread& t : running) t.join();
    // Called after the joins, when no thread can still be interning.
    set.release_retired();

    EXPECT_EQ(check_token_run_set(set), "");
    EXPECT_EQ(set.size(), requests.size());
    std::map<request_key, TokenRun*> runs;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Thread 0's answers are the reference; the other threads must have received the very same
        // pointers.
        TokenRun* const run = found[0][i];
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(token_run_set::is_run_of(run, requests[i]));
        for (unsigned t = 1; t < threads; ++t) ASSERT_EQ(found[t][i], run) << "request " << i << ", thread " << t;
        // The text comes from the run itself, so if two different texts had been given one run,
        // their keys would be equal and the insertion below would fail.
        request_key const key{std::u32string(run->characters(), run->length), requests[i].scope,
                              requests[i].flags};
        EXPECT_TRUE(runs.emplace(key, run).second) << "two requests gave one run";
    }
    // The one-thread path finds the same runs and makes none.
    memory_arena arena;
    // A new run would have a different address and raise the size, so the pointer and the count
    // together show that nothing was added.
    for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(set.intern(requests[i], &arena), found[0][i]);
    EXPECT_EQ(set.size(), requests.size());
    unsigned long visited = 0;
    set.for_each([&](TokenRun*) { ++visited; });
    EXPECT_EQ(visited, requests.size());
}

TEST(token_run_set, is_empty_after_clear_and_interns_again) {
    request_list const list(300);
    token_run_set set;
    memory_arena arena;
    for (run_request const& request : list.requests) set.intern(request, &arena);
    EXPECT_EQ(check_token_run_set(set), "");
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    // Clearing gives up the table's capacity as well as its runs, so the second filling has to
    // grow it from nothing.
    EXPECT_EQ(set.capacity(), 0u);
    EXPECT_EQ(check_token_run_set(set), "");
    for (run_request const& request : list.requests) set.intern(request, &arena);
    EXPECT_EQ(set.size(), list.requests.size());
    EXPECT_EQ(check_token_run_set(set), "");
}

}  // namespace
