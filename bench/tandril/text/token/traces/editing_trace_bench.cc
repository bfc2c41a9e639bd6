// Replaying real typing histories (../shared/testdata/editing-traces): every
// patch of every transaction applied in order to an empty document, through
// the text buffer (one undo group per transaction, plain text; alone, and
// with a view and change tracking), through the token storage alone, and
// through three peers: a UTF-32 gap buffer of the kind editors with a flat
// cell buffer use, std::u32string, and GTK's B-tree text buffer. Each replay
// is checked against the trace's end text once, before it is timed.
//
// "ours" is the text buffer, "ours_view_tracking" the buffer with a view and
// change tracking, "ours_storage" the token storage alone. The counter
// us_per_edit is the time of one patch; repetitions give the median and the
// slowest run. "intern_floor" is one run lookup per patch, the least an
// edit of interned runs costs.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/oracle.h"

namespace {

struct patch {
    int64_t position = 0;
    int64_t deleted = 0;
    std::u32string inserted;
    std::string inserted_utf8;
};

struct trace {
    std::vector<std::vector<patch>> transactions;
    std::u32string end_text;
    std::string end_text_utf8;
    int64_t patches = 0;
    std::string problem;  // why the trace could not be read
};

bool gunzip(std::string const& path, std::string* out) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[1 << 16];
    int n;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0) out->append(chunk, static_cast<size_t>(n));
    bool const ok = n == 0;
    gzclose(file);
    return ok;
}

trace read_trace(std::string const& name) {
    trace t;
    std::string const path = test_support::shared_testdata_dir() + "/editing-traces/" + name + ".json.gz";
    std::string text;
    if (!gunzip(path, &text)) {
        t.problem = "cannot read " + path;
        return t;
    }
    value root;
    value_array const* transactions = nullptr;
    std::string end_text;
    if (!parse_value(substring(text), &root, nullptr, nullptr, nullptr) ||
        !root.get_array_member("txns", &transactions) || !root.get_member("endContent", &end_text)) {
        t.problem = "not an editing trace: " + path;
        return t;
    }
    t.end_text_utf8 = end_text;
    t.end_text = convert_utf8_to_utf32(substring(end_text));
    for (value const& transaction : *transactions) {
        value_array const* patches = nullptr;
        if (!transaction.get_array_member("patches", &patches)) continue;
        std::vector<patch>& out = t.transactions.emplace_back();
        for (value const& p : *patches) {
            value_array const& fields = p.as_array();
            patch& q = out.emplace_back();
            fields[0].copy_to(&q.position);
            fields[1].copy_to(&q.deleted);
            fields[2].copy_to(&q.inserted_utf8);
            q.inserted = convert_utf8_to_utf32(substring(q.inserted_utf8));
            ++t.patches;
        }
    }
    return t;
}

trace const& trace_of(std::string const& name) {
    static std::map<std::string, trace> traces;
    auto found = traces.find(name);
    if (found == traces.end()) found = traces.emplace(name, read_trace(name)).first;
    return found->second;
}

// A UTF-32 gap buffer: the text in one array with the gap at the last edit,
// moved by memmove and doubled when full.
class gap_buffer {
public:
    void replace(int64_t position, int64_t deleted, std::u32string const& inserted) {
        move_gap(position);
        gap_end += deleted;
        if (gap_end - gap_start < static_cast<int64_t>(inserted.size())) grow(inserted.size());
        std::memcpy(cells.data() + gap_start, inserted.data(), inserted.size() * sizeof(char32_t));
        gap_start += static_cast<int64_t>(inserted.size());
    }
    std::u32string text() const {
        std::u32string t(cells.begin(), cells.begin() + gap_start);
        t.append(cells.begin() + gap_end, cells.end());
        return t;
    }

private:
    void move_gap(int64_t position) {
        char32_t* c = cells.data();
        if (position < gap_start) {
            int64_t n = gap_start - position;
            std::memmove(c + gap_end - n, c + position, static_cast<size_t>(n) * sizeof(char32_t));
            gap_start -= n;
            gap_end -= n;
        } else if (position > gap_start) {
            int64_t n = position - gap_start;
            std::memmove(c + gap_start, c + gap_end, static_cast<size_t>(n) * sizeof(char32_t));
            gap_start += n;
            gap_end += n;
        }
    }
    void grow(size_t wanted) {
        size_t const used = cells.size() - static_cast<size_t>(gap_end - gap_start);
        size_t const capacity = std::max(2 * cells.size(), used + wanted + 64);
        std::vector<char32_t> bigger(capacity);
        std::copy(cells.begin(), cells.begin() + gap_start, bigger.begin());
        size_t const tail = cells.size() - static_cast<size_t>(gap_end);
        std::copy(cells.begin() + gap_end, cells.end(), bigger.end() - static_cast<long>(tail));
        gap_end = static_cast<int64_t>(capacity - tail);
        cells.swap(bigger);
    }

    std::vector<char32_t> cells;
    int64_t gap_start = 0;
    int64_t gap_end = 0;
};

SP<SyntaxHandle> plain_text_syntax() {
    return SP<SyntaxHandle>(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
}

// Each replayer makes its document, applies a whole trace and gives the text.
struct storage_replay {
    std::unique_ptr<TokenStorage> storage;
    lexer_scratch scratch;
    void start() { storage = std::make_unique<TokenStorage>(plain_text_syntax()); }
    void run(trace const& t) {
        for (std::vector<patch> const& transaction : t.transactions)
            for (patch const& p : transaction)
                storage->replace(SelectionRegion(p.position, p.position + p.deleted), u32substring(p.inserted),
                                 &scratch);
    }
    std::u32string text() const { return storage->text(); }
};

template <bool with_view_and_tracking>
struct buffer_replay {
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    void start() {
        view = nullptr;
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        if (with_view_and_tracking) {
            buffer->reset_reference_document();
            view = buffer->create_view(nullptr, false);
        }
    }
    void run(trace const& t) {
        for (std::vector<patch> const& transaction : t.transactions) {
            buffer->begin_edit(substring("trace"));
            for (patch const& p : transaction) {
                SelectionRegion region(p.position, p.position + p.deleted);
                buffer->replace(region, u32substring(p.inserted), true);
            }
            buffer->end_edit(view.get(), false, false);
        }
    }
    std::u32string text() const { return buffer->storage().text(); }
};

struct gap_replay {
    gap_buffer buffer;
    void start() { buffer = gap_buffer(); }
    void run(trace const& t) {
        for (std::vector<patch> const& transaction : t.transactions)
            for (patch const& p : transaction) buffer.replace(p.position, p.deleted, p.inserted);
    }
    std::u32string text() const { return buffer.text(); }
};

struct string_replay {
    std::u32string buffer;
    void start() { buffer.clear(); }
    void run(trace const& t) {
        for (std::vector<patch> const& transaction : t.transactions)
            for (patch const& p : transaction)
                buffer.replace(static_cast<size_t>(p.position), static_cast<size_t>(p.deleted), p.inserted);
    }
    std::u32string text() const { return buffer; }
};

#if defined(CORVANE_HAVE_GTK)
// The few calls of GTK's C API the replay makes, declared here: no desktop
// header reaches code outside the platform and render layers.
extern "C" {
struct GtkTextBuffer;
// Larger than the library's iterator, which callers keep on their stack.
struct GtkTextIter {
    alignas(8) unsigned char opaque[128];
};
GtkTextBuffer* gtk_text_buffer_new(void* tag_table);
void gtk_text_buffer_get_iter_at_offset(GtkTextBuffer*, GtkTextIter*, int offset);
void gtk_text_buffer_delete(GtkTextBuffer*, GtkTextIter*, GtkTextIter*);
void gtk_text_buffer_insert(GtkTextBuffer*, GtkTextIter*, char const* text, int length);
void gtk_text_buffer_begin_user_action(GtkTextBuffer*);
void gtk_text_buffer_end_user_action(GtkTextBuffer*);
void gtk_text_buffer_get_bounds(GtkTextBuffer*, GtkTextIter*, GtkTextIter*);
char* gtk_text_buffer_get_text(GtkTextBuffer*, GtkTextIter const*, GtkTextIter const*, int include_hidden);
void g_free(void*);
void g_object_unref(void*);
}

// Positions are converted by the buffer's own offset lookup; a transaction is
// one user action, the buffer's unit of grouping.
struct gtk_replay {
    GtkTextBuffer* buffer = nullptr;
    void start() {
        if (buffer) g_object_unref(buffer);
        buffer = gtk_text_buffer_new(nullptr);
    }
    void run(trace const& t) {
        for (std::vector<patch> const& transaction : t.transactions) {
            gtk_text_buffer_begin_user_action(buffer);
            for (patch const& p : transaction) {
                GtkTextIter at;
                gtk_text_buffer_get_iter_at_offset(buffer, &at, static_cast<int>(p.position));
                if (p.deleted) {
                    GtkTextIter end;
                    gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<int>(p.position + p.deleted));
                    gtk_text_buffer_delete(buffer, &at, &end);
                }
                if (!p.inserted_utf8.empty())
                    gtk_text_buffer_insert(buffer, &at, p.inserted_utf8.data(),
                                           static_cast<int>(p.inserted_utf8.size()));
            }
            gtk_text_buffer_end_user_action(buffer);
        }
    }
    std::u32string text() const {
        GtkTextIter begin;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &begin, &end);
        char* utf8 = gtk_text_buffer_get_text(buffer, &begin, &end, 1);
        std::u32string t = convert_utf8_to_utf32(substring(utf8));
        g_free(utf8);
        return t;
    }
    ~gtk_replay() {
        if (buffer) g_object_unref(buffer);
    }
};
#endif

template <class Replay>
void bm_replay(benchmark::State& state, std::string const& name) {
    init_core();
    trace const& t = trace_of(name);
    if (!t.problem.empty()) {
        state.SkipWithError(t.problem.c_str());
        return;
    }
    Replay replay;
    replay.start();
    replay.run(t);
    if (replay.text() != t.end_text) {
        state.SkipWithError("the replay does not give the trace's end text");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        replay.start();
        auto const begin = std::chrono::steady_clock::now();
        replay.run(t);
        double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    state.counters["us_per_edit"] =
        benchmark::Counter(seconds * 1e6 / static_cast<double>(t.patches), benchmark::Counter::kAvgIterations);
}

// The floor of an interned-run storage: every edit interns at least the
// token it changes, one hash and one table lookup. The end text's runs are
// looked up again, as many as the trace has patches, cycling through them.
void bm_intern_floor(benchmark::State& state, std::string const& name) {
    init_core();
    trace const& t = trace_of(name);
    if (!t.problem.empty()) {
        state.SkipWithError(t.problem.c_str());
        return;
    }
    TokenStorage storage(plain_text_syntax());
    lexer_scratch scratch;
    storage.insert(0, u32substring(t.end_text), &scratch);
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    // Each run's token with its trailing-blank bit, so that every lookup
    // finds the run.
    std::vector<std::pair<LexedToken, bool>> tokens;
    for (TokenRun const* run : runs) {
        LexedToken token;
        token.characters = run->text();
        token.scope = run->scope;
        token.context = run->context();
        token.provisional = run->flags & run_provisional ? 1 : 0;
        token.resume_barrier = run->flags & run_resume_barrier ? 1 : 0;
        tokens.emplace_back(token, run->flags & run_trailing_blank);
    }
    double seconds = 0;
    for (auto _ : state) {
        auto const begin = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < t.patches; ++i) {
            auto const& [token, trailing_blank] = tokens[static_cast<size_t>(i) % tokens.size()];
            benchmark::DoNotOptimize(storage.make_run(token, trailing_blank));
        }
        double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(took);
        seconds += took;
    }
    state.counters["us_per_edit"] =
        benchmark::Counter(seconds * 1e6 / static_cast<double>(t.patches), benchmark::Counter::kAvgIterations);
}

char const* const trace_names[] = {"automerge-paper", "rustcode", "seph-blog1", "sveltecomponent"};

template <class Replay>
void register_replays(char const* peer) {
    for (char const* name : trace_names) {
        std::string const trace_name = name;
        benchmark::RegisterBenchmark((std::string("editing_trace_") + name + "/" + peer).c_str(),
                                     [trace_name](benchmark::State& state) { bm_replay<Replay>(state, trace_name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5)
            ->ComputeStatistics("max",
                                [](std::vector<double> const& v) { return *std::max_element(v.begin(), v.end()); });
    }
}

}  // namespace

void register_intern_floors() {
    for (char const* name : trace_names) {
        std::string const trace_name = name;
        benchmark::RegisterBenchmark((std::string("editing_trace_") + name + "/intern_floor").c_str(),
                                     [trace_name](benchmark::State& state) { bm_intern_floor(state, trace_name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5);
    }
}

int main(int argc, char** argv) {
    register_replays<buffer_replay<false>>("ours");
    register_replays<buffer_replay<true>>("ours_view_tracking");
    register_replays<storage_replay>("ours_storage");
    register_replays<gap_replay>("gap_buffer");
    register_intern_floors();
    register_replays<string_replay>("u32string");
#if defined(CORVANE_HAVE_GTK)
    register_replays<gtk_replay>("gtk_text_buffer");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
