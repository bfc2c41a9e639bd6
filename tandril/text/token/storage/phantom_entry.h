#pragma once
// Phantoms of a token storage: objects drawn inside the text without being
// part of it. Each has an entry in the storage's sorted phantom vector and a
// zero-length phantom run in the block tree at the entry's start, so that
// layout meets it in text order.

#include <cstdint>
#include <memory>

#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/storage/phantom_object.h"
#include "tandril/text/token/storage/token_run.h"

// A phantom run: a run header with no characters and only run_phantom set,
// then the layout kind and the object. Allocated on its own, never interned.
struct phantom_run {
    TokenRun header;
    uint8_t kind = 0;
    SP<PhantomObject> object;

    phantom_run(ScopeName const* scope, uint8_t kind, SP<PhantomObject> object)
        : header{scope, 0.0f, run_phantom, 0, 0}, kind(kind), object(std::move(object)) {}
};

// The phantom run a run with run_phantom belongs to.
inline phantom_run const* phantom_run_of(TokenRun const* run) { return reinterpret_cast<phantom_run const*>(run); }

struct PhantomEntry {
    // a <= b, within [0, size] when added.
    int64_t a = 0;
    int64_t b = 0;
    double xpos = -1.0;
    // The region was not empty when added: such a phantom goes away when an
    // edit empties it.
    uint8_t non_empty = 0;
    // An empty phantom stays before text inserted at its position.
    uint8_t sticky = 1;
    uint64_t key = 0;
    uint64_t id = 0;
    // Freed, and the object released, with the entry.
    std::unique_ptr<phantom_run> run;

    SelectionRegion region() const { return SelectionRegion(a, b); }
    uint8_t kind() const { return run->kind; }
    TokenRun const* token_run() const { return &run->header; }
};

// The vector's order: by region, and among equal regions kind 3 first.
inline bool phantom_before(PhantomEntry const& x, PhantomEntry const& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.kind() == 3 && y.kind() != 3;
}
