// A typed character in a text control whose plug-in handler tells both real
// runners (3.3 and 3.14), each with a plug-in whose on_modified and
// on_selection_modified do nothing:
// - keystroke/ours: the control with its plug-in handler;
// - keystroke/plugins_off: the same control and typing with no handler,
//   as when no plug-in host runs.
// Each keystroke is timed from the key event until the main queue has
// nothing due (the events to both runners answered). One iteration types
// 200 characters; "median_ms", "p95_ms" and "p99_ms" are of those, and the
// case that runs second shows ours divided by plugins_off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "plugin/host/view_plugin_handler.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/real_runners.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace {

std::string const idle_plugin = R"(
import corvane

class Idle(corvane.EventListener):
    def on_modified(self, view):
        pass

    def on_selection_modified(self, view):
        pass
)";

constexpr int keystrokes = 200;

void run_due_work() {
    while (run_due_items(&px_main_work_queue()) > 0) {
    }
}

class typing_rig : public demo_syntax_view {
public:
    typing_rig() : demo_syntax_view(U"def typing():\n    pass\n") {
        root->set_frame({0, 0, 600, 400});
        window.attach_root(root.get());
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
        root->add_child(control.get());
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        control->focus(control.get());
        control->send_focus_gained();
    }
    ~typing_rig() {
        control->set_handler(nullptr);
        control = nullptr;
        window.root = nullptr;
        root->set_window(nullptr);
    }

    void use_plugins(bool on) {
        control->set_handler(on ? std::make_unique<view_plugin_handler>(control.get()) : nullptr);
        run_due_work();
    }

    // The seconds one character took; it goes again outside the timing.
    double keystroke() {
        int64_t const end = buffer->size();
        view->edit_selection() = SelectionSet(SelectionRegion(end, end));
        input_event key;
        key.kind = input_event_kind::character;
        key.data.character.code_point = U'a';
        auto const started = std::chrono::steady_clock::now();
        control->on_input(key);
        run_due_work();
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        SelectionRegion typed(buffer->size() - 1, buffer->size());
        buffer->erase(typed);
        run_due_work();
        return seconds;
    }

    host_testing::real_runners runners{{{"Old", "3.3", idle_plugin}, {"New", "3.14", idle_plugin}}};

private:
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
};

typing_rig* rig = nullptr;

double percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

struct figures {
    double median = 0, p95 = 0, p99 = 0;
};

void bm_keystroke(benchmark::State& state, bool plugins) {
    if (!rig->runners.ready) {
        state.SkipWithError(rig->runners.error.c_str());
        return;
    }
    rig->use_plugins(plugins);
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.clear();
        for (int i = 0; i < keystrokes; ++i) seconds.push_back(rig->keystroke());
        state.SetIterationTime(percentile(seconds, 0.5));
    }
    figures const mine{percentile(seconds, 0.5) * 1e3, percentile(seconds, 0.95) * 1e3,
                       percentile(seconds, 0.99) * 1e3};
    state.counters["median_ms"] = mine.median;
    state.counters["p95_ms"] = mine.p95;
    state.counters["p99_ms"] = mine.p99;
    static std::map<bool, figures> last;
    last[plugins] = mine;
    if (last.size() < 2) return;
    figures const& ours = last[true];
    figures const& off = last[false];
    state.counters["ours_over_off_median"] = ours.median / off.median;
    state.counters["ours_over_off_p95"] = ours.p95 / off.p95;
    state.counters["ours_over_off_p99"] = ours.p99 / off.p99;
}

void register_case(char const* name, bool plugins) {
    benchmark::RegisterBenchmark(name, [plugins](benchmark::State& state) { bm_keystroke(state, plugins); })
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    init_core();
    rig = new typing_rig();
    register_case("keystroke/ours", true);
    register_case("keystroke/plugins_off", false);
    int const status = run_benchmarks_interleaved(argc, argv);
    delete rig;
    return status;
}
