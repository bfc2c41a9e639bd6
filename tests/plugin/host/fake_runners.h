#pragma once
// Both runners' channels made in this process, each served by a thread that
// plays the runner: it notes every event (its id and its string argument, or
// the strings of a list joined by ","), with the time it came, and answers
// the blocking ones with 0. The runners' table entries point at the
// channels, running, in the given state. A reply to a request is noted
// as id 0 with its reply id and the size of its result, the result's bytes
// kept beside; events 7 to 39 note the id they carry first; events 47 to
// 60 and 62 to 64 their object id, 61 its object id and each change as " a-b:text",
// 67 to 69 their object id and text, flag (0 or 1) or number, 70 its object
// id and value as JSON, 71 its object id, number and value as JSON. `answer`,
// when set
// before the first event, writes the result of a blocking event instead
// (false: the usual 0).

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/clock.h"
#include "core/json_writer.h"
#include "core/value.h"
#include "core/value_binary.h"
#include "plugin/editor_transport_side.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_listened_hooks.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/send_helper.h"
#include "plugin/transport/shm_bundle.h"
#include "tests/plugin/host/runner_host_rig.h"

namespace host_testing {

struct noted_event {
    uint32_t id;
    std::string argument;
    int64_t at_ms;
    std::string result;  // of a reply
    // Counts the events of both runners in the order they came.
    uint64_t order = 0;
    // The view, buffer or window id that events 7 to 39 carry first.
    uint32_t object = 0;
};

class fake_runners {
public:
    fake_runners() : side(&dispatch_host_request, nullptr) {
        created = fresh_host_with_runner_channels(&error);
        for (uint64_t i = 0; i < plugin_runner_count; ++i) {
            plugin_runner_entry& runner = plugin_runner(i);
            runner.running = 1;
            runner.state = runner_started;
            forget_runner_listened_hooks(i);
        }
        set_transport_side(&side);
        if (!created) return;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) servers.emplace_back([this, i] { serve(i); });
    }
    ~fake_runners() {
        for (uint64_t i = 0; i < plugin_runner_count; ++i) plugin_runner(i).bundle->poison_shm_channels();
        for (std::thread& server : servers) server.join();
        for (uint64_t i = 0; i < plugin_runner_count; ++i) {
            plugin_runner_entry& runner = plugin_runner(i);
            destroy_runner_channels(runner.bundle, unsigned(getpid()), runner.suffix);
            runner.running = 0;
            runner.online = 0;
            runner.state = runner_none;
            runner.flags = 0;
            runner.bundle = nullptr;
            forget_runner_listened_hooks(i);
        }
        set_transport_side(nullptr);
        runner_host() = runner_host_state();
    }

    // The events runner `index` got so far.
    std::vector<noted_event> events(uint64_t index) {
        std::lock_guard<std::mutex> hold(lock);
        return noted[index];
    }
    // The same as "id argument" texts.
    std::vector<std::string> texts(uint64_t index) {
        std::vector<std::string> result;
        for (noted_event const& e : events(index))
            result.push_back(std::to_string(e.id) + (e.argument.empty() ? "" : " " + e.argument));
        return result;
    }
    // Both runners' events as "runner:id", in arrival order.
    std::vector<std::string> arrival_order() {
        std::map<uint64_t, std::string> by_order;
        for (uint64_t i = 0; i < plugin_runner_count; ++i) {
            for (noted_event const& e : events(i)) by_order[e.order] = std::to_string(i) + ":" + std::to_string(e.id);
        }
        std::vector<std::string> out;
        for (auto const& [order, text] : by_order) out.push_back(text);
        return out;
    }
    void forget() {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& list : noted) list.clear();
    }

    bool created = true;
    std::string error;
    std::function<bool(uint64_t index, uint32_t id, binary_output_stream& out)> answer;

private:
    void serve(uint64_t index) {
        shm_bundle* bundle = plugin_runner(index).bundle;
        string_buffer message;
        while (shm_read(bundle->write_channel, &message, 10, 0)) {
            binary_input_stream in(message.data, message.data + message.length);
            uint32_t const id = read_primitive<uint32_t>(in);
            uint32_t reply_id = 0;
            if (plugin_api::api_event_has_result(id)) reply_id = read_primitive<uint32_t>(in);
            std::string argument;
            std::string result;
            uint32_t object = 0;
            if (id >= 7 && id <= 39) object = read_primitive<uint32_t>(in);
            if (id == 0) {
                // A reply to a request: its reply id and result bytes.
                uint32_t const answered = read_primitive<uint32_t>(in);
                argument = std::to_string(answered) + " " + std::to_string(in.end - in.cur);
                result.assign(in.cur, in.end);
            } else if (id == 47 || (id >= 48 && id <= 60) || id == 62 || id == 63 || id == 64) {
                argument = std::to_string(read_primitive<uint64_t>(in));
            } else if (id == 70) {
                uint64_t const callback = read_primitive<uint64_t>(in);
                value v;
                in >> v;
                string_buffer json;
                write_value(v, &json);
                argument = std::to_string(callback) + " " + json.str();
            } else if (id == 61) {
                argument = std::to_string(read_primitive<uint64_t>(in));
                std::vector<plugin_api::text_change> changes;
                in >> changes;
                for (plugin_api::text_change const& c : changes)
                    argument += " " + std::to_string(c.a.pt) + "-" + std::to_string(c.b.pt) + ":" + c.text;
            } else if (id == 67) {
                uint64_t const object = read_primitive<uint64_t>(in);
                std::string text;
                in >> text;
                argument = std::to_string(object) + " " + text;
            } else if (id == 68) {
                uint64_t const object = read_primitive<uint64_t>(in);
                argument = std::to_string(object) + " " + std::to_string(int(read_primitive<bool>(in)));
            } else if (id == 69 || id == 71) {
                uint64_t const object = read_primitive<uint64_t>(in);
                argument = std::to_string(object) + " " + std::to_string(read_primitive<int32_t>(in));
                if (id == 71) {
                    value data;
                    in >> data;
                    string_buffer json;
                    write_value(data, &json);
                    argument += " " + std::string(json.data, json.length);
                }
            } else if (id == 6 || id == 40 || id == 41 || id == 42) {
                in >> argument;
            } else if (id == 43) {
                std::vector<std::string> paths;
                in >> paths;
                for (std::string const& p : paths) argument += (argument.empty() ? "" : ",") + p;
                if (paths.empty()) argument = "[]";
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                noted[index].push_back({id, argument, time_now_milliseconds(), result, ++arrivals, object});
            }
            if (reply_id && answer) {
                binary_output_stream out;
                out << uint32_t(0) << reply_id;
                if (answer(index, id, out)) {
                    write_encoded(bundle->read_channel, out);
                    continue;
                }
            }
            if (reply_id) {
                char storage[64];
                binary_output_stream out(storage, sizeof storage, false);
                out << uint32_t(0) << reply_id << int32_t(0);
                write_encoded(bundle->read_channel, out);
            }
        }
    }

    editor_transport_side side;
    std::mutex lock;
    std::vector<noted_event> noted[plugin_runner_count];
    uint64_t arrivals = 0;
    std::vector<std::thread> servers;
};

}  // namespace host_testing
