/*
 * Exercises intrusive reference counting: SP holders raise and lower an object's strong count, and
 * weak_ref handles reach the object through a separately counted weak_block. The probe types
 * override destroy() to count teardowns before passing on to ref_counted::destroy(), so a test can
 * tell one teardown from none or two. The earlier tests check exact counts on one thread; the
 * later ones race copies, releases, first requests for the weak block and resolves. Counters are
 * declared ahead of the holders, because destroy() writes to them through a raw pointer.
 */
#include "core/ref_counted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "core/semaphore.h"

namespace {

// Counts destroy() calls and remembers that teardown has begun, so that a
// strong reference obtained afterwards shows up as a revival.
struct probe : ref_counted {
    explicit probe(std::atomic<int>* destroys) : destroys(destroys) {}
    void destroy() override {
        // Both writes come before ref_counted::destroy(); after that call the members must be
        // treated as gone.
        dying.store(true);
        destroys->fetch_add(1);
        ref_counted::destroy();
    }
    std::atomic<int>* destroys;
    std::atomic<bool> dying{false};
    int payload = 17;
};

TEST(ref_counted, a_fresh_object_handed_to_an_sp_is_destroyed_once_on_release) {
    std::atomic<int> destroys{0};
    auto* object = new probe(&destroys);
    // A new object starts at zero, so the first SP takes it to 1 instead of adopting a reference
    // that already exists.
    EXPECT_EQ(object->reference_count(), 0);
    {
        SP<probe> owner(object);
        EXPECT_EQ(object->reference_count(), 1);
        SP<probe> copy = owner;
        EXPECT_EQ(object->reference_count(), 2);
        // A move hands the reference over: the source becomes empty and the count stays at 2, for
        // owner and moved.
        SP<probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object->reference_count(), 2);
    }
    EXPECT_EQ(destroys.load(), 1);
}

TEST(ref_counted, assigning_an_sp_to_itself_or_a_twin_keeps_the_object) {
    std::atomic<int> destroys{0};
    SP<probe> a(new probe(&destroys));
    auto& alias = a;
    // An assignment that released the old pointer before taking the new one would drop the count
    // from 1 to 0 here and destroy the object it is about to hold.
    a = alias;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reference_count(), 1);
    // Moving onto itself must leave the holder full, not emptied as a moved-from source would be.
    a = std::move(alias);
    ASSERT_TRUE(a);
    SP<probe> twin = a;
    // Two holders of one object: the count is 2 before and after, and twin.reset() then leaves a
    // as the sole owner.
    a = twin;
    twin.reset();
    EXPECT_EQ(a->payload, 17);
    EXPECT_EQ(destroys.load(), 0);
    a = nullptr;
    EXPECT_EQ(destroys.load(), 1);
}

TEST(ref_counted, comparing_with_a_raw_pointer_does_not_count_it) {
    std::atomic<int> destroys{0};
    auto* object = new probe(&destroys);
    SP<probe> empty;
    EXPECT_FALSE(empty == object);
    EXPECT_EQ(destroys.load(), 0);  // a temporary SP would have destroyed it
    // The object still stands at zero references, so an owner can take it now and release it when
    // the test ends.
    SP<probe> owner(object);
    EXPECT_TRUE(owner == object);
}

// ref_counted as the second base, at a non-zero offset inside the object.
struct first_base {
    // The virtual destructor and tag give this base storage of its own, which pushes the probe
    // base of offset_object past the start of the object.
    virtual ~first_base() = default;
    long tag = 5;
};
struct offset_object : first_base, probe {
    using probe::probe;
};

TEST(ref_counted, counting_works_on_a_base_at_a_non_zero_offset) {
    std::atomic<int> destroys{0};
    auto* object = new offset_object(&destroys);
    // Checks the premise of the test. Without the casts to void* the compiler would adjust the
    // derived pointer to the base before comparing, and the two would look equal.
    ASSERT_NE(static_cast<void*>(static_cast<ref_counted*>(object)), static_cast<void*>(object));
    weak_ref<offset_object> weak(object);
    {
        SP<offset_object> owner(object);
        SP<probe> as_base = owner;
        SP<offset_object> again = weak.resolve();
        // The handle must give back the address of the whole object, not of its counted base; a
        // missed offset would also show as a wrong tag.
        ASSERT_EQ(again.get(), object);
        EXPECT_EQ(again->tag, 5);
        // Three strong references: owner, as_base and again. The weak handle adds none.
        EXPECT_EQ(object->reference_count(), 3);
    }
    EXPECT_EQ(destroys.load(), 1);
    EXPECT_FALSE(weak.resolve());
}

TEST(ref_counted, a_weak_handle_outliving_its_object_resolves_to_nothing) {
    std::atomic<int> destroys{0};
    SP<probe> owner(new probe(&destroys));
    weak_ref<probe> weak(owner);
    weak_ref<probe> copy = weak;
    weak_block* block = owner->weak_block();
    EXPECT_EQ(block->count.load(), 3);  // the object's reference and two handles
    EXPECT_EQ(weak.resolve().get(), owner.get());
    owner.reset();
    EXPECT_EQ(destroys.load(), 1);
    // Teardown clears the block's object pointer and gives up the object's own reference, 3 to 2.
    // The raw block pointer may still be read only because weak and copy keep the block alive.
    EXPECT_EQ(block->object.load(), nullptr);
    EXPECT_EQ(block->count.load(), 2);
    EXPECT_FALSE(weak.resolve());
    weak_ref<probe> late = copy;
    EXPECT_FALSE(late.resolve());
    // The last handle frees the block; the leak checker would see it otherwise.
}

TEST(ref_counted, a_weak_handle_to_an_object_nobody_owns_yet_resolves_to_nothing) {
    std::atomic<int> destroys{0};
    auto* object = new probe(&destroys);
    weak_ref<probe> weak(object);
    // With a strong count of zero, resolve() must not go from 0 to 1 and back, since that release
    // would destroy an object its creator has yet to hand over.
    EXPECT_FALSE(weak.resolve());
    EXPECT_EQ(destroys.load(), 0);
    SP<probe> owner(object);
    EXPECT_EQ(weak.resolve().get(), object);
}

TEST(ref_counted_threads, many_threads_copying_and_releasing_destroy_each_object_once) {
    constexpr int thread_count = 8;
    constexpr int object_count = 64;
    std::vector<std::atomic<int>> destroys(object_count);
    std::vector<std::vector<SP<probe>>> handed_out(thread_count);
    {
        // This scope drops the original references: each object goes from 9 to 8, one for each
        // thread's vector, so the last release happens inside a thread.
        std::vector<SP<probe>> objects;
        for (int i = 0; i < object_count; ++i) objects.emplace_back(new probe(&destroys[i]));
        for (auto& own : handed_out) own = objects;
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        // Each thread works on its own vector, bound by reference; what the threads share is the
        // objects and their counts.
        threads.emplace_back([&own = handed_out[t], t] {
            std::mt19937 rng(t);
            std::vector<SP<probe>> extra;
            for (int step = 0; step < 4000; ++step) {
                auto& source = own[rng() % own.size()];
                if (rng() % 2) {
                    extra.push_back(source);
                } else if (!extra.empty()) {
                    // Swapping the pick to the back lets pop_back() release a random copy without
                    // shifting the others.
                    std::swap(extra[rng() % extra.size()], extra.back());
                    extra.pop_back();
                }
                // The thread's own vector still holds this object, so its count is at least 1 and
                // teardown cannot have begun.
                EXPECT_FALSE(source->dying.load());
            }
            extra.clear();
            own.clear();
        });
    }
    for (auto& t : threads) t.join();
    for (auto& d : destroys) EXPECT_EQ(d.load(), 1);
}

TEST(ref_counted_threads, concurrent_first_calls_for_the_weak_block_make_one_block) {
    constexpr int thread_count = 8;
    constexpr int rounds = 200;
    std::atomic<int> destroys{0};
    std::vector<SP<probe>> objects;
    for (int i = 0; i < rounds; ++i) objects.emplace_back(new probe(&destroys));
    std::vector<std::vector<weak_ref<probe>>> handles(thread_count);
    std::vector<std::vector<weak_block*>> seen(thread_count);
    std::barrier start(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                // Lines the threads up in each round, so that they ask for the same object's block
                // together while it may not exist yet.
                start.arrive_and_wait();
                seen[t].push_back(objects[round]->weak_block());
                handles[t].emplace_back(objects[round].get());
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int round = 0; round < rounds; ++round) {
        weak_block* block = objects[round]->weak_block();
        for (int t = 0; t < thread_count; ++t) ASSERT_EQ(seen[t][round], block) << "round " << round;
        // One reference for the object and one for each thread's handle, 1 + 8 = 9; the raw
        // pointers in seen are not counted.
        EXPECT_EQ(block->count.load(), 1 + thread_count);
    }
    objects.clear();
    EXPECT_EQ(destroys.load(), rounds);
    for (auto& per_thread : handles)
        for (auto& weak : per_thread) EXPECT_FALSE(weak.resolve());
}

// destroy() holds the object half torn down while the test resolves.
struct slow_teardown : ref_counted {
    // Both semaphores start at zero: entered tells the test that destroy() has begun, and go_on
    // keeps it there until the test has tried to resolve.
    semaphore entered{0};
    semaphore go_on{0};
    std::atomic<int>* destroys;
    explicit slow_teardown(std::atomic<int>* d) : destroys(d) {}
    void destroy() override {
        destroys->fetch_add(1);
        entered.signal();
        go_on.wait();
        ref_counted::destroy();
    }
};

TEST(ref_counted_threads, a_resolve_during_destroy_does_not_revive_the_object) {
    std::atomic<int> destroys{0};
    auto* object = new slow_teardown(&destroys);
    weak_ref<slow_teardown> weak(object);
    SP<slow_teardown> owner(object);
    // Moving owner into the thread makes that thread the only strong holder, so its reset() runs
    // destroy() there while this one stays free to resolve.
    std::thread releaser([owner = std::move(owner)]() mutable { owner.reset(); });
    object->entered.wait();
    SP<slow_teardown> revived = weak.resolve();
    EXPECT_FALSE(revived);
    // Releasing a revived object would run destroy() again and wait forever.
    if (revived) revived.detach();
    // Last use of the raw pointer: once signalled, the other thread goes on to tear the object
    // down.
    object->go_on.signal();
    releaser.join();
    EXPECT_EQ(destroys.load(), 1);
    EXPECT_FALSE(weak.resolve());
}

// Resolvers race the release of the last strong reference: every object is
// destroyed exactly once, and no resolve succeeds once teardown has begun.
TEST(ref_counted_threads, resolves_racing_the_last_release_never_revive) {
    constexpr int resolver_count = 4;
    constexpr int rounds = 300;
    // The extra place is for the main thread, which releases the owner in the same round as the
    // resolvers try their handles.
    std::barrier start(resolver_count + 1);
    std::vector<std::atomic<int>> destroys(rounds);
    std::vector<SP<probe>> owners;
    std::vector<weak_ref<probe>> weak;
    for (int i = 0; i < rounds; ++i) {
        owners.emplace_back(new probe(&destroys[i]));
        weak.emplace_back(owners.back());
    }
    std::atomic<int> revived{0};
    std::vector<std::thread> resolvers;
    for (int r = 0; r < resolver_count; ++r) {
        resolvers.emplace_back([&] {
            for (int round = 0; round < rounds; ++round) {
                start.arrive_and_wait();
                for (int attempt = 0; attempt < 50; ++attempt) {
                    SP<probe> got = weak[round].resolve();
                    // A handle that has once come back empty stays empty, so further attempts
                    // would tell nothing.
                    if (!got) break;
                    // A reference gained before the last release keeps destroy() from starting, so
                    // a set flag means a revival. The last release may also fall to got, on this
                    // thread.
                    if (got->dying.load()) revived.fetch_add(1);
                }
            }
        });
    }
    for (int round = 0; round < rounds; ++round) {
        start.arrive_and_wait();
        owners[round].reset();
    }
    for (auto& t : resolvers) t.join();
    EXPECT_EQ(revived.load(), 0);
    for (int round = 0; round < rounds; ++round) {
        EXPECT_EQ(destroys[round].load(), 1) << "round " << round;
        EXPECT_FALSE(weak[round].resolve());
    }
}

}  // namespace
