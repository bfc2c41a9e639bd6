#include "app/window/status_bar/progress_message_log.h"

#include <utility>

#include "core/dcheck.h"

void progress_message_log::add(std::string text) {
    uint64_t const n = slots.size();
    if (n == 0) return;
    if (end - head == n) {
        slots[head % n].clear();
        ++head;
    }
    slots[end % n] = std::move(text);
    ++end;
    if (end == 2 * n) {
        head -= n;
        end -= n;
    }
    CORVANE_DCHECK(check_invariants());
}

std::vector<std::string> progress_message_log::messages() const {
    std::vector<std::string> result;
    result.reserve(size());
    for (uint64_t i = head; i < end; ++i) result.push_back(slots[i % slots.size()]);
    return result;
}

std::string progress_message_log::check_invariants() const {
    uint64_t const n = slots.size();
    if (head > end) return "head passed end";
    if (end - head > n) return "more messages than slots";
    if (n != 0 && end >= 2 * n) return "end not reduced below twice the capacity";
    if (n == 0 && end != 0) return "messages in a ring without slots";
    return {};
}
