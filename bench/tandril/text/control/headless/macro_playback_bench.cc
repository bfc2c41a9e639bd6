// A 10,000-step macro played by run_inline_macro, one edit around all the
// steps, against the same commands run one by one through the control's
// command table, each its own edit: what playback adds or saves.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/median_and_tail.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

// Steps 0 to 9,999 give 3,334 inserts, 3,333 moves back and 3,333 moves forward; the last step is
// an insert.
constexpr int64_t steps = 10'000;

// A base class rather than a member, because bases are constructed first: init_core has run before
// the rig's fonts and loader are built.
struct core_ready {
    core_ready() { init_core(); }
};

// A typed character, then a caret step back over it and forward again.
value_array macro_steps() {
    value_array out;
    for (int64_t i = 0; i < steps; ++i) {
        value_map step;
        if (i % 3 == 0) {
            value_map args;
            args.emplace("characters", value("x"));
            step.emplace("command", value("insert"));
            step.emplace("args", value(std::move(args)));
        } else {
            value_map args;
            args.emplace("by", value("characters"));
            // Step 1 gives false and step 2 gives true, so the caret is back behind the typed
            // character when step 3 inserts the next.
            args.emplace("forward", value::make_bool(i % 3 == 2));
            step.emplace("command", value("move"));
            step.emplace("args", value(std::move(args)));
        }
        out.push_back(value(std::move(step)));
    }
    return out;
}

struct playback_rig : core_ready {
    playback_rig() {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        view = buffer->create_view(&fonts, true);
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
    }

    // The buffer is given the loader's address and the view the fonts' address, so both are
    // declared first: members are destroyed in reverse order, and the rig lets go of its control,
    // view and buffer before either.
    MockFontFactory fonts;
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
};

void bm_macro_played_inline(benchmark::State& state) {
    value_array const list = macro_steps();
    value_map wrapper;
    wrapper.emplace("commands", value(list));
    value const args(std::move(wrapper));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new rig, or the text typed by earlier iterations would still be
        // in the buffer and later ones would edit a longer line.
        auto rig = std::make_unique<playback_rig>();
        state.ResumeTiming();
        rig->control->run_command("run_inline_macro", args, nullptr);
        state.PauseTiming();
        // Destroyed by hand while timing is paused; left to the end of the scope, the teardown
        // would run after ResumeTiming and be counted.
        rig.reset();
        state.ResumeTiming();
    }
}

void bm_same_commands_one_by_one(benchmark::State& state) {
    value_array const list = macro_steps();
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<playback_rig>();
        state.ResumeTiming();
        for (value const& step : list) {
            std::string name;
            // Unpacking the name and arguments happens inside the timed part, so it counts towards
            // this side's cost.
            step.get_member("command", &name);
            value step_args;
            step.get_member("args", &step_args);
            rig->control->run_command(name, step_args, nullptr);
        }
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}

// The count is fixed because the library otherwise picks one from the timed work, which leaves out
// the paused building of rigs.
BENCHMARK(bm_macro_played_inline)->Iterations(5)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 7);
});
BENCHMARK(bm_same_commands_one_by_one)->Iterations(5)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 7);
});

}  // namespace
