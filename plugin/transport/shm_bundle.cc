#include "plugin/transport/shm_bundle.h"

#include <algorithm>

#include "core/thread.h"

namespace {

constexpr uint32_t thread_id_bit = 0x80000000u;

// Lives until the process exits and is never destroyed: threads may still
// name a bundle while exit handlers run, so it is never shrunk but by config.
std::vector<std::unique_ptr<shm_bundle>>& bundles() {
    static auto* all = new std::vector<std::unique_ptr<shm_bundle>>;
    return *all;
}

}  // namespace

uint32_t next_main_reply_id(uint32_t last) { return last >= 1 && last < thread_id_bit - 1 ? last + 1 : 1; }

uint32_t next_thread_reply_id(uint32_t last) {
    return last >= thread_id_bit && last < UINT32_MAX ? last + 1 : thread_id_bit;
}

bool is_thread_reply_id(uint32_t reply_id) { return (reply_id & thread_id_bit) != 0; }

void shm_bundle::config(uint64_t n) {
    auto& all = bundles();
    all.clear();
    for (uint64_t i = 0; i < n; ++i) all.push_back(std::make_unique<shm_bundle>());
}

uint64_t shm_bundle::size() { return bundles().size(); }

shm_bundle* shm_bundle::init(uint64_t i) {
    shm_bundle* bundle = fetch(i);
    bundle->index = i;
    return bundle;
}

shm_bundle* shm_bundle::fetch(uint64_t i) { return bundles()[i].get(); }

void shm_bundle::setup_reply_entry(reply_entry* entry, uint32_t message_id) {
    entry->message_id = message_id;
    if (is_main_thread()) {
        main_reply_id = next_main_reply_id(main_reply_id);
        entry->reply_id = main_reply_id;
        return;
    }
    entry->state = reply_waiting;
    entry->signal = std::make_unique<semaphore>(0);
    lock_guard hold(&lock);
    thread_reply_id = next_thread_reply_id(thread_reply_id);
    entry->reply_id = thread_reply_id;
    waiting.push_back(entry);
}

void shm_bundle::deregister_reply_entry(reply_entry* entry) {
    if (is_main_thread()) return;
    lock_guard hold(&lock);
    auto const found = std::find(waiting.begin(), waiting.end(), entry);
    if (found != waiting.end()) waiting.erase(found);
}

void shm_bundle::recv_reply(uint32_t reply_id, substring result_bytes) {
    lock_guard hold(&lock);
    auto const found = std::find_if(waiting.begin(), waiting.end(),
                                    [reply_id](reply_entry* e) { return e->reply_id == reply_id; });
    if (found == waiting.end()) return;
    reply_entry* entry = *found;
    waiting.erase(found);
    entry->reply.resize(0);
    entry->reply.append(result_bytes);
    entry->state = reply_received;
    entry->signal->signal();
}

reply_entry* shm_bundle::find_main_wait(uint32_t reply_id) const {
    for (reply_entry* entry : main_waits) {
        if (entry->reply_id == reply_id) return entry;
    }
    return nullptr;
}

void shm_bundle::clear_replies() {
    lock_guard hold(&lock);
    for (reply_entry* entry : waiting) {
        entry->state = reply_failed;
        entry->signal->signal();
    }
    waiting.clear();
}

// Channels first: a call registered after the clearing then fails its
// write instead of waiting for a reply that never comes.
void shm_bundle::poison_shm_channels() {
    for (shm_channel* channel : {read_channel, write_channel, async_write_channel, async_read_channel}) {
        if (channel) poison_shm_channel(channel);
    }
    clear_replies();
}
