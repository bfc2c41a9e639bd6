// Editor events through the real runner: this process plays the editor,
// sends events and serves the runner's requests (those of the main thread
// on "recv" inside each event, the others on "arecv" from a thread of its
// own); plug-ins in the data folder's packages record what reaches them.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/binary_stream.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "tests/runner/runner_rig.h"

namespace {

using namespace plugin_api;

// Replies to request Id with a default-constructed result. A request without a result expects no
// reply, so nothing is written for it.
template <uint32_t Id>
void answer_zero(uint32_t reply_id) {
    using result = typename api_request<Id>::result;
    if constexpr (!std::is_void_v<result>) write_reply(0, reply_id, result{});
}

// Offsets run from 0 while request ids start at 1, so entry n of the table answers request n + 1.
template <uint32_t... Offsets>
std::vector<void (*)(uint32_t)> make_zero_answers(std::integer_sequence<uint32_t, Offsets...>) {
    return {&answer_zero<Offsets + 1>...};
}
// Indexed with id - 1. Both serving functions check that the id lies between 1 and
// api_request_count before they use it.
std::vector<void (*)(uint32_t)> const zero_answers =
    make_zero_answers(std::make_integer_sequence<uint32_t, api_request_count>());

// One request as the runner wrote it.
struct request_message {
    uint32_t id = 0;
    // Stays 0 for a request that has no result.
    uint32_t reply_id = 0;
    // Points at a stream owned by the serving loop and placed at the request's first argument; it
    // must not be kept after the handler returns.
    binary_input_stream* in = nullptr;
};

// Records every hook it is asked for, on the main thread ("sync") or
// another ("async"); report() logs both lists from "thread_queue" once the
// items queued before it have run.
std::string const recorder_plugin = R"(
import threading
import corvane, corvane_api

sync = []
later = []


def note(entry):
    (sync if threading.current_thread() is threading.main_thread() else later).append(entry)


def report():
    corvane_api.set_timeout_async(lambda: corvane_api.log_message('report %r' % ((sync, later),)), 0)


def name_of(item):
    return str(getattr(item, 'id', item))


class Recorder(corvane.EventListener):
    def __getattr__(self, name):
        if not name.startswith('on_'):
            raise AttributeError(name)
        def record(*args):
            note(' '.join([name] + [name_of(a) for a in args]))
        return record

    def on_modified(self, view):
        note('on_modified %d' % view.id)
        if view.id == 9:
            note('size %d' % view.size())

    def on_text_command(self, view, name, args):
        note('on_text_command %s' % name)
        return ('other', {'x': 1}) if name == 'rewrite' else None

    def on_query_context(self, view, key, operator, operand, match_all):
        note('on_query_context %s %d %r %r' % (key, operator, operand, match_all))
        return key == 'yes'

    def on_query_completions(self, view, prefix, locations):
        note('on_query_completions %s %r' % (prefix, locations))


class ViewRecorder(corvane.ViewEventListener):
    @classmethod
    def is_applicable(cls, settings):
        note('applicable')
        return True

    def on_load(self):
        note('view on_load %d' % self.view.id)

    def on_modified(self):
        note('view on_modified %d' % self.view.id)


class AskInputHandler(corvane.CommandInputHandler):
    pass


class AskCommand(corvane.WindowCommand):
    def input(self, args):
        note('input %r' % (args,))
        return AskInputHandler()

    def run(self, **args):
        note('run %r' % (args,))


class GoBackCommand(corvane.WindowCommand):
    def input(self, args):
        return corvane.BackInputHandler()


class PlainCommand(corvane.WindowCommand):
    pass


class SayCommand(corvane.ApplicationCommand):
    pass


class AsyncOnly:
    def on_text_changed_async(self, changes):
        note('on_text_changed_async %s' % ' '.join(c.str for c in changes))


class Neither:
    pass


def callback(*args):
    note('called %r' % (args,))


def listen():
    corvane_api.buffer_add_text_listener(6, AsyncOnly())
    corvane_api.buffer_add_text_listener(6, Neither())
    corvane_api.set_timeout(callback, 0)
)";

// The request that tells the editor which hooks the listeners have. Both serving functions take it
// out before they log anything, so the exact comparisons of the logs do not see it.
constexpr uint32_t listened_hooks_request = 282;

// sequence orders the reports, reloads_done counts the finished loads of event 40, and names
// without a value means that the hooks are unknown, which differs from an empty list.
struct hooks_report {
    uint32_t sequence = 0;
    uint32_t reloads_done = 0;
    std::optional<std::vector<std::string>> names;
};

// Also false when the hooks are unknown, so a test that expects a hook to be absent should show
// elsewhere that the names were present.
bool reports_hook(hooks_report const& report, std::string const& hook) {
    return report.names && std::find(report.names->begin(), report.names->end(), hook) != report.names->end();
}

class runner_events_threads : public runner_rig {
protected:
    // The plug-in files must exist before the runner is asked to load them, and the thread that
    // answers "arecv" starts once the runner's channels are there. Waiting for request 1 makes
    // sure that the runner is up before the first event goes out.
    void SetUp() override {
        runner_rig::SetUp();
        write_plugin("Recorder", "recorder", recorder_plugin);
        write_plugin("Second", "second", "import corvane_api\ncorvane_api.log_message('second loaded')\n");
        write_plugin("Third", "third", "import corvane_api\ncorvane_api.log_message('third loaded')\n");
        start(RUNNER_PATH, editor_arguments());
        async_server = std::thread([this] { serve_async(); });
        ASSERT_EQ(wait_for_async("request 1"), "request 1");
        send_event<40>(std::string("Recorder.recorder"));
    }
    void TearDown() override {
        // Tests that read the runner's output end it themselves and leave nothing to stop here.
        if (runner > 0) {
            // Event 1 ends the runner. It is written as a bare id, since no reply is to be
            // awaited, and the exit code must be 0.
            uint32_t const id = 1;
            shm_write(bundle->write_channel, &id, sizeof id);
            EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
        }
        // The thread may be blocked in shm_read. Poisoning the channel makes that call return
        // false so that the join can finish, and both must happen before the base class tears down
        // the rest.
        poison_shm_channel(bundle->async_read_channel);
        if (async_server.joinable()) async_server.join();
        runner_rig::TearDown();
    }

    void write_plugin(std::string const& package, std::string const& module, std::string const& code) {
        fs::create_directories(root / "data/Packages" / package);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an event can name it as "package.module".
        std::ofstream(root / "data/Packages" / package / (module + ".py")) << code;
    }

    // "arecv": texts of request 3 as they are, every other request as
    // "request <id>" (with the command names of request 2), each answered
    // with its zero value.
    void serve_async() {
        string_buffer message;
        // Ends when a read fails, as it does once TearDown has poisoned the channel.
        while (shm_read(bundle->async_read_channel, &message, 10, 0)) {
            binary_input_stream in(message.data, message.data + message.length);
            uint32_t const id = read_primitive<uint32_t>(in);
            // Skips ids outside the catalogue, which also keeps the table index below in range.
            if (id == 0 || id > api_request_count) continue;
            if (id == listened_hooks_request) {
                note_hooks_report(in);
                continue;
            }
            std::string entry = "request " + std::to_string(id);
            // A logged text replaces the "request 3" label, so a test can wait for the text
            // itself.
            if (id == 3) in >> entry;
            if (id == 2) {
                std::vector<std::pair<object_id, std::string>> commands;
                in >> commands;
                for (auto const& c : commands) entry += " " + c.second;
            }
            // The reply id comes first after the request id when there is a result. The reply is
            // written before the entry is logged, so a test that sees the entry knows the answer
            // has gone out.
            if (api_request_has_result(id)) zero_answers[id - 1](read_primitive<uint32_t>(in));
            std::lock_guard hold(async_lock);
            async_log.push_back(entry);
            async_changed.notify_all();
        }
    }

    // Request 282, from either channel: kept apart from the logs, which
    // note what the plug-ins asked for.
    void note_hooks_report(binary_input_stream& in) {
        hooks_report report;
        in >> report.sequence >> report.reloads_done >> report.names;
        // The message must be used up exactly; left-over bytes would mean that the two sides
        // disagree on its layout.
        EXPECT_TRUE(in.ok() && in.cur == in.end);
        // Called from the "arecv" thread and from the test's own thread, hence the lock.
        std::lock_guard hold(async_lock);
        hooks_reports.push_back(std::move(report));
        async_changed.notify_all();
    }

    // The newest report once one counts `reloads` finished loads, or a
    // report with no names after 20 s.
    hooks_report newest_hooks_report(uint32_t reloads) {
        std::unique_lock hold(async_lock);
        hooks_report newest{0, 0, std::nullopt};
        // Reports can come over two channels, so the highest sequence counts and not the last
        // arrival. newest keeps its value between wake-ups, and a report that is already there is
        // found without waiting.
        async_changed.wait_for(hold, std::chrono::seconds(20), [&] {
            for (hooks_report const& r : hooks_reports) {
                if (r.sequence > newest.sequence) newest = r;
            }
            return newest.reloads_done == reloads;
        });
        return newest.reloads_done == reloads ? newest : hooks_report{0, 0, std::nullopt};
    }

    // The first entry on "arecv" that starts with the prefix, or "" after 20 s.
    std::string wait_for_async(std::string const& prefix) {
        // Entries logged before the call count too. A test that needs a fresh one has to erase the
        // old ones first, as recorded() does.
        std::unique_lock hold(async_lock);
        std::string found;
        async_changed.wait_for(hold, std::chrono::seconds(20), [&] {
            for (std::string const& entry : async_log) {
                if (entry.rfind(prefix, 0) == 0) found = entry;
            }
            return !found.empty();
        });
        return found;
    }

    // The event with zero arguments answers its result's zero value.
    template <uint32_t Id>
    void expect_default() {
        // Value initialization gives zero numbers, empty strings and null values for whatever
        // argument types the event has, so one function serves events of different shapes.
        typename api_event<Id>::arguments arguments{};
        auto const answer = std::apply([this](auto const&... a) { return this->template send_event<Id>(a...); }, arguments);
        EXPECT_EQ(answer, typename api_event<Id>::result{}) << "event " << Id;
    }

    // For the notifications that take one object id and answer with a number.
    template <uint32_t Id>
    void expect_zero(uint32_t object) {
        EXPECT_EQ(send_event<Id>(object), 0) << "event " << Id;
    }

    // What the recorder holds now: its report's text.
    std::string recorded() {
        {
            std::lock_guard hold(async_lock);
            // Drops earlier reports so that the wait below cannot return one of them. The recorder
            // itself does not clear its lists, so a later report repeats what an earlier one held.
            std::erase_if(async_log, [](std::string const& entry) { return entry.rfind("report ", 0) == 0; });
        }
        send_event<6>(std::string("import Recorder.recorder as r; r.report()"));
        return wait_for_async("report ");
    }

    // Sends the event and, for one with a result, serves the main thread's
    // requests on "recv" until the reply: through `on_recv` when set (true
    // when it answered), else with their zero values. Texts of request 3 go
    // to recv_log.
    template <uint32_t Id, typename... A>
    typename api_event<Id>::result send_event(A const&... arguments) {
        using result = typename api_event<Id>::result;
        // The arguments must have exactly the catalogue's types, since they are written as they
        // are. This is why calls spell out 5u, std::string(...) or int64_t(12): a plain literal of
        // another type would not compile.
        static_assert(std::is_same_v<std::tuple<A...>, typename api_event<Id>::arguments>);
        binary_output_stream out;
        // Each event takes a new id, including one sent from inside on_recv while an outer event
        // still waits, so the two replies can be told apart.
        uint32_t const reply_id = ++last_reply_id;
        out << Id;
        if constexpr (!std::is_void_v<result>) out << reply_id;
        ((out << arguments), ...);
        EXPECT_TRUE(write_encoded(bundle->write_channel, out));
        if constexpr (!std::is_void_v<result>) {
            result answer{};
            string_buffer message;
            // While the runner works on the event it may ask the editor for something and wait.
            // Those requests must be served here, on the same channel that brings the reply, or
            // both sides would wait for each other.
            while (shm_read(bundle->read_channel, &message, 10, 0)) {
                binary_input_stream in(message.data, message.data + message.length);
                uint32_t const id = read_primitive<uint32_t>(in);
                // An id of 0 marks a reply. Nested events finish from the inside out, so the reply
                // must carry the id of the innermost event still open.
                if (id == 0) {
                    EXPECT_EQ(read_primitive<uint32_t>(in), reply_id);
                    in >> answer;
                    EXPECT_TRUE(in.ok() && in.cur == in.end);
                    return answer;
                }
                serve_recv(id, in);
            }
            ADD_FAILURE() << "no reply to event " << Id;
            return answer;
        }
    }

    void serve_recv(uint32_t id, binary_input_stream& in) {
        // Unlike the "arecv" loop, this one makes the test fail on an unknown id.
        if (id == 0 || id > api_request_count) {
            ADD_FAILURE() << "request " << id;
            return;
        }
        if (id == listened_hooks_request) {
            note_hooks_report(in);
            return;
        }
        request_message request{id, 0, &in};
        // Read before the handler is called, so that the handler finds the stream at the first
        // argument.
        if (api_request_has_result(id)) request.reply_id = read_primitive<uint32_t>(in);
        if (id == 3) {
            std::string text;
            in >> text;
            recv_log.push_back(text);
            return;
        }
        recv_log.push_back("request " + std::to_string(id));
        // The handler may return true only after it has replied. If it replies and returns false,
        // the zero answer below becomes a second reply; if it returns true without one, the runner
        // keeps waiting.
        if (on_recv && on_recv(request)) return;
        if (api_request_has_result(id)) zero_answers[id - 1](request.reply_id);
    }

    std::thread async_server;
    // Guards async_log and hooks_reports, which two threads use. recv_log and last_reply_id belong
    // to the test's thread and need no lock.
    std::mutex async_lock;
    std::condition_variable async_changed;
    std::vector<std::string> async_log;
    std::vector<std::string> recv_log;
    std::vector<hooks_report> hooks_reports;
    // Tests set this to answer chosen requests themselves; it may send further events.
    std::function<bool(request_message const&)> on_recv;
    uint32_t last_reply_id = 0;
};

// Before event 4 the notifications and queries answer their defaults and
// reach no plug-in; after it they reach the listeners, the queued halves on
// "thread_queue".
TEST_F(runner_events_threads, notifications_wait_for_api_ready) {
    EXPECT_EQ(send_event<7>(5u), 0);
    // The recorder would rewrite this command and would say yes to the next query, so the empty
    // answers show that it was not asked.
    EXPECT_EQ(send_event<33>(5u, std::string("rewrite"), value()), (std::pair<std::string, value>()));
    EXPECT_EQ(send_event<37>(5u, std::string("yes"), 0, value(), false), false);
    EXPECT_EQ(send_event<4>(), 0);
    EXPECT_EQ(send_event<7>(5u), 0);
    // Event 9 attaches the view listener to view 6 and event 18 detaches it. The event 7 after
    // that is therefore noted by the recorder but not as "view on_modified 6".
    EXPECT_EQ(send_event<9>(6u), 0);
    EXPECT_EQ(send_event<18>(6u), 0);
    EXPECT_EQ(send_event<7>(6u), 0);
    EXPECT_EQ(send_event<23>(8u), 0);
    EXPECT_EQ(send_event<32>(3u), 0);
    EXPECT_EQ(send_event<33>(5u, std::string("rewrite"), value()),
              (std::pair<std::string, value>("other", value(value_map{{"x", value::make_int(1)}}))));
    EXPECT_EQ(send_event<33>(5u, std::string("keep"), value()), (std::pair<std::string, value>()));
    // The key, the operator 2, the operand 4 and the final true all appear in the recorder's note,
    // which checks the argument order.
    EXPECT_EQ(send_event<37>(5u, std::string("yes"), 2, value::make_int(4), true), true);
    EXPECT_EQ(send_event<37>(5u, std::string("no"), 0, value(), false), false);
    EXPECT_EQ(send_event<39>(5u, int64_t(12), 2), 0);
    EXPECT_EQ(recorded(),
              "report (['on_modified 5', 'applicable', 'on_load 6', 'view on_load 6', 'on_modified 6', "
              "'on_new_buffer 8', 'on_pre_close_window 3', 'on_text_command rewrite', 'on_text_command keep', "
              "'on_query_context yes 2 4 True', 'on_query_context no 0 None False', 'on_hover 5 12 2'], "
              "['on_modified_async 5', 'on_load_async 6', 'on_modified_async 6', 'on_new_buffer_async 8'])");
    // attach_view asked for the view's settings.
    EXPECT_NE(std::find(recv_log.begin(), recv_log.end(), "request 186"), recv_log.end());
}

// The profiling records count each listener callback with its time.
TEST_F(runner_events_threads, profiling_counts_each_listener_callback) {
    EXPECT_TRUE(send_event<5>().empty());
    EXPECT_EQ(send_event<4>(), 0);
    EXPECT_EQ(send_event<7>(5u), 0);
    EXPECT_EQ(send_event<7>(6u), 0);
    EXPECT_EQ(send_event<33>(5u, std::string("keep"), value()), (std::pair<std::string, value>()));
    std::vector<profile_data_t> const records = send_event<5>();
    // Gives an empty record when the callback was not counted, so the checks below fail with
    // readable numbers.
    auto const of = [&](std::string const& callback) {
        for (profile_data_t const& r : records)
            if (r.first == "Recorder.recorder" && r.second == callback) return r;
        return profile_data_t{};
    };
    profile_data_t const modified = of("on_modified");
    // One for view 5 and one for view 6.
    EXPECT_EQ(modified.count, 2);
    EXPECT_GT(modified.total, 0);
    EXPECT_GT(modified.maximum, 0);
    EXPECT_LE(modified.maximum, modified.total);
    EXPECT_EQ(of("on_text_command").count, 1);
    // The records come sorted by plug-in name and then by callback name.
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](profile_data_t const& a, profile_data_t const& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    }));
}

// Wraps corvane_plugin's event functions to note each call, and listens to
// on_modified and on_selection_modified_async only.
std::string const probe_plugin = R"(
import threading
import corvane, corvane_api, corvane_plugin

sync = []
later = []


def note(entry):
    (sync if threading.current_thread() is threading.main_thread() else later).append(entry)


def wrap(name):
    original = getattr(corvane_plugin, name)
    def noted(*args):
        note(name)
        return original(*args)
    setattr(corvane_plugin, name, noted)


for name in ('on_modified', 'on_modified_async', 'on_selection_modified', 'on_selection_modified_async',
             'on_load', 'on_load_async', 'on_text_command', 'on_post_text_command', 'on_query_context',
             'on_hover', 'on_window_command'):
    wrap(name)


# Sent from "thread_queue" once the halves queued before it have run.
def report():
    def send():
        taken = (sync[:], later[:])
        del sync[:], later[:]
        corvane_api.log_message('report %r' % (taken,))
    corvane_api.set_timeout_async(send, 0)


class Typing(corvane.EventListener):
    def on_modified(self, view):
        note('heard on_modified')

    def on_selection_modified_async(self, view):
        note('heard on_selection_modified_async')
)";

// A listener that rewrites one command, and a view listener whose hover
// hook each attached instance makes for itself.
std::string const rewriter_plugin = R"(
import corvane
import Probe.probe as probe


class Rewriter(corvane.EventListener):
    def on_text_command(self, view, name, args):
        return ('other', {}) if name == 'rewrite' else None


class Hovered(corvane.ViewEventListener):
    def __init__(self, view):
        super().__init__(view)
        self.on_hover = lambda point, zone: probe.note('heard on_hover %d' % point)
)";

// A listener that makes its attributes as they are asked for.
std::string const dynamic_plugin = R"(
import corvane


class Anything(corvane.EventListener):
    def __getattr__(self, name):
        if not name.startswith('on_'):
            raise AttributeError(name)
        return lambda *args: None
)";

// The editor learns the hooks the listeners have before the answer to the
// event that changed them, and learns that an event 40 load is over; a
// module that may answer any name makes the hooks unknown.
TEST_F(runner_events_threads, the_editor_is_told_the_hooks_before_the_answer) {
    write_plugin("Probe", "probe", probe_plugin);
    write_plugin("Dynamic", "dynamic", dynamic_plugin);
    // The recorder answers any name that starts with on_, so while it is loaded the hooks count as
    // unknown. It has to go before the probe's two hooks can be listed.
    EXPECT_EQ(send_event<42>(std::string("Recorder.recorder")), 0);
    EXPECT_EQ(send_event<41>(std::string("Probe.probe")), 0);
    // The one load counted so far is the recorder's from SetUp. Event 41 does not add to the
    // count.
    hooks_report const probed = newest_hooks_report(1);
    EXPECT_TRUE(reports_hook(probed, "on_modified"));
    EXPECT_TRUE(reports_hook(probed, "on_selection_modified_async"));
    // The probe listens to the queued half alone, and the report must keep the two names apart.
    EXPECT_FALSE(reports_hook(probed, "on_selection_modified"));
    EXPECT_FALSE(reports_hook(probed, "on_hover"));

    send_event<40>(std::string("Third.third"));
    // The event 40 just sent is the second one, so waiting for a count of 2 waits for its load to
    // finish.
    hooks_report const loaded = newest_hooks_report(2);
    EXPECT_GT(loaded.sequence, probed.sequence);
    EXPECT_TRUE(reports_hook(loaded, "on_modified")) << "the load of a module without listeners keeps the hooks";

    EXPECT_EQ(send_event<41>(std::string("Dynamic.dynamic")), 0);
    // The count stays at 2 after event 41. The sequence check is what tells this report from the
    // one before it.
    hooks_report const dynamic = newest_hooks_report(2);
    EXPECT_GT(dynamic.sequence, loaded.sequence);
    EXPECT_FALSE(dynamic.names.has_value());
}

// An event whose hook no loaded listener has reaches no Python, its queued
// half neither; the set follows loads, unloads, attaches and detaches, and
// the answers are those the listeners give. While a listener may answer any
// name, every event reaches Python.
TEST_F(runner_events_threads, events_nobody_listens_to_reach_no_python) {
    write_plugin("Probe", "probe", probe_plugin);
    write_plugin("Rewriter", "rewriter", rewriter_plugin);
    EXPECT_EQ(send_event<4>(), 0);
    // The recorder would make every event reach Python, so it is unloaded first.
    EXPECT_EQ(send_event<42>(std::string("Recorder.recorder")), 0);
    EXPECT_EQ(send_event<41>(std::string("Probe.probe")), 0);
    // Does for the probe what recorded() does for the recorder. The probe empties its lists when
    // it reports, so each report covers the time since the last one.
    auto const report = [this] {
        {
            std::lock_guard hold(async_lock);
            std::erase_if(async_log, [](std::string const& entry) { return entry.rfind("report ", 0) == 0; });
        }
        send_event<6>(std::string("import Probe.probe as p; p.report()"));
        return wait_for_async("report ");
    };
    using rewrite = std::pair<std::string, value>;
    // Sends six different events: text command, modified, selection modified, post text command,
    // context query and hover. The answers are the defaults in each state in which this is called,
    // so the report alone shows which of them reached Python.
    auto const type_a_key = [this] {
        EXPECT_EQ(send_event<33>(5u, std::string("rewrite"), value()), rewrite());
        EXPECT_EQ(send_event<7>(5u), 0);
        EXPECT_EQ(send_event<8>(5u), 0);
        EXPECT_EQ(send_event<35>(5u, std::string("rewrite"), value()), 0);
        EXPECT_EQ(send_event<37>(5u, std::string("yes"), 0, value(), false), false);
        EXPECT_EQ(send_event<39>(6u, int64_t(3), 1), 0);
    };
    type_a_key();
    // A wrapped function notes its bare name and the listener then adds "heard". Event 7 arrives
    // through its synchronous half and event 8 through its queued half; the other halves and the
    // other four events leave no trace.
    EXPECT_EQ(report(), "report (['on_modified', 'heard on_modified'], "
                        "['on_selection_modified_async', 'heard on_selection_modified_async'])");

    EXPECT_EQ(send_event<41>(std::string("Rewriter.rewriter")), 0);
    EXPECT_EQ(send_event<33>(5u, std::string("rewrite"), value()), rewrite("other", value(value_map())));
    EXPECT_EQ(send_event<33>(5u, std::string("keep"), value()), rewrite());
    // View 6 has no listener attached yet, and the class itself has no on_hover: instances get it
    // in their constructor.
    EXPECT_EQ(send_event<39>(6u, int64_t(3), 1), 0);
    EXPECT_EQ(report(), "report (['on_text_command', 'on_text_command'], [])") << "no view has a hover hook yet";
    // Event 9 attaches a listener to view 6, whose constructor adds the hover hook, so the hover
    // at point 4 is heard. Event 18 detaches it, and the hover at point 5 then reaches no Python.
    // The attachment works although no listener has on_load.
    EXPECT_EQ(send_event<9>(6u), 0);
    EXPECT_EQ(send_event<39>(6u, int64_t(4), 1), 0);
    EXPECT_EQ(send_event<18>(6u), 0);
    EXPECT_EQ(send_event<39>(6u, int64_t(5), 1), 0);
    EXPECT_EQ(report(), "report (['on_hover', 'heard on_hover 4'], [])") << "nobody has on_load";

    // Without the rewriter the set shrinks to the probe's two hooks, and "rewrite" gets the empty
    // answer again.
    EXPECT_EQ(send_event<42>(std::string("Rewriter.rewriter")), 0);
    type_a_key();
    EXPECT_EQ(report(), "report (['on_modified', 'heard on_modified'], "
                        "['on_selection_modified_async', 'heard on_selection_modified_async'])");

    write_plugin("Dynamic", "dynamic", dynamic_plugin);
    EXPECT_EQ(send_event<41>(std::string("Dynamic.dynamic")), 0);
    type_a_key();
    // A listener that may answer any name opens the way for all six events and their queued
    // halves. The "heard" notes still come from the probe alone, since the dynamic listener
    // returns None and notes nothing.
    EXPECT_EQ(report(), "report (['on_text_command', 'on_modified', 'heard on_modified', 'on_selection_modified', "
                        "'on_post_text_command', 'on_query_context', 'on_hover'], "
                        "['on_modified_async', 'on_selection_modified_async', 'heard on_selection_modified_async'])");
    // Unloading the dynamic module makes the set exact again.
    EXPECT_EQ(send_event<42>(std::string("Dynamic.dynamic")), 0);
    type_a_key();
    EXPECT_EQ(report(), "report (['on_modified', 'heard on_modified'], "
                        "['on_selection_modified_async', 'heard on_selection_modified_async'])");
}

// Every event of 7 to 39 before event 4: its default, and no Python.
// Then every notification, 7 to 32, each naming an object of its own id:
// the listeners get the synchronous hooks on the main thread and the
// asynchronous ones on "thread_queue", each in the order sent.
TEST_F(runner_events_threads, every_notification_before_and_after_api_ready) {
    // Offsets 0 to 32 become events 7 to 39, and the fold sends them in that order.
    [this]<uint32_t... Offsets>(std::integer_sequence<uint32_t, Offsets...>) {
        (expect_default<Offsets + 7>(), ...);
    }(std::make_integer_sequence<uint32_t, 39 - 7 + 1>());
    EXPECT_EQ(recorded(), "report ([], [])");
    EXPECT_EQ(send_event<4>(), 0);
    // Offsets 0 to 25 become events 7 to 32. Each passes its own number as the object id, so a
    // note such as "on_load 9" ties the hook to the event.
    [this]<uint32_t... Offsets>(std::integer_sequence<uint32_t, Offsets...>) {
        (expect_zero<Offsets + 7>(Offsets + 7), ...);
    }(std::make_integer_sequence<uint32_t, 32 - 7 + 1>());
    // Events 9, 10, 11, 19 and 20 ask whether the view listener applies. Event 18 leaves no note.
    // Events 16, 17, 21, 28, 30 and 32 have no queued half, so their numbers are absent from the
    // second list.
    EXPECT_EQ(recorded(),
              "report (['on_modified 7', 'on_selection_modified 8', 'applicable', 'on_load 9', 'view on_load 9', "
              "'applicable', 'on_revert 10', 'applicable', 'on_reload 11', 'on_pre_save 12', 'on_post_save 13', "
              "'on_activated 14', 'on_deactivated 15', 'on_pre_close 16', 'on_close 17', 'applicable', "
              "'on_new 19', 'applicable', 'on_clone 20', 'on_pre_move 21', 'on_post_move 22', "
              "'on_new_buffer 23', 'on_associate_buffer 24', 'on_close_buffer 25', 'on_new_project 26', "
              "'on_load_project 27', 'on_pre_save_project 28', 'on_post_save_project 29', "
              "'on_pre_close_project 30', 'on_new_window 31', 'on_pre_close_window 32'], "
              "['on_modified_async 7', 'on_selection_modified_async 8', 'on_load_async 9', "
              "'on_revert_async 10', 'on_reload_async 11', 'on_pre_save_async 12', 'on_post_save_async 13', "
              "'on_activated_async 14', 'on_deactivated_async 15', 'on_new_async 19', 'on_clone_async 20', "
              "'on_post_move_async 22', 'on_new_buffer_async 23', 'on_associate_buffer_async 24', "
              "'on_close_buffer_async 25', 'on_new_project_async 26', 'on_load_project_async 27', "
              "'on_post_save_project_async 29', 'on_new_window_async 31'])");
}

// Event 40 nested inside event 7 (while the plug-in waits for request 82)
// runs only after 7's reply; event 41 in its place runs at once.
TEST_F(runner_events_threads, nested_reload_waits_for_the_outer_reply_unless_blocking) {
    EXPECT_EQ(send_event<4>(), 0);
    // The recorder asks for the size of view 9 inside on_modified, which arrives as request 82.
    // The event is sent while that request is still unanswered, so it lands inside event 7.
    on_recv = [this](request_message const& r) {
        if (r.id != 82) return false;
        send_event<40>(std::string("Second.second"));
        write_reply(0, r.reply_id, int64_t(11));
        return true;
    };
    EXPECT_EQ(send_event<7>(9u), 0);
    // The text of the second plug-in is missing here because its load waited. It arrives on
    // "arecv" instead, so the load ran off the main thread.
    EXPECT_EQ(recv_log, (std::vector<std::string>{"request 82"}));
    EXPECT_EQ(wait_for_async("second loaded"), "second loaded");
    recv_log.clear();
    on_recv = [this](request_message const& r) {
        if (r.id != 82) return false;
        // The inner call returns only with its own reply, and the load has run by then. Its text
        // was served on "recv" by the inner loop, so it follows "request 82" in the log.
        EXPECT_EQ(send_event<41>(std::string("Third.third")), 0);
        write_reply(0, r.reply_id, int64_t(12));
        return true;
    };
    EXPECT_EQ(send_event<7>(9u), 0);
    EXPECT_EQ(recv_log, (std::vector<std::string>{"request 82", "third loaded"}));
    on_recv = nullptr;
    std::string const report = recorded();
    // The sizes 11 and 12 show that each outer event carried on with its own answer after the
    // nested one.
    EXPECT_NE(report.find("['on_modified 9', 'size 11', 'on_modified 9', 'size 12']"), std::string::npos) << report;
}

// Event 6 binds the active window, view, sheet and buffer, asked for in
// that order, and echoes an expression through the display hook.
TEST_F(runner_events_threads, exec_string_binds_the_active_objects) {
    // Four different ids, so a mix-up between window, view, sheet and buffer would show in the
    // printed names.
    on_recv = [](request_message const& r) {
        switch (r.id) {
            case 216: write_reply(0, r.reply_id, 3u); return true;
            case 215: write_reply(0, r.reply_id, 4u); return true;
            case 214: write_reply(0, r.reply_id, 5u); return true;
            case 62: write_reply(0, r.reply_id, 6u); return true;
        }
        return false;
    };
    EXPECT_EQ(send_event<6>(std::string("import corvane_api\n"
                                        "corvane_api.log_message(repr((window, view, sheet, buffer)))\n")),
              0);
    EXPECT_EQ(recv_log, (std::vector<std::string>{"request 216", "request 215", "request 214", "request 62",
                                                   "(Window(3), View(4), Sheet(5), Buffer(6))"}));
    EXPECT_EQ(send_event<6>(std::string("6 * 7")), 0);
    // Broken source still answers 0; the error goes to the runner's standard output.
    EXPECT_EQ(send_event<6>(std::string("1 +")), 0);
    // Ends the runner here and not in TearDown, so that its output is complete before it is read.
    send_event<1>();
    EXPECT_EQ(finish(), 0);
    std::string const out = read_text(root / "stdout");
    // The line break put in front lets "42" match as a whole line even at the very start of the
    // output.
    EXPECT_NE(("\n" + out).find("\n42\n"), std::string::npos) << out;
    EXPECT_NE(out.find("SyntaxError"), std::string::npos) << out;
}

// Commands of a window (45), their input handlers (54) and their run (50);
// request 2 after event 3 lists the application commands.
TEST_F(runner_events_threads, command_objects_and_their_input_handlers) {
    auto const commands = send_event<45>(3u);
    std::map<std::string, object_id> by_name;
    for (auto const& [object, name] : commands) by_name[name] = object;
    // Names come from the class names without "Command", in lower case with underscores:
    // GoBackCommand becomes go_back. SayCommand is an application command and does not belong to a
    // window; it shows up in request 2 below.
    ASSERT_EQ(by_name.size(), 3u);
    ASSERT_TRUE(by_name.count("ask") && by_name.count("go_back") && by_name.count("plain"));
    // The first number of the answer has two special values: 1 for the handler that goes back and
    // 0 for no handler. Real handlers therefore have ids above 1.
    EXPECT_EQ(send_event<54>(by_name["go_back"], value()), (std::pair<object_id, std::string>(1, "")));
    EXPECT_EQ(send_event<54>(by_name["plain"], value()), (std::pair<object_id, std::string>(0, "")));
    // The arguments are the number 5 and not a map. The command receives an empty map, as the
    // report at the end shows.
    auto const handler = send_event<54>(by_name["ask"], value::make_int(5));
    EXPECT_GT(handler.first, 1u);
    EXPECT_EQ(handler.second, "ask");
    EXPECT_EQ(send_event<52>(by_name["ask"], value()), true);
    EXPECT_EQ(send_event<56>(handler.first, value()), (std::pair<std::string, int32_t>("", 0)));
    EXPECT_EQ(send_event<50>(by_name["ask"], 7, value(value_map{{"n", value::make_int(2)}})), 0);
    // A method called on an id of 0 fails on None: the default comes back.
    EXPECT_EQ(send_event<49>(object_id(0)), "");
    send_event<47>(handler.first);
    for (auto const& c : commands) send_event<47>(c.first);
    send_event<3>();
    EXPECT_EQ(wait_for_async("request 2"), "request 2 say");
    std::string const report = recorded();
    EXPECT_EQ(report, "report (['input {}', \"run {'n': 2}\"], [])");
}

// Text listeners get only the hooks they have; callbacks are called when
// callable; unknown events get no reply and the runner keeps serving.
TEST_F(runner_events_threads, text_listeners_callbacks_and_unknown_events) {
    std::vector<object_id> listeners;
    object_id callback = 0;
    // Request 203 brings the ids under which the runner knows the two listeners, and request 4 the
    // id of the callback. Later events address the objects by these ids.
    on_recv = [&](request_message const& r) {
        if (r.id == 203) {
            uint32_t buffer = 0;
            object_id listener = 0;
            *r.in >> buffer >> listener;
            listeners.push_back(listener);
            write_reply(0, r.reply_id, uint64_t(listeners.size()));
            return true;
        }
        // Reads the argument but returns false, so the usual answer is still given where one is
        // due.
        if (r.id == 4) *r.in >> callback;
        return false;
    };
    EXPECT_EQ(send_event<6>(std::string("import Recorder.recorder as r; r.listen()")), 0);
    ASSERT_EQ(listeners.size(), 2u);
    ASSERT_NE(callback, 0u);
    text_change change;
    change.text = "typed";
    EXPECT_EQ(send_event<61>(listeners[0], std::vector<text_change>{change}), 0);
    // The second listener has no hooks at all, so the event is answered with 0 and leaves nothing
    // in the report.
    EXPECT_EQ(send_event<61>(listeners[1], std::vector<text_change>{change}), 0);
    EXPECT_EQ(send_event<62>(listeners[1]), 0);
    EXPECT_EQ(send_event<64>(listeners[0]), 0);
    EXPECT_EQ(send_event<67>(callback, std::string("abc")), 0);
    // A missing string reaches the callback as None.
    EXPECT_EQ(send_event<65>(callback, std::optional<std::string>()), 0);
    EXPECT_EQ(send_event<71>(callback, 3, value::make_bool(true)), 0);
    uint32_t const unknown[] = {72, 1};
    // Sends the id 72 alone. If the runner replied to it, that reply would be the next message on
    // the channel and fail the reply id check of event 4 below.
    ASSERT_TRUE(shm_write(bundle->write_channel, unknown, 4));
    EXPECT_EQ(send_event<4>(), 0);
    std::string const report = recorded();
    EXPECT_EQ(report, "report ([\"called ('abc',)\", 'called (None,)', 'called (3, True)'], "
                      "['on_text_changed_async typed'])");
    send_event<1>();
    EXPECT_EQ(finish(), 0);
    std::string const out = read_text(root / "stdout");
    // Absent hooks must be skipped quietly and not tried and reported as errors.
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
}

// Plug-in threads keep calling the editor while events arrive on the main
// thread; each thread's calls all come back.
TEST_F(runner_events_threads, plugin_threads_call_while_events_arrive) {
    // The string starts four threads without joining them, so event 6 returns while they run.
    // Their 800 size requests go to "arecv" and are answered with zero by serve_async, while this
    // thread sends its 100 events on the other channel.
    EXPECT_EQ(send_event<4>(), 0);
    EXPECT_EQ(send_event<6>(std::string(R"(
import threading, corvane_api
def calls():
    sizes = [corvane_api.view_size(1) for _ in range(200)]
    corvane_api.log_message('thread done %d' % len(sizes))
for _ in range(4):
    threading.Thread(target=calls).start()
)")),
              0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(send_event<7>(5u), 0);
    std::unique_lock hold(async_lock);
    EXPECT_TRUE(async_changed.wait_for(hold, std::chrono::seconds(60), [&] {
        // Each thread logs after its 200 calls have come back, so one lost answer keeps the count
        // below four until the time runs out.
        return std::count(async_log.begin(), async_log.end(), "thread done 200") == 4;
    }));
}

// The worked example of docs/plugins.md, from a folder package, and a
// zipped package: loaded by event 40, their commands listed after events 3
// and 44, unloaded by event 42.
TEST_F(runner_events_threads, packages_load_from_folders_and_zips) {
    std::string const doc = read_text(fs::path(CORVANE_SOURCE_DIR) / "docs/plugins.md");
    // 10 is the length of the opening fence with its line break, so the code starts on the line
    // after it. The example in the document must therefore stay the first Python block there and
    // keep defining say_hello.
    size_t const code = doc.find("```python\n") + 10;
    write_plugin("Greeter", "greeter", doc.substr(code, doc.find("```", code) - code));
    fs::create_directories(root / "zip");
    std::ofstream(root / "zip/zipped.py") << "import corvane\nclass WaveCommand(corvane.ApplicationCommand):\n"
                                             "    pass\n";
    std::string const archive = (root / "Zipped.corvane-package").string();
    // Changes into the folder first so that zipped.py sits at the top of the archive without a
    // path.
    ASSERT_EQ(std::system(("cd " + (root / "zip").string() + " && /usr/bin/python3.11 -m zipfile -c " + archive +
                           " zipped.py").c_str()),
              0);
    // Tells the runner about the archive before event 40 names a module in it.
    send_event<43>(std::vector<std::string>{archive});
    send_event<40>(std::string("Greeter.greeter"));
    send_event<40>(std::string("Zipped.zipped"));
    send_event<3>();
    // say comes from the recorder, say_hello from the folder package and wave from the archive, so
    // this one line covers both ways of loading.
    EXPECT_EQ(wait_for_async("request 2"), "request 2 say say_hello wave");
    send_event<44>();
    EXPECT_EQ(wait_for_async("request 280"), "request 280");
    EXPECT_EQ(send_event<42>(std::string("Greeter.greeter")), 0);
    EXPECT_EQ(send_event<6>(std::string("import corvane_plugin, corvane_api\n"
                                        "corvane_api.log_message(repr(corvane_plugin.loaded_plugins()))\n")),
              0);
    EXPECT_EQ(recv_log.back(), "['Recorder.recorder', 'Zipped.zipped']");
}

// Request 197 as "view request: item; item; ... flags", each item as its
// texts and tail fields.
std::string describe_completions(binary_input_stream& in) {
    uint32_t view = 0, request = 0;
    completion_result_t list;
    in >> view >> request >> list;
    if (!in.ok() || in.cur != in.end) return "undecodable";
    std::string out = std::to_string(view) + " " + std::to_string(request) + ":";
    for (api_completion_item const& item : list.items) {
        completion_item_tail const t = item.fields();
        std::string const text(item.text, item.text_length);
        // An item holds its five texts back to back in one block, with the lengths in the tail.
        // next cuts them off in storage order, so the order of the lengths in the loop below must
        // follow the layout.
        size_t at = 0;
        auto next = [&](size_t n) {
            std::string part = text.substr(at, n);
            at += n;
            // Long texts appear as their length, which keeps the expected strings short.
            return part.size() > 12 ? std::to_string(part.size()) + " bytes" : part;
        };
        out += " [" + next(t.trigger_length);
        for (size_t n : {size_t(t.annotation_length), size_t(t.details_length), size_t(t.completion_length),
                         size_t(t.kind_description_length)}) {
            out += "|" + next(n);
        }
        out += "|" + std::to_string(t.kind_letter) + " " + std::to_string(t.format) + " " +
               std::to_string(t.flags) + " " + std::to_string(t.kind_id) + "]";
    }
    return out + " flags " + std::to_string(list.flags);
}

class completion_lists_threads : public runner_events_threads {
protected:
    void SetUp() override {
        runner_events_threads::SetUp();
        // Sending a list is a request on "recv", so it is recorded while send_event<6> serves the
        // code. A test that replaces on_recv gets nothing in sent.
        on_recv = [this](request_message const& r) {
            if (r.id != 197) return false;
            sent.push_back(describe_completions(*r.in));
            write_reply(0, r.reply_id, int32_t(0));
            return true;
        };
    }
    // Runs the code with `lists` (a new MultiCompletionList for view 4,
    // query 9) and `attempt`; gives what was sent meanwhile.
    std::vector<std::string> run(std::string const& code) {
        sent.clear();
        send_event<6>(probe_attempt + "import corvane\nlists = corvane_api.MultiCompletionList(4, 9)\n" + code);
        return sent;
    }
    std::vector<std::string> sent;
};

TEST_F(completion_lists_threads, appended_lists_go_out_as_one_request) {
    // The three lists merge in the order appended, and their flags combine as 1 | 4 | 0 = 5.
    // Over-long texts are cut to what their lengths can hold: the trigger of 300 to 255 bytes and
    // the completion of 70000 to 65535. The letter 'f' travels as its code, 102.
    EXPECT_EQ(run("lists.append(corvane.CompletionList(['a', 'b\\tB'], 1))\n"
                  "lists.append(corvane.CompletionList([corvane.CompletionItem('x' * 300, 'ann', 'c' * 70000, 2, "
                  "(3, 'f', 'Function'), 'det', 5)], 4))\n"
                  "lists.append(corvane.CompletionList(iter([('t', 'comp')]), 0))\n"
                  "lists.ready()\n"),
              (std::vector<std::string>{"4 9: [a|||||0 0 0 0] [b|B||||0 0 0 0] [255 bytes|ann|det|65535 bytes|Function|102 2 5 3] "
                                        "[t|||comp||0 1 0 0] flags 5"}));
    // With nothing appended, each call of ready sends an empty list.
    EXPECT_EQ(run("lists.ready()\nlists.ready()\n"), (std::vector<std::string>{"4 9: flags 0", "4 9: flags 0"}));
}

// A list without completions yet holds the send until it delivers them;
// a late answer after the send is dropped.
TEST_F(completion_lists_threads, late_lists_hold_the_send) {
    // The None entry does not hold anything back. The empty list does: ready sends nothing, and
    // the request goes out once set_completions has delivered 'z'.
    EXPECT_EQ(run("later = corvane.CompletionList()\n"
                  "lists.append(None)\n"
                  "lists.append(later)\n"
                  "lists.ready()\n"
                  "corvane_api.log_message('before ' + repr(later.target is lists))\n"
                  "later.set_completions(['z'], 2)\n"
                  "corvane_api.log_message(attempt(lambda: lists.completions_ready(1, 2, 3)))\n"),
              (std::vector<std::string>{"4 9: [z|||||0 0 0 0] flags 2"}));
    EXPECT_EQ(recv_log.back(), "None");
    // The last three entries are "before True", the request itself and "None", so the list was
    // sent after set_completions and not by ready.
    EXPECT_EQ(recv_log[recv_log.size() - 3], "before True");
}

// Entry forms: strings split at the first tab, sequences of 1 to 3, and
// the errors that stop a list with the entries before them kept.
TEST_F(completion_lists_threads, entry_forms_and_errors) {
    std::string const code = R"(
def kind(k, trigger='k'):
    item = corvane.CompletionItem(trigger)
    item.kind = k
    return item
cases = [
    ['a', 'a\tb\tc', '\tx', '', ['t', 'c'], ('t', 'm', 'c'), [], ['a', 'b', 'c', 'd'], kind((1, '', 'K'))],
    [kind(None, '')],
    ['kept', 7],
    [kind((1, 2))],
    [kind((1, 2.5, 'K'))],
    [kind(7)],
]
for entries in cases:
    lists = corvane_api.MultiCompletionList(4, 9)
    lists.ready()
    corvane_api.log_message(attempt(lambda: lists.append(corvane.CompletionList(entries))))
)";
    // Every case calls ready while its collection is empty and so sends one empty list. The first
    // two cases then send what they append, and the four with errors send nothing more, which
    // makes 2 + 2 + 4 = 8. Empty strings, empty triggers and sequences of 0 or 4 entries are left
    // out, a leading tab does not split, and of three strings the first and last are used.
    EXPECT_EQ(run(code), (std::vector<std::string>{
                             "4 9: flags 0",
                             "4 9: [a|||||0 0 0 0] [a|b\tc||||0 0 0 0] [\tx|||||0 0 0 0] [t|||c||0 1 0 0] "
                             "[t|||c||0 1 0 0] [k|||k|K|0 0 0 1] flags 0",
                             "4 9: flags 0",
                             "4 9: flags 0",
                             "4 9: flags 0",
                             "4 9: flags 0",
                             "4 9: flags 0",
                             "4 9: flags 0",
                         }));
    std::vector<std::string> results;
    // Removes the request notes and leaves one result per case, in the order of the cases.
    for (std::string const& line : recv_log) {
        if (line.rfind("request ", 0) != 0) results.push_back(line);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"None", "None", "TypeError Tuple or List required",
                                                 "ValueError Sequence must contain 3 values",
                                                 "TypeError Kind tuple letter must be an integer or string",
                                                 "TypeError Kind tuple required"}));
}

// Event 38 through the listeners: the recorder answers nothing, so the
// query gets an empty list with its ids.
TEST_F(completion_lists_threads, a_query_is_answered_with_its_ids) {
    EXPECT_EQ(send_event<4>(), 0);
    EXPECT_EQ(send_event<38>(5u, 77u, std::string("pre"), std::vector<int64_t>{3, 8}), 0);
    // 5 is the view and 77 the query id from the event. The answer arrives as request 197 while
    // the event is being served, even though no listener offered a completion.
    EXPECT_EQ(sent, (std::vector<std::string>{"5 77: flags 0"}));
}

}  // namespace
