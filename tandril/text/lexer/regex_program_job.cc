#include "tandril/text/lexer/regex_program_job.h"

#include <utility>

#include "core/task_pool.h"

class regex_program_job::compile_task final : public task<void> {
public:
    explicit compile_task(regex_program_job* job) : job(job) {}
    void run(task_pool*) override {
        job->program = compile_regex_program_apart(job->list);
        // Reported after the program is stored, since the waiter reads it without a lock.
        report_done();
    }

private:
    regex_program_job* const job;
};

// Compiles a list in a pool task that writes its result into the job itself. The task keeps a bare
// pointer to the job, so both take() and the destructor go through wait() first.
regex_program_job::regex_program_job(task_pool* pool, regex_list list) : pool(pool), list(std::move(list)) {
    task = new compile_task(this);
    // Set before submitting, because the task may finish at once.
    task->set_continuation(&done);
    pool->submit(task);
}

regex_program_job::~regex_program_job() { wait(); }

SP<shared_regex_program> regex_program_job::take() {
    wait();
    return std::move(program);
}

void regex_program_job::wait() {
    if (!task) return;
    pool->run_until(&done);
    delete task;
    task = nullptr;
}
