/*
 * Queues whole chunks and hands them out in slices, with taken_ marking how far into the front
 * chunk the last slice reached.
 */
#include "app/build/output_backlog.h"

#include <algorithm>
#include <utility>

void output_backlog::add(std::string chunk) {
    if (chunk.empty()) return;
    size_ += chunk.size();
    chunks_.push_back(std::move(chunk));
}

std::string output_backlog::take(size_t most) {
    std::string out;
    out.reserve(std::min(most, size_));
    while (out.size() < most && !chunks_.empty()) {
        std::string const& front = chunks_.front();
        // With chunks of 5 and 4 bytes, take(7) copies 5, drops the first chunk, copies 2 and
        // leaves taken_ at 2.
        size_t const n = std::min(front.size() - taken_, most - out.size());
        out.append(front, taken_, n);
        taken_ += n;
        if (taken_ == front.size()) {
            chunks_.pop_front();
            taken_ = 0;
        }
    }
    size_ -= out.size();
    return out;
}
