#pragma once
// Phantom objects that count their releases, and the check that a storage's
// phantom runs and its phantom vector agree.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/storage/token_storage.h"

namespace phantom_testing {

// Counts, per id, how often the object of that id was destroyed.
class counting_phantom : public PhantomObject {
public:
    counting_phantom(uint64_t id, std::vector<int>* destroyed) : id(id), destroyed(destroyed) {
        if (destroyed->size() <= id) destroyed->resize(id + 1);
    }
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {10.0, 12.0}; }
    bool size_changed() override { return changed; }
    void destroy() override {
        ++(*destroyed)[id];
        delete this;
    }

    uint64_t const id;
    bool changed = false;

private:
    std::vector<int>* destroyed;
};

inline uint64_t id_of(TokenRun const* run) {
    return static_cast<counting_phantom const*>(phantom_run_of(run)->object.get())->id;
}

// Empty when every entry's run sits once in the tree at the entry's start,
// in vector order among the phantoms of one position, and no other phantom
// run is in the tree; else one line per problem.
inline std::string check_phantoms(TokenStorage const& storage) {
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    std::vector<std::pair<int64_t, TokenRun const*>> in_tree;
    int64_t position = 0;
    for (TokenRun const* run : runs) {
        if (run->is_phantom()) in_tree.emplace_back(position, run);
        position += run->length;
    }
    std::vector<std::pair<int64_t, TokenRun const*>> expected;
    std::string problems;
    for (PhantomEntry const& e : storage.phantom_entries()) {
        expected.emplace_back(e.a, e.token_run());
        if (e.a > e.b || e.a < 0 || e.b > storage.size()) problems += "region out of order or outside the text\n";
        if (e.xpos != -1.0 || e.sticky != 1) problems += "xpos or sticky byte changed\n";
        if (!(e.token_run()->flags == run_phantom && e.token_run()->length == 0 && e.token_run()->width == 0))
            problems += "phantom run with other flags, a length or a width\n";
    }
    if (in_tree != expected) problems += "phantom runs in the tree differ from the vector\n";
    for (std::size_t i = 1; i < storage.phantom_entries().size(); ++i)
        if (phantom_before(storage.phantom_entries()[i], storage.phantom_entries()[i - 1]))
            problems += "vector out of order\n";
    return problems;
}

}  // namespace phantom_testing
