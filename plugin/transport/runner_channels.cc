#include "plugin/transport/runner_channels.h"

#include "core/shm_channel.h"
#include "plugin/transport/shm_bundle.h"

namespace {

bool is_decimal(std::string const& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void close_all(shm_bundle* bundle) {
    for (shm_channel** channel : {&bundle->write_channel, &bundle->read_channel, &bundle->async_write_channel,
                                  &bundle->async_read_channel}) {
        close_shm_channel(*channel);
        *channel = nullptr;
    }
}

}  // namespace

std::string runner_channel_name(char const* word, std::string const& editor_pid, std::string const& suffix) {
    return editor_pid + ":corv_" + word + suffix;
}

bool create_runner_channels(shm_bundle* bundle, unsigned int editor_pid, std::string const& suffix,
                            std::string* error) {
    std::string const pid = std::to_string(editor_pid);
    bundle->write_channel = create_shm_channel(runner_channel_name("send", pid, suffix).c_str(), error);
    if (bundle->write_channel) {
        bundle->read_channel = create_shm_channel(runner_channel_name("recv", pid, suffix).c_str(), error);
    }
    if (bundle->read_channel) {
        bundle->async_read_channel = create_shm_channel(runner_channel_name("arecv", pid, suffix).c_str(), error);
    }
    if (bundle->async_read_channel) return true;
    destroy_runner_channels(bundle, editor_pid, suffix);
    return false;
}

void destroy_runner_channels(shm_bundle* bundle, unsigned int editor_pid, std::string const& suffix) {
    std::string const pid = std::to_string(editor_pid);
    destroy_shm_channel(bundle->write_channel, runner_channel_name("send", pid, suffix).c_str());
    destroy_shm_channel(bundle->read_channel, runner_channel_name("recv", pid, suffix).c_str());
    destroy_shm_channel(bundle->async_read_channel, runner_channel_name("arecv", pid, suffix).c_str());
    bundle->write_channel = bundle->read_channel = bundle->async_read_channel = nullptr;
}

bool open_runner_channels(shm_bundle* bundle, std::string const& editor_pid, std::string const& suffix,
                          std::string* error) {
    if (!is_decimal(editor_pid)) {
        if (error) *error = "Invalid process id";
        return false;
    }
    struct {
        char const* word;
        shm_channel** slot;
    } const channels[] = {
        {"recv", &bundle->write_channel},
        {"send", &bundle->read_channel},
        {"arecv", &bundle->async_write_channel},
    };
    // All three are tried, and each name removed, before any is tested: an
    // editor whose first channel is gone leaves no other name behind.
    bool all_open = true;
    for (auto const& c : channels) {
        std::string const name = runner_channel_name(c.word, editor_pid, suffix);
        *c.slot = open_shm_channel(name.c_str(), all_open ? error : nullptr);
        unlink_shared_memory(name.c_str());
        all_open = all_open && *c.slot;
    }
    if (!all_open) close_all(bundle);
    return all_open;
}
