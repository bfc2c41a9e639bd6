// The token storage against a plain UTF-32 string and a rope: building from a
// generated source file of 1 and 100 MB, inserting and erasing a short token
// at the start, middle and end, and the memory each holds per character.
//
// Edits in the storage go in at the run boundary at or before the position,
// as an already-lexed run; the string and the rope insert the same four
// characters at the position itself.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ext/rope>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr char32_t edit_text[] = U"abc ";
// Leaves out the terminating zero that edit_text also holds. By the cutter's rule the four
// characters are one token, as the space joins the word before it.
constexpr std::size_t edit_length = 4;

// A C-like file of about `bytes` UTF-8 bytes: functions of indented lines
// with identifiers that vary, comments with an accented letter now and then.
std::string generate_source(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 256);
    // Whole functions are added until the size is reached, so the text overshoots by less than one
    // function. The identifiers repeat after 1000 functions.
    for (unsigned n = 0; text.size() < bytes; ++n) {
        std::string id = std::to_string(n % 1000);
        // The accented letter is two bytes in UTF-8 but one character in UTF-32, so the byte count
        // of a source is a little above its character count.
        text += "// Computes the value of item " + id + " for the caf\xc3\xa9 table.\n";
        text += "static int compute_item_" + id + "(struct context* ctx, int count) {\n";
        text += "    int total = 0;\n";
        text += "    for (int i = 0; i < count; ++i) {\n";
        text += "        if (ctx->values[i] > " + id + ") total += ctx->values[i] * 2;\n";
        text += "\t\telse total -= lookup(ctx, \"name_" + id + "\", i);\n";
        text += "    }\n";
        text += "    return total;\n";
        text += "}\n\n";
    }
    return text;
}

bool is_word_character(char32_t c) {
    // Everything from 0x80 up counts as a word character, which keeps accented letters inside
    // their words.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' || c >= 0x80;
}

bool is_bracket(char32_t c) {
    return c == U'(' || c == U')' || c == U'/' || c == U'<' || c == U'>' || c == U'[' || c == U']';
}

// Cuts text into tokens by the plain tokeniser's rule, the tokens a syntax
// without rules gives: runs of spaces, runs of tabs and line breaks alone;
// a word runs until a space (the spaces after it join it), a tab, a line
// break, or a bracket or slash between a word and a non-word character.
class token_cutter {
public:
    explicit token_cutter(TokenStorage* storage) {
        SyntaxHandle* syntax = storage->syntax_handle();
        // The lock is held across both the load and the reading of the compiled syntax. The
        // interned scope pointer is kept and used after the lock is released.
        lock_guard hold(&syntax->lock);
        syntax->load();
        scope = syntax->compiled()->scope_names.intern(substring("text.plain"));
    }

    // Appends to tokens without clearing it. The tokens point into text and cover it from end to
    // end with no gaps, so text must outlive them. For example, "int count) {" gives "int ",
    // "count", ") " and "{": the closing bracket has a word character before it and a blank after
    // it, so it starts a new token. In "item_7(struct " the bracket stands between two word
    // characters, so the whole stays one token.
    void cut(u32substring text, std::vector<LexedToken>* tokens) const {
        char32_t const* p = text.begin;
        while (p != text.end) {
            char32_t const* start = p;
            // Caps a token at 255 characters: 600 spaces in a row become tokens of 255, 255 and
            // 90.
            auto room = [&] { return p != text.end && p - start < 255; };
            if (*p == U'\n') {
                ++p;
            } else if (*p == U' ' || *p == U'\t') {
                while (room() && *p == *start) ++p;
            } else {
                // The first character is taken untested, so a token is never empty even when it
                // starts with a bracket, and p[-1] below is always inside the token.
                ++p;
                while (room()) {
                    // The spaces end the word but belong to it, as far as the cap allows; any left
                    // over start a token of their own.
                    if (*p == U' ') {
                        while (room() && *p == U' ') ++p;
                        break;
                    }
                    if (*p == U'\t' || *p == U'\n') break;
                    // The test for the end must come before p[1] is read. A bracket that is the
                    // last character of the text therefore never breaks a word and simply joins
                    // it.
                    if (is_bracket(*p) && p + 1 != text.end && is_word_character(p[-1]) != is_word_character(p[1]))
                        break;
                    ++p;
                }
            }
            LexedToken token;
            token.characters = u32substring(start, p);
            token.scope = scope;
            tokens->push_back(token);
        }
    }

private:
    ScopeName const* scope;
};

std::string const& source_of_megabytes(int64_t megabytes) {
    // Map nodes do not move when another size is added, so the references handed out stay valid
    // until the program exits.
    static std::map<int64_t, std::string> sources;
    auto found = sources.find(megabytes);
    // The shift turns megabytes into bytes: 1 becomes 1048576 and 100 becomes 104857600.
    if (found == sources.end()) found = sources.emplace(megabytes, generate_source(megabytes << 20)).first;
    return found->second;
}

SP<SyntaxHandle> test_syntax() {
    // One handle serves every storage built here, so they share one syntax and the scope names
    // interned in it.
    static SP<SyntaxHandle> syntax(new SyntaxHandle("Packages/C/C.corvane-syntax", "C"));
    return syntax;
}

// Converts, cuts and adds in one call, so the build case times all three. The string and rope
// cases also include the conversion from UTF-8, which keeps the three comparable.
std::unique_ptr<TokenStorage> build_storage(std::string const& source) {
    auto storage = std::make_unique<TokenStorage>(test_syntax());
    token_cutter cutter(storage.get());
    std::u32string text = convert_utf8_to_utf32(substring(source));
    std::vector<LexedToken> tokens;
    // In pieces, as a loader fills a storage.
    constexpr std::size_t piece = 1 << 16;
    // Each piece of 65536 characters is cut by itself, so a word that crosses a piece boundary
    // becomes two tokens.
    for (std::size_t at = 0; at < text.size(); at += piece) {
        // Needed because cut only appends; without it each piece would add the tokens of the
        // earlier ones again.
        tokens.clear();
        cutter.cut(u32substring(text.data() + at, text.data() + std::min(text.size(), at + piece)), &tokens);
        // The end is looked up afresh for every piece, since the tokens just added have moved it.
        RunPosition end = storage->locate(storage->size());
        storage->add_tokens(end.block, end.run, tokens.data(), tokens.size());
    }
    return storage;
}

// Bytes the rope allocates, through its allocator.
inline std::size_t rope_bytes = 0;

// Passes everything on to std::allocator and keeps a running total in rope_bytes. The total is
// shared by all element types, so the rope's tree nodes count as well as its characters.
template <class T>
struct counting_allocator {
    using value_type = T;
    counting_allocator() = default;
    template <class U>
    counting_allocator(counting_allocator<U> const&) {}
    T* allocate(std::size_t n) {
        rope_bytes += n * sizeof(T);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        // The count n must be the one given to allocate, or the total drifts.
        rope_bytes -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    // The rope still calls the allocator's own construct and destroy.
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        new (p) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) {
        p->~U();
    }
    template <class U>
    struct rebind {
        using other = counting_allocator<U>;
    };
    // All instances compare equal because they hold no state: memory taken through one can be
    // given back through another.
    friend bool operator==(counting_allocator const&, counting_allocator const&) { return true; }
    friend bool operator!=(counting_allocator const&, counting_allocator const&) { return false; }
};

using rope = __gnu_cxx::rope<char32_t, counting_allocator<char32_t>>;

std::unique_ptr<rope> build_rope(std::string const& source) {
    std::u32string text = convert_utf8_to_utf32(substring(source));
    auto r = std::make_unique<rope>();
    constexpr std::size_t piece = 1 << 16;
    // The same piece size as for the storage, with a shorter last piece when the text does not
    // divide evenly.
    for (std::size_t at = 0; at < text.size(); at += piece)
        r->append(text.data() + at, std::min(piece, text.size() - at));
    return r;
}

void init_once() {
    // A function's static is initialised once, so init_core runs on the first call only. The comma
    // expression just supplies a value to store.
    static bool done = (init_core(), true);
    (void)done;
}

// Each implementation, built once per size and kept for the edit cases.
template <class T, class Build>
T& cached(std::map<int64_t, std::unique_ptr<T>>* cache, int64_t megabytes, Build build) {
    // The lookup creates an empty slot for a new size, and only an empty slot is built. The object
    // lives behind a unique_ptr, so the reference returned holds however the map grows. Insert and
    // erase cases share these objects, which is why each iteration has to take back its own edit.
    auto& slot = (*cache)[megabytes];
    if (!slot) slot = build(source_of_megabytes(megabytes));
    return *slot;
}

TokenStorage& storage_of(int64_t megabytes) {
    static std::map<int64_t, std::unique_ptr<TokenStorage>> cache;
    return cached(&cache, megabytes, build_storage);
}

std::u32string& string_of(int64_t megabytes) {
    static std::map<int64_t, std::unique_ptr<std::u32string>> cache;
    // The conversion runs when a size is first asked for; the edit cases ask before their loops,
    // so it is not in their times.
    return cached(&cache, megabytes, [](std::string const& source) {
        return std::make_unique<std::u32string>(convert_utf8_to_utf32(substring(source)));
    });
}

rope& rope_of(int64_t megabytes) {
    static std::map<int64_t, std::unique_ptr<rope>> cache;
    return cached(&cache, megabytes, build_rope);
}

enum class place { start, middle, end };

// The middle rounds down, so a size of 5 gives 2. The end is size itself, one past the last
// character, which is a valid place to insert.
int64_t position_in(int64_t size, place where) {
    switch (where) {
        case place::start: return 0;
        case place::middle: return size / 2;
        case place::end: return size;
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- building ---

void bm_build_ours(benchmark::State& state) {
    init_once();
    // Fetched before the loop, so generating the source is not timed.
    std::string const& source = source_of_megabytes(state.range(0));
    double bytes_per_character = 0;
    for (auto _ : state) {
        // The storage is destroyed at the end of the loop body, so its teardown is part of the
        // measured time.
        std::unique_ptr<TokenStorage> storage = build_storage(source);
        // Divides by characters, while the throughput below counts the UTF-8 bytes of the source.
        bytes_per_character = double(storage->allocated_bytes()) / double(storage->size());
        benchmark::DoNotOptimize(storage.get());
    }
    state.counters["bytes_per_char"] = bytes_per_character;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void bm_build_u32string(benchmark::State& state) {
    std::string const& source = source_of_megabytes(state.range(0));
    double bytes_per_character = 0;
    for (auto _ : state) {
        std::u32string text = convert_utf8_to_utf32(substring(source));
        // Uses the capacity rather than the size, so spare room counts too and the result is at
        // least four bytes per character.
        bytes_per_character = double(text.capacity() * sizeof(char32_t)) / double(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes_per_char"] = bytes_per_character;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void bm_build_rope(benchmark::State& state) {
    std::string const& source = source_of_megabytes(state.range(0));
    double bytes_per_character = 0;
    for (auto _ : state) {
        // Ropes kept by the edit cases are counted in the same total, so only the growth since
        // this point belongs to the new rope.
        std::size_t before = rope_bytes;
        std::unique_ptr<rope> r = build_rope(source);
        bytes_per_character = double(rope_bytes - before) / double(r->size());
        benchmark::DoNotOptimize(r.get());
    }
    state.counters["bytes_per_char"] = bytes_per_character;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

// --- edits: each iteration times one insert (or erase) and undoes it untimed ---

TokenRun const* edit_run(TokenStorage& storage) {
    LexedToken token;
    token.characters = u32substring(edit_text, edit_text + edit_length);
    // Borrows the scope of the storage's first run, so the storage must not be empty.
    token.scope = storage.blocks().first->runs[0]->scope;
    return storage.make_run(token, false);
}

template <place where>
void bm_insert_ours(benchmark::State& state) {
    init_once();
    TokenStorage& storage = storage_of(state.range(0));
    // Made once before the loop, so the times cover placing a run and not making it.
    TokenRun const* run = edit_run(storage);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The lookup is inside the timed part, as an edit has to find its place first.
        RunPosition at = storage.locate(position_in(storage.size(), where));
        RunPosition after = storage.insert_runs(at.block, at.run, std::span(&run, 1));
        state.SetIterationTime(seconds_since(start));
        // Takes the inserted run out again after the time is recorded. The position returned lies
        // just behind that run, so the run before it is the one to erase: if after.run is 8, run 7
        // goes. This keeps the size the same for every iteration.
        storage.erase_runs({after.block, after.run - 1, 0}, after);
    }
}

template <place where>
void bm_erase_ours(benchmark::State& state) {
    init_once();
    TokenStorage& storage = storage_of(state.range(0));
    TokenRun const* run = edit_run(storage);
    for (auto _ : state) {
        RunPosition at = storage.locate(position_in(storage.size(), where));
        storage.insert_runs(at.block, at.run, std::span(&run, 1));
        int64_t p = position_in(storage.size() - edit_length, where);
        // The clock starts after the insert, so only the lookup and the erase are timed.
        auto start = std::chrono::steady_clock::now();
        RunPosition first = storage.locate(p);
        storage.erase_runs(first, {first.block, first.run + 1, 0});
        state.SetIterationTime(seconds_since(start));
    }
}

template <place where>
void bm_insert_u32string(benchmark::State& state) {
    std::u32string& text = string_of(state.range(0));
    for (auto _ : state) {
        std::size_t p = position_in(text.size(), where);
        auto start = std::chrono::steady_clock::now();
        // The first insert may have to grow the buffer and copy the whole text; later ones fit in
        // the capacity that erase leaves behind. An insert at the start moves every character, one
        // at the end moves none.
        text.insert(p, edit_text, edit_length);
        state.SetIterationTime(seconds_since(start));
        text.erase(p, edit_length);
    }
}

template <place where>
void bm_erase_u32string(benchmark::State& state) {
    std::u32string& text = string_of(state.range(0));
    for (auto _ : state) {
        std::size_t p = position_in(text.size(), where);
        // Untimed: it puts in the four characters that the timed erase removes, so the text is the
        // same after each iteration.
        text.insert(p, edit_text, edit_length);
        auto start = std::chrono::steady_clock::now();
        text.erase(p, edit_length);
        state.SetIterationTime(seconds_since(start));
    }
}

template <place where>
void bm_insert_rope(benchmark::State& state) {
    rope& r = rope_of(state.range(0));
    for (auto _ : state) {
        std::size_t p = position_in(r.size(), where);
        auto start = std::chrono::steady_clock::now();
        r.insert(p, edit_text, edit_length);
        state.SetIterationTime(seconds_since(start));
        // Restores the characters, though not necessarily the shape of the tree, so later
        // iterations may meet a differently balanced rope.
        r.erase(p, edit_length);
    }
}

template <place where>
void bm_erase_rope(benchmark::State& state) {
    rope& r = rope_of(state.range(0));
    for (auto _ : state) {
        std::size_t p = position_in(r.size(), where);
        r.insert(p, edit_text, edit_length);
        // As in the string case, the insert is done by now and only the erase is measured.
        auto start = std::chrono::steady_clock::now();
        r.erase(p, edit_length);
        state.SetIterationTime(seconds_since(start));
    }
}

// The arguments are megabytes, read back through state.range(0) and used as the key of the caches.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(100); }

// One iteration per build, since at 100 MB each one is long.
BENCHMARK(bm_build_ours)->Name("build/ours")->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_build_u32string)->Name("build/u32string")->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_build_rope)->Name("build/rope")->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The argument serves twice: as the enumerator of place and, turned into a string, as part of the
// name, so start gives "insert_start/ours". UseManualTime makes the library take the time each
// iteration sets, which is what leaves the undoing edit out.
#define EDIT_BENCHMARKS(where)                                                                          \
    BENCHMARK(bm_insert_ours<place::where>)->Name("insert_" #where "/ours")->Apply(sizes)->UseManualTime();  \
    BENCHMARK(bm_insert_u32string<place::where>)                                                        \
        ->Name("insert_" #where "/u32string")                                                           \
        ->Apply(sizes)                                                                                  \
        ->UseManualTime();                                                                              \
    BENCHMARK(bm_insert_rope<place::where>)->Name("insert_" #where "/rope")->Apply(sizes)->UseManualTime();  \
    BENCHMARK(bm_erase_ours<place::where>)->Name("erase_" #where "/ours")->Apply(sizes)->UseManualTime();    \
    BENCHMARK(bm_erase_u32string<place::where>)                                                         \
        ->Name("erase_" #where "/u32string")                                                            \
        ->Apply(sizes)                                                                                  \
        ->UseManualTime();                                                                              \
    BENCHMARK(bm_erase_rope<place::where>)->Name("erase_" #where "/rope")->Apply(sizes)->UseManualTime();

// Each expansion registers six benchmarks at two sizes, so the three make 36 cases.
EDIT_BENCHMARKS(start)
EDIT_BENCHMARKS(middle)
EDIT_BENCHMARKS(end)

}  // namespace
