#pragma once
// regex_program_ahead: the own-engine program of a context the lexer may
// enter soon, compiled on the task pool meanwhile. Whoever builds the
// context's set takes it: finished, waited for while the pool compiles it,
// or, when the pool has not begun, none, so that the taker compiles it
// itself and the pool never does.

#include <mutex>
#include <vector>

#include "core/ref_counted.h"

// pattern_regex_set.h, which holds these, holds an SP of this.
struct regex_list_entry;
class shared_regex_program;
class task_pool;

class regex_program_ahead : public ref_counted {
public:
    explicit regex_program_ahead(std::vector<regex_list_entry> list);
    ~regex_program_ahead() override;

    // The program of the list; null when the pool had not begun it. Once
    // taken, the pool leaves it alone and a later take gives null.
    SP<shared_regex_program> take();
    // Leaves the pool nothing to compile, unless it has begun: a program it
    // is compiling is not waited for, and goes with the last reference.
    void drop();
    // The pool's compile, unless it was taken first.
    void run();
    std::vector<regex_list_entry> const& regexes() const { return list; }

private:
    // The pool holds it while it compiles.
    std::mutex lock;
    bool taken = false;  // under `lock`
    std::vector<regex_list_entry> const list;
    SP<shared_regex_program> program;  // under `lock`
};

// The pool programs are compiled ahead on: the global one when it has
// worker threads, else null.
task_pool* regex_program_ahead_pool();

// Queues the list's compile on `pool`; null for an empty list.
SP<regex_program_ahead> start_regex_program_ahead(task_pool* pool, std::vector<regex_list_entry> list);
