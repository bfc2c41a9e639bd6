/*
 * Runs a result's worker half, then queues an item that owns the result and runs its requester
 * half.
 */
#include "core/result_helper.h"

#include <memory>

#include "core/io_scheduler.h"

namespace {

class result_work_item final : public work_item {
public:
    explicit result_work_item(result_helper* result) : result(result) {}
    void operator()() override { result->on_requester(); }

private:
    std::unique_ptr<result_helper> result;
};

}  // namespace

void result_helper::dispatch(io_worker_context* context) {
    on_worker();
    // Nothing may touch this object after the push: the queue's side may already have deleted it.
    context->result_queue->push(new result_work_item(this));
}
