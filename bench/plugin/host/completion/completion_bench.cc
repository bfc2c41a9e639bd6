// Keystroke to completion popup in a text control whose plug-in handler
// asks both real runners (3.3 and 3.14), each with a plug-in offering 200
// completions, and merges their answers with the buffer's ranked words:
// - keystroke_to_popup/ours: the plug-ins answering;
// - keystroke_to_popup/plugins_off: the same control, runners and typing
//   with "auto_complete_enable_plugins" false, so the words alone.
// Each keystroke is timed from the key event to the popup's state turning
// visible; the typing delay before the query (the same fixed wait for both)
// is skipped by moving the main queue's clock past it. The "_p50" and
// "_p99" cases count as the median and the 99th percentile of 100
// keystrokes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "plugin/host/view_plugin_handler.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/view/auto_complete/auto_complete_handler.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/real_runners.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/view/demo_syntax_view.h"
#include "tests/tandril/text/view/recording_popup_parts.h"

namespace {

// The same listener in both runners: 200 completions for any prefix.
std::string const completing_plugin = R"(
import corvane

ENTRIES = [corvane.CompletionItem('plugin_entry_%d' % i, 'bench') for i in range(200)]

class Completing(corvane.EventListener):
    def on_query_completions(self, view, prefix, locations):
        return ENTRIES
)";

constexpr int buffer_words = 5000;
constexpr int typing_delay_ms = 10;

// The main queue's clock: real time, moved on by the skipped delays.
int64_t clock_skew_ms = 0;
int64_t skewed_clock() { return time_now_milliseconds() + clock_skew_ms; }

// Words of the buffer, many sharing the typed prefix.
std::u32string buffer_text() {
    std::u32string text;
    for (int i = 0; i < buffer_words; ++i) {
        std::string const w = (i % 3 ? "paint" : "other") + std::to_string(i);
        text.append(w.begin(), w.end());
        text += i % 10 == 9 ? U'\n' : U' ';
    }
    return text + U"\n";
}

// Runs what the main queue has due, as its loop would, until `done`; false
// after 20 s. Unlike a queue runner's slices this wakes at once.
template <typename Done>
bool spin_until(Done const& done) {
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        if (run_due_items(&px_main_work_queue()) == 0) std::this_thread::yield();
    }
    return true;
}

// The recorded list parts stand in for the drawn ones, which need the
// desktop's fonts; the rest of the path is the control's own.
class bench_control : public tandril_text_control {
public:
    using tandril_text_control::tandril_text_control;
    SP<list_control_interface> make_completion_list(table_data_source*) override {
        return SP<popup_testing::recording_list>(new popup_testing::recording_list);
    }
    SP<text_control_popup_window> make_completion_popup(double, int64_t) override {
        return SP<popup_testing::recording_popup_window>(new popup_testing::recording_popup_window);
    }
};

// Both runners started by the editor's supervision with the packages
// "Old" (3.3) and "New" (3.14), and the control over the demo syntax.
class completion_bench_rig : public demo_syntax_view {
public:
    completion_bench_rig() : demo_syntax_view(buffer_text()) {
        if (!runners.ready) return;
        set("auto_complete_selector", value("source - comment"));
        set("auto_complete_delay", value::make_int(0));
        root->set_frame({0, 0, 600, 400});
        window.attach_root(root.get());
        control = SP<tandril_text_control>(new bench_control(view, TextServicesContext{}));
        root->add_child(control.get());
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        control->set_handler(std::make_unique<view_plugin_handler>(control.get()));
        control->focus(control.get());
        control->send_focus_gained();
        px_main_work_queue().set_clock(skewed_clock);
    }
    ~completion_bench_rig() {
        if (control) {
            control->hide_auto_complete();
            control->set_handler(nullptr);
        }
        control = nullptr;
        window.root = nullptr;
        root->set_window(nullptr);
        px_main_work_queue().set_clock(time_now_milliseconds);
    }

    // Types one letter at the end of the buffer and waits for the popup;
    // the seconds it took, or a negative value when it never showed. The
    // letter and the list go again outside the timing.
    double keystroke_to_popup() {
        int64_t const end = buffer->size();
        view->edit_selection() = SelectionSet(SelectionRegion(end, end));
        input_event key;
        key.kind = input_event_kind::character;
        key.data.character.code_point = U'p';
        auto const started = std::chrono::steady_clock::now();
        control->on_input(key);
        clock_skew_ms += typing_delay_ms;
        bool const shown =
            spin_until([this] { return control->auto_complete_state() == auto_complete_handler::visible; });
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        control->hide_auto_complete();
        SelectionRegion typed(buffer->size() - 1, buffer->size());
        buffer->erase(typed);
        while (run_due_items(&px_main_work_queue()) > 0) {
        }
        return shown ? seconds : -1;
    }

    void enable_plugins(bool enabled) {
        set("auto_complete_enable_plugins", value::make_bool(enabled));
    }

    host_testing::real_runners runners{{{"Old", "3.3", completing_plugin}, {"New", "3.14", completing_plugin}}};

private:
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
};

completion_bench_rig* rig = nullptr;

constexpr int keystrokes = 100;

double percentile(std::vector<double> seconds, double fraction) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[std::min(seconds.size() - 1, size_t(double(seconds.size()) * fraction))];
}

// One iteration types `keystrokes` letters and counts as their median or
// 99th percentile, so the ratios the benchmark runner prints are of those.
void bm_keystroke_to_popup(benchmark::State& state, bool plugins, double fraction) {
    if (!rig->runners.ready) {
        state.SkipWithError(rig->runners.error.c_str());
        return;
    }
    rig->enable_plugins(plugins);
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.clear();
        for (int i = 0; i < keystrokes; ++i) {
            double const taken = rig->keystroke_to_popup();
            if (taken < 0) {
                state.SkipWithError("the popup never showed");
                return;
            }
            seconds.push_back(taken);
        }
        state.SetIterationTime(percentile(seconds, fraction));
    }
    state.counters["median_ms"] = percentile(seconds, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(seconds, 0.99) * 1e3;
}

void register_case(char const* name, bool plugins, double fraction) {
    benchmark::RegisterBenchmark(name, [plugins, fraction](benchmark::State& state) {
        bm_keystroke_to_popup(state, plugins, fraction);
    })->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    init_core();
    // The words rank on the task pool, as in the editor.
    init_task_pool();
    rig = new completion_bench_rig();
    register_case("keystroke_to_popup_p50/ours", true, 0.5);
    register_case("keystroke_to_popup_p50/plugins_off", false, 0.5);
    register_case("keystroke_to_popup_p99/ours", true, 0.99);
    register_case("keystroke_to_popup_p99/plugins_off", false, 0.99);
    int const status = run_benchmarks_interleaved(argc, argv);
    delete rig;
    return status;
}
