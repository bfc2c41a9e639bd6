/*
 * Checks the move-only function wrapper: where it stores a callable, when it destroys it, and how
 * it passes arguments and results. Two kinds of instrumented callable do the watching: tracked
 * reports calls and destructions to a lifetime record, and sized_callable counts its own heap
 * traffic and reveals its address. Signatures marked && are one-shot and are called through
 * std::move; the others can be called repeatedly and keep their state.
 */
#include "core/function.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Counts how instances of a callable come and go. An instance that was moved
// from is hollow; only the destruction of a live one counts as "destroyed".
struct lifetime {
    int calls = 0;
    int live_destroyed = 0;
    // Counts hollow instances too, so it returns to 0 only when every constructed object has been
    // destroyed.
    int instances = 0;
};

struct tracked {
    lifetime* record;
    bool hollow = false;

    explicit tracked(lifetime* r) : record(r) { ++record->instances; }
    // Must stay noexcept: a callable whose move may throw is held on the heap, as the allocation
    // test shows, and the inline case below would no longer be inline.
    tracked(tracked&& other) noexcept : record(other.record) {
        ++record->instances;
        other.hollow = true;
    }
    // With copying forbidden, the tests would not compile if the wrapper needed to copy its
    // callable.
    tracked(tracked const&) = delete;
    ~tracked() {
        --record->instances;
        if (!hollow) ++record->live_destroyed;
    }
    void operator()() { ++record->calls; }
};

// Heap traffic of one callable type, seen through its own allocator: the
// function must use it for callables it cannot hold inline.
struct heap_counts {
    int allocations = 0;
    int frees = 0;
};
// Shared by all sized_callable types, so expect_allocations resets it before each case.
heap_counts heap;

template <std::size_t Size, std::size_t Align = alignof(void*), bool NothrowMove = true>
struct sized_callable {
    // The alignment rounds the object's size up: with 8-byte pointers, a payload of 1 takes 8
    // bytes and one of 25 takes 32.
    alignas(Align) unsigned char payload[Size] = {};

    sized_callable() = default;
    sized_callable(sized_callable&& other) noexcept(NothrowMove) { std::memcpy(payload, other.payload, Size); }

    static void* operator new(std::size_t n) {
        ++heap.allocations;
        // The leading colons pick the global operator; without them this function would call
        // itself.
        return ::operator new(n);
    }
    static void operator delete(void* p) {
        ++heap.frees;
        ::operator delete(p);
    }

    // Where the callable lives, so moves can be seen to keep or copy it.
    void const* operator()() const { return this; }
};

struct allocation_case {
    char const* name;
    bool heap_held;
};

template <class F>
void expect_allocations(allocation_case expected) {
    SCOPED_TRACE(expected.name);
    heap = {};
    {
        function<void const*()> f{F{}};
        EXPECT_EQ(heap.allocations, expected.heap_held ? 1 : 0);
        // The callable returns its own address, which is compared after two moves.
        void const* const first_home = f();

        // Moves never allocate; a heap-held callable stays where it is.
        function<void const*()> moved(std::move(f));
        EXPECT_FALSE(f);
        function<void const*()> assigned;
        assigned = std::move(moved);
        EXPECT_EQ(heap.allocations, expected.heap_held ? 1 : 0);
        if (expected.heap_held) {
            // Moving a heap-held callable hands over the pointer, so the object keeps its address.
            EXPECT_EQ(assigned(), first_home);
        } else {
            EXPECT_NE(assigned(), first_home);  // lives inside the function object
        }
        EXPECT_EQ(heap.frees, 0);
    }
    // The wrappers are gone by now: a heap-held callable must have been freed exactly once, and an
    // inline one never.
    EXPECT_EQ(heap.frees, heap.allocations);
}

TEST(function, callables_that_fit_inline_never_allocate_and_larger_ones_allocate_once) {
    expect_allocations<sized_callable<1>>({"1 byte", false});
    expect_allocations<sized_callable<24>>({"24 bytes, the inline size", false});
    expect_allocations<sized_callable<25>>({"25 bytes", true});
    expect_allocations<sized_callable<32>>({"32 bytes", true});
    // Small enough to fit, but its alignment is stricter than the inline storage offers.
    expect_allocations<sized_callable<16, 16>>({"16 bytes aligned to 16", true});
    expect_allocations<sized_callable<8, alignof(void*), false>>({"a move that may throw", true});
}

TEST(function, one_shot_call_runs_once_and_leaves_the_function_empty) {
    for (bool heap_held : {false, true}) {
        SCOPED_TRACE(heap_held ? "heap-held" : "inline");
        lifetime record;
        {
            function<void() &&> f;
            if (heap_held) {
                // The string is there for its size: together with the tracked object it exceeds
                // the 24 inline bytes.
                f = [t = tracked(&record), padding = std::string(64, 'x')]() mutable { t(); };
            } else {
                f = tracked(&record);
            }
            ASSERT_TRUE(f);
            std::move(f)();
            EXPECT_FALSE(f);
            EXPECT_EQ(record.calls, 1);
            // The moved-from shells do not count here, so 1 means that the real callable was
            // destroyed once.
            EXPECT_EQ(record.live_destroyed, 1);  // gone right after the call
        }
        EXPECT_EQ(record.live_destroyed, 1);
        EXPECT_EQ(record.instances, 0);
    }
}

TEST(function, one_shot_function_is_empty_while_its_callable_runs) {
    function<void() &&> f;
    bool was_empty = false;
    lifetime record;
    // The callable has to leave f before it runs. Otherwise the assignment inside it would destroy
    // the lambda during its own call.
    f = [&f, &was_empty, &record] {
        was_empty = !f;
        // Re-arming from inside the call must survive the call's clean-up.
        f = tracked(&record);
    };
    std::move(f)();
    EXPECT_TRUE(was_empty);
    ASSERT_TRUE(f);
    std::move(f)();
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.live_destroyed, 1);
}

TEST(function, repeatable_function_keeps_its_state_between_calls) {
    // The running total lives in the stored lambda: 2, then 2 + 3 = 5.
    function<int(int)> add_up = [total = 0](int n) mutable { return total += n; };
    EXPECT_EQ(add_up(2), 2);
    EXPECT_EQ(add_up(3), 5);
    EXPECT_TRUE(add_up);
}

TEST(function, arguments_are_forwarded_by_value_reference_and_move) {
    // The reference lets the callable change the caller's string, and the pointer can be passed on
    // only by moving, so a copy anywhere on the way would not compile.
    function<void(std::string&, std::unique_ptr<int>)> f = [](std::string& out, std::unique_ptr<int> p) {
        out += std::to_string(*p);
    };
    std::string text = "n=";
    f(text, std::make_unique<int>(7));
    EXPECT_EQ(text, "n=7");

    function<std::unique_ptr<int>(int) &&> make = [](int n) { return std::make_unique<int>(n); };
    EXPECT_EQ(*std::move(make)(9), 9);
}

TEST(function, a_void_signature_drops_the_result) {
    int calls = 0;
    // The lambda returns an int, which the void signature accepts and discards.
    function<void()> f = [&calls] { return ++calls; };
    f();
    EXPECT_EQ(calls, 1);
}

int twice(int n) { return 2 * n; }

TEST(function, plain_function_pointers_and_null_pointers) {
    function<int(int)> f = &twice;
    EXPECT_EQ(f(21), 42);
    function<int(int)> moved = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_EQ(moved(4), 8);

    int (*none)(int) = nullptr;
    // A null function pointer makes the wrapper empty, so testing the wrapper before a call also
    // covers this case.
    function<int(int)> empty = none;
    EXPECT_FALSE(empty);
}

TEST(function, moving_an_empty_function_gives_an_empty_function) {
    function<void() &&> empty;
    function<void() &&> moved(std::move(empty));
    EXPECT_FALSE(moved);
    EXPECT_FALSE(empty);
    function<void() &&> assigned = [] {};
    // Assigning an empty function over a full one must drop the held callable and leave the target
    // empty.
    assigned = std::move(moved);
    EXPECT_FALSE(assigned);
}

TEST(function, assignment_and_reset_destroy_the_held_callable) {
    lifetime first, second;
    function<void()> f = tracked(&first);
    f = tracked(&second);
    // The old callable is destroyed by the assignment itself, not later when f goes away.
    EXPECT_EQ(first.live_destroyed, 1);
    EXPECT_EQ(first.instances, 0);
    f();
    EXPECT_EQ(second.calls, 1);
    f.reset();
    EXPECT_FALSE(f);
    EXPECT_EQ(second.live_destroyed, 1);
    EXPECT_EQ(second.instances, 0);

    lifetime self;
    function<void()> g = tracked(&self);
    auto& alias = g;
    // Moving a function onto itself must keep its callable: it can still be called afterwards, and
    // no live instance has been destroyed.
    g = std::move(alias);
    ASSERT_TRUE(g);
    g();
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(self.live_destroyed, 0);
}

}  // namespace
