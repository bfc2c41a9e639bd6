#pragma once
// regex_program_job: the own engine's program of a regex list, compiled
// apart (compile_regex_program_apart) on the task pool while a load goes on,
// and taken when the load needs it.

#include "core/ref_counted.h"
#include "core/task.h"
#include "tandril/text/lexer/pattern_regex_set.h"

class task_pool;

class regex_program_job {
public:
    // Starts the compile on the pool.
    regex_program_job(task_pool* pool, regex_list list);
    // Waits for the compile when it was not taken.
    ~regex_program_job();
    regex_program_job(regex_program_job const&) = delete;
    regex_program_job& operator=(regex_program_job const&) = delete;

    // The program (null for an empty list) once it is made; the job holds
    // none after.
    SP<shared_regex_program> take();

private:
    class compile_task;
    void wait();

    task_pool* const pool;
    regex_list const list;
    SP<shared_regex_program> program;
    waitable_task done;
    runnable_task* task = nullptr;  // until waited for
};
