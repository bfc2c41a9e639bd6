#pragma once
// lazy_work_queue: a shared queue whose thread starts with the first item.
// Every holder shares one queue and thread; when the last holder lets go the
// thread is told to stop, and it takes the queue with it once it has ended.

#include "core/function.h"
#include "core/ref_counted.h"

class lazy_work_queue final : public ref_counted {
public:
    explicit lazy_work_queue(char const* thread_name);
    ~lazy_work_queue() override;
    lazy_work_queue(lazy_work_queue const&) = delete;
    lazy_work_queue& operator=(lazy_work_queue const&) = delete;

    // Any thread.
    void push(function<void() &&>&& item);
    bool thread_started() const;

private:
    struct core;
    SP<core> shared;
};
