// A second start that hands a file to the running instance, from exec to
// exit: ours, against an instance that answers at once, and gvim's
// --remote, against a running gvim server. One iteration is one process,
// started and awaited; the display rig runs throughout.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/build_info.h"
#include "app/startup/single_instance_client.h"
#include "core/application_paths.h"
#include "core/binary_stream.h"
#include "core/named_socket.h"
#include "core/socket_frame.h"
#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"

namespace {

test_support::display_rig* rig() {
    static std::unique_ptr<test_support::display_rig> started = [] {
        auto made = std::make_unique<test_support::display_rig>();
        // The stand-in instance listens where the program will look.
        if (made->error().empty()) made->apply_to_this_process();
        return made;
    }();
    return started.get();
}

// Answers every forwarded command line with status 0, on a thread of its own.
class answering_instance {
public:
    answering_instance() {
        auto made = create_named(single_instance_name(application_data_path(product_name, false)));
        if (!made.ok()) {
            failure = made.error().message;
            return;
        }
        listener = std::move(made.value());
        server = std::thread([this] { serve(); });
    }
    ~answering_instance() {
        if (!server.joinable()) return;
        stopping = true;
        // Wakes the accept.
        connect_to_named(single_instance_name(application_data_path(product_name, false)));
        server.join();
    }
    std::string failure;
    std::atomic<int> served{0};

private:
    void serve() {
        std::vector<char> buffer;
        while (!stopping) {
            auto connection = accept(listener);
            if (!connection.ok() || stopping) continue;
            if (!read_frame(connection.value(), &buffer).ok) continue;
            ++served;
            binary_output_stream answer;
            answer << uint32_t(0);
            write_frame(connection.value(), substring(answer.begin, answer.end));
        }
    }

    named_socket_listener listener;
    std::thread server;
    std::atomic<bool> stopping{false};
};

// One run a repetition, timed as real time; the repetitions of ours and the
// peer's are interleaved.
void time_runs(benchmark::State& state, std::vector<std::string> const& argv) {
    for (auto _ : state) {
        test_support::child_result const result = test_support::run_child(argv, rig()->environment());
        if (result.status != 0) {
            state.SkipWithError(("the hand-over failed: " + result.err).c_str());
            return;
        }
    }
}

void bm_handover_ours(benchmark::State& state) {
    if (!rig()->error().empty()) return state.SkipWithError(rig()->error().c_str());
    answering_instance instance;
    if (!instance.failure.empty()) return state.SkipWithError(instance.failure.c_str());
    time_runs(state, {CORVANE_TEXT, "/tmp/handover-bench.txt"});
    // A start that found no instance would have started one instead.
    if (instance.served != int(state.iterations())) state.SkipWithError("a start did not hand over");
}

void bm_handover_gvim(benchmark::State& state) {
    if (!rig()->error().empty()) return state.SkipWithError(rig()->error().c_str());
    std::string const gvim = test_support::find_program("gvim");
    if (gvim.empty()) return state.SkipWithError("gvim is not installed (make bench installs vim-gtk3)");
    test_support::child_process server({gvim, "-f", "-u", "NONE", "-U", "NONE", "-N", "--servername", "HANDOVER"},
                                       rig()->environment());
    // The server is up once it is listed.
    for (int wait = 0; wait < 200; ++wait) {
        test_support::child_result listed = test_support::run_child({gvim, "--serverlist"}, rig()->environment());
        if (listed.out.find("HANDOVER") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    time_runs(state, {gvim, "-u", "NONE", "--servername", "HANDOVER", "--remote", "/tmp/handover-bench.txt"});
}

void ten_interleaved(benchmark::internal::Benchmark* b) {
    with_median_and_tail(b->UseRealTime()->Iterations(1), benchmark::kMillisecond, 10);
}

BENCHMARK(bm_handover_ours)->Name("handover/ours")->Apply(ten_interleaved);
BENCHMARK(bm_handover_gvim)->Name("handover/gvim_remote")->Apply(ten_interleaved);

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
