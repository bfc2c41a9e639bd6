/*
 * Lets a pool task and the thread that needs a program settle who compiles it, through one mutex
 * and the taken flag. run() holds the lock for the whole compile, so take() either waits for the
 * result or sets the flag first and turns run() into a no-op.
 */
#include "tandril/text/lexer/regex_program_ahead.h"

#include "core/task.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/pattern_regex_set.h"

regex_program_ahead::regex_program_ahead(regex_list list) : list(std::move(list)) {}

regex_program_ahead::~regex_program_ahead() = default;

SP<shared_regex_program> regex_program_ahead::take() {
    std::lock_guard hold(lock);
    taken = true;
    return std::move(program);
}

void regex_program_ahead::drop() {
    std::unique_lock hold(lock, std::try_to_lock);
    if (!hold.owns_lock()) return;
    taken = true;
    program = nullptr;
}

void regex_program_ahead::run() {
    std::lock_guard hold(lock);
    if (taken || program) return;
    program = compile_regex_program_apart(list);
}

task_pool* regex_program_ahead_pool() {
    task_pool* const pool = global_task_pool();
    return pool && pool->worker_count() > 1 ? pool : nullptr;
}

SP<regex_program_ahead> start_regex_program_ahead(task_pool* pool, regex_list list) {
    if (list.empty()) return nullptr;
    SP<regex_program_ahead> ahead(new regex_program_ahead(std::move(list)));
    // The task holds its own reference, so the object outlives a caller that lets go early.
    pool->submit(new basic_task([ahead] { ahead->run(); }));
    return ahead;
}
