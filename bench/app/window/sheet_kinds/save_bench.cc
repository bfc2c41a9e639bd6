// Saving a 47 MB Python file from a text sheet atomically, from the command
// until the file is written; the peer is `vim -es` writing the same text,
// timed inside vim around its write alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace {

// Times a sheet's save of a large generated Python text and, as the peer, vim's write of it. Both
// benchmarks draw on one shared fixture, which writes the text to a temporary file and loads it
// into a sheet through the services. The sheet's clock spans the save call, its background work
// and the completion callback, while vim measures its own write and passes the seconds back in a
// file. Both hand their figure to SetIterationTime, so fixture setup and vim's start-up stay out
// of the results.
constexpr int repetitions = 15;

// Python of 47 MB: short functions with comments, as source files run.
std::string python_text() {
    std::string text;
    text.reserve(48u << 20);
    // The size is tested before a whole function is appended, so the text ends on a complete
    // function just past 47 MiB, within the 48 MiB reserved.
    for (int i = 0; text.size() < (47u << 20); ++i) {
        text += "def handler_" + std::to_string(i) + "(request, *args):\n";
        text += "    # answers one request of kind " + std::to_string(i % 97) + "\n";
        text += "    return request.reply(args, code=" + std::to_string(i % 500) + ")\n\n";
    }
    return text;
}

struct save_fixture {
    save_fixture() {
        set_notification_manager(new NotificationManager(true));
        open_file_read_gate();
        resources.add_fixtures();
        // The preference is in place before the settings loader and the services are built over
        // these resources.
        resources.touch("Packages/User/Preferences.corvane-settings", R"({"atomic_save": true})");
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, true);
        // The temporary stream closes at the end of this statement, so the file is flushed in full
        // before load_file opens it.
        std::ofstream(source, std::ios::binary) << python_text();
        sheet = SP<text_sheet>(new text_sheet(services.get()));
        sheet->load_file(source, 0);
        // Loading finishes through the main work queue, so the queue is run here; otherwise the
        // benchmark would edit a buffer still being filled.
        run_until(&px_main_work_queue(), [this] { return !sheet->is_loading(); });
    }

    bool const fonts_pinned = pinned_fonts::setup_failure().empty();
    test_support::temporary_folder folder;
    // Initialised from folder, so it must stay declared after it.
    std::string const source = folder.path() + "/big.py";
    catalogue_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
    SP<text_sheet> sheet;
};

save_fixture& fixture() {
    static save_fixture* made = new save_fixture;
    return *made;
}

void sheet_saves_47_mb_atomically(benchmark::State& state) {
    save_fixture& f = fixture();
    if (!f.fonts_pinned) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    TextBuffer& buffer = *f.sheet->buffer();
    for (auto _ : state) {
        // A dirty buffer, as a save after an edit finds it.
        buffer.insert(0, U"#", true, true);
        // Empty means the callback has not run yet, which keeps a pending save apart from one that
        // reported false.
        std::optional<bool> saved;
        auto const start = std::chrono::steady_clock::now();
        // The callback writes to a local by reference, so the iteration must not end before
        // run_until has seen the value arrive.
        f.sheet->save(nullptr, 0, 0, [&saved](bool ok) { saved = ok; });
        f.sheet->finish_background_work();
        run_until(&px_main_work_queue(), [&saved] { return saved.has_value(); });
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (!saved.value_or(false)) return state.SkipWithError("the save failed");
        state.SetIterationTime(took.count());
    }
}

void vim_writes_the_same_text(benchmark::State& state) {
    if (!test_support::have_program("vim")) return state.SkipWithError("vim is not installed");
    save_fixture& f = fixture();
    std::string const target = f.folder.path() + "/vim.py";
    std::string const timing = f.folder.path() + "/vim-seconds";
    for (auto _ : state) {
        // No vimrc, viminfo or swap file is used. The clock starts inside vim once the source is
        // loaded and stops right after the write to a separate target.
        test_support::run_command({"vim", "-es", "-u", "NONE", "-i", "NONE", "-n", "-c", "let t = reltime()", "-c",
                                   "w! " + target, "-c",
                                   "call writefile([string(reltimefloat(reltime(t)))], '" + timing + "')", "-c",
                                   "qa!", f.source});
        std::ifstream in(timing);
        double seconds = 0;
        if (!(in >> seconds)) return state.SkipWithError("vim wrote no timing");
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(sheet_saves_47_mb_atomically)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK(vim_writes_the_same_text)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
