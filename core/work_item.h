#pragma once
// work_item: one unit of work on a work_queue. The queue owns an item while
// it waits; the runner that takes it out runs it once and then deletes it.

#include <utility>

#include "core/function.h"

class work_item {
public:
    virtual ~work_item() = default;
    virtual void operator()() = 0;
};

// Runs a one-shot callable; deleting the item destroys the callable whether
// or not it ran.
class function_item final : public work_item {
public:
    explicit function_item(function<void() &&>&& callable) : callable(std::move(callable)) {}
    void operator()() override {
        if (callable) std::move(callable)();
    }

private:
    function<void() &&> callable;
};

class callback_work_item final : public work_item {
public:
    callback_work_item(void (*callback)(void*), void* argument) : callback(callback), argument(argument) {}
    void operator()() override { callback(argument); }

private:
    void (*callback)(void*);
    void* argument;
};
