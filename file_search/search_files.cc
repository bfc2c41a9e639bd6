/*
 * Runs a search as one job on a pool thread: it expands the roots into a fixed file list, compiles
 * the expression, then claims files by index together with any extra threads it starts. A claimed
 * file is read, checked for the required text, decoded and matched, which gives a report or
 * nothing. Finished reports pass through a buffer that puts them back in list order before they
 * are posted to the main thread. The search record lives until on_finished, so the job posts that
 * last and then frees itself.
 */
#include "file_search/search_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/file_info.h"
#include "core/function.h"
#include "core/main_thread_queue.h"
#include "core/mutex.h"
#include "core/read_file.h"
#include "core/semaphore.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "core/thread.h"
#include "core/utf_conversions.h"
#include "file_search/required_literal.h"
#include "file_search/result_lines.h"
#include "file_search/search_result_handler.h"
#include "file_search/walk_folder.h"
#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/encoding/detect_encoding.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"
#include "tandril/text/uregex/uregex.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/view/find_pattern.h"

namespace {

unsigned hardware_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

// Workers read `expression` and `literal` without a lock, which holds because both are set before
// the first extra thread starts and are not written again.
class search_job {
public:
    explicit search_job(search_spec* spec)
        : spec(spec), large_files(std::max(1u, hardware_threads() - 1)) {}

    void run();

private:
    static void* worker_entry(void* job) {
        static_cast<search_job*>(job)->work();
        return nullptr;
    }
    void work();
    // Nothing when the file is dropped or has nothing to report.
    std::unique_ptr<file_search_result> search_one(substring path);
    // The file's text in *owned, or the open buffer's; a kind other than
    // ok when it cannot be had. A large file takes a unit of `large_files`
    // first, and *large is set.
    uint32_t read_text(substring path, std::unique_ptr<char32_t[]>* owned, u32substring* text, bool* large);
    void deliver(size_t index, std::unique_ptr<file_search_result> report);
    void post_report(file_search_result* report);

    search_spec* const spec;
    uregex expression;
    // Files whose bytes lack it are not decoded.
    required_literal literal;

    // Guards `next_file`. `files` no longer changes once workers run, so a claimed index is used
    // after the lock is let go.
    mutex claim_lock;
    std::vector<substring> files;
    size_t next_file = 0;

    // Guards the held reports, their flags and `next_report`, which have to change together.
    mutex delivery_lock;
    // Reports from the next file to report on; a slot not finished yet, or
    // finished with nothing to report, holds null.
    std::vector<std::unique_ptr<file_search_result>> held;
    // As long as `held`; tells a slot still being searched, which blocks the later ones, from one
    // finished with nothing to report.
    std::vector<bool> held_finished;
    size_t next_report = 0;
    semaphore report_slots{8};
    // Files above large_search_file_size held in memory at once.
    semaphore large_files;
};

void search_job::run() {
    // The job takes the list over, so on_begin sees a record whose `files` is empty and gets the
    // count separately.
    files = std::move(spec->files);
    spec->files.clear();
    walk_options const options{&spec->folder_filter, &spec->file_filter, spec->use_gitignore, &spec->cancelled,
                               search_thread_count(UINT64_MAX, hardware_threads())};
    for (substring root : spec->roots) {
        if (spec->cancelled.load()) break;
        std::string const path = root.str();
        // A root that is not a folder joins the list as it is; read_text finds out later whether
        // it can be opened.
        if (directory_exists(path.c_str())) walk_folder(root, options, &files, &spec->arena);
        else files.push_back(root);
    }
    search_result_handler* const handler = spec->handler;
    search_spec* const s = spec;
    size_t const file_count = files.size();
    px_run_on_main_thread([handler, s, file_count]() mutable { handler->on_begin(unsigned(file_count), *s); }, 0);

    uint32_t flags = 0;
    std::u32string const built = build_find_pattern(spec->pattern, spec->regex, spec->case_sensitive,
                                                    spec->whole_word, &flags);
    result<uregex> compiled = uregex::parse(built, flags);
    if (!compiled.ok()) {
        std::string message = compiled.error().message + " in regular expression " +
                              convert_utf32_to_utf8(u32substring(built)) + "\n";
        // No worker exists yet, so the job can go right after on_finished. It may be gone as soon
        // as this is posted, so nothing after the post may touch a member.
        px_run_on_main_thread(
            [this, handler, message = std::move(message)]() mutable {
                handler->on_error(message);
                handler->on_finished();
                delete this;
            },
            0);
        return;
    }
    expression = std::move(compiled.value());
    literal = find_required_literal(spec->pattern, spec->regex, spec->case_sensitive);
    unsigned const threads = search_thread_count(file_count, hardware_threads());
    std::vector<thread_handle> extra;
    // Counts from 1 because this thread searches too, in the work() call below.
    for (unsigned i = 1; i < threads; ++i) {
        // A thread the system refuses leaves its share to the others.
        if (thread_handle const t = create_thread(&search_job::worker_entry, this)) extra.push_back(t);
    }
    work();
    // Once the threads are joined, every report has been posted and no worker uses the job, so the
    // task that ends the search can be queued behind them and delete it.
    for (thread_handle t : extra) join_thread(t);
    px_run_on_main_thread(
        [this, handler]() mutable {
            handler->on_finished();
            delete this;
        },
        0);
}

void search_job::work() {
    while (true) {
        size_t index;
        {
            lock_guard hold(&claim_lock);
            if (next_file >= files.size()) return;
            index = next_file++;
        }
        // A dropped file is never delivered, so nothing after it is released.
        if (spec->cancelled.load()) continue;
        std::unique_ptr<file_search_result> report = search_one(files[index]);
        // A null report is delivered too while the search goes on: its slot must be marked
        // finished, or the reports of all later files would stay held.
        if (report || !spec->cancelled.load()) deliver(index, std::move(report));
    }
}

uint32_t search_job::read_text(substring path, std::unique_ptr<char32_t[]>* owned, u32substring* text, bool* large) {
    std::string const name = path.str();
    // Looked up before the disk is touched, so an open buffer is searched even if its file is
    // missing, and the size limit does not apply to it.
    auto const buffer = spec->buffer_texts.find(name);
    if (buffer != spec->buffer_texts.end()) {
        *text = u32substring(buffer->second);
        return file_result_ok;
    }
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return file_result_unable_to_open;
    // Only plain files are opened: a FIFO or a device named in the list
    // could block the worker or never end.
    if (!S_ISREG(st.st_mode)) return file_result_unable_to_open;
    if (st.st_size == 0) {
        *text = u32substring();
        return file_result_ok;
    }
    if (spec->max_file_size >= 1 && st.st_size > spec->max_file_size) return file_result_too_large;
    size_t const size = static_cast<size_t>(st.st_size);
    if (st.st_size > large_search_file_size) {
        // Waits before allocating, and sets the flag only once the unit is taken, so that
        // search_one gives back exactly what was taken on any return.
        large_files.wait();
        *large = true;
    }
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) return file_result_unable_to_open;
    FILE* file = utf8_fopen(name.c_str(), "rb");
    if (!file) return file_result_unable_to_open;
    // A file that shrank since the stat gives fewer bytes and is reported as unreadable; of one
    // that grew, only the first `size` bytes are searched.
    size_t const got = fread(bytes.get(), 1, size, file);
    fclose(file);
    if (got != size) return file_result_unable_to_open;
    // UTF-16 text holds its ASCII characters as two bytes each.
    text_encoding const detected = detect_encoding(encoding_undefined, false, true, bytes.get(), size);
    // Relies on the UTF-16 encodings standing next to each other in the enum.
    bool const utf16 = detected >= encoding_utf16_be && detected <= encoding_utf16_le_bom;
    // Empty text stands for "cannot match": every match would hold the non-empty literal, so the
    // search that follows finds nothing.
    if (!literal.empty() && !utf16 && !literal.found_in(bytes.get(), size)) {
        *text = u32substring();
        return file_result_ok;
    }
    // At most one character a byte.
    std::unique_ptr<char32_t[]> decoded(new (std::nothrow) char32_t[size]);
    if (!decoded) return file_result_unable_to_open;
    text_encoding encoding = encoding_undefined;
    char const* in = bytes.get();
    char32_t* out = decoded.get();
    detect_and_decode_text(&encoding, spec->fallback_encoding, false, true, true, &in, in + size, &out, size, true);
    // While decoding, both copies exist: a 20 MB file takes 20 MB of bytes and 80 MB of
    // characters. The bytes go before the search starts.
    bytes.reset();
    int32_t line_state = line_state_none;
    char32_t* const end = normalize_line_endings(decoded.get(), out, &line_state);
    *text = u32substring(decoded.get(), end);
    *owned = std::move(decoded);
    return file_result_ok;
}

std::unique_ptr<file_search_result> search_job::search_one(substring path) {
    auto report = std::make_unique<file_search_result>();
    report->path = path.str();
    bool large = false;
    // Declared before `owned`, so it is destroyed after it: the decoded text is freed before the
    // unit goes to another worker.
    struct release_large {
        semaphore* units;
        bool const* held;
        ~release_large() {
            if (*held) units->signal();
        }
    } const release{&large_files, &large};

    std::unique_ptr<char32_t[]> owned;
    u32substring text;
    report->kind = read_text(path, &owned, &text, &large);
    if (report->kind != file_result_ok) return report;
    if (spec->cancelled.load()) return nullptr;
    // A NUL among the first 256 characters marks the file binary. It is still searched, but only
    // its match count is reported, without lines.
    size_t const probe = std::min<size_t>(text.length(), 256);
    if (std::find(text.begin, text.begin + probe, U'\0') != text.begin + probe) report->kind = file_result_binary;

    result<std::vector<u32substring>> found =
        uregex::search_all(expression, text.begin, text.end, REGEX_NOT_DOT_NEWLINE, spec->cancelled);
    if (!found.ok()) {
        // The kind is chosen by the error's wording, so this text must stay equal to the one
        // uregex writes; any other message counts as too complex.
        bool const stack = found.error().message.find("Ran out of stack space") != std::string::npos;
        report->kind = stack ? file_result_regex_stack_exhausted : file_result_regex_too_complex;
        return report;
    }
    std::vector<u32substring> const& matches = found.value();
    if (matches.empty() || spec->cancelled.load()) return nullptr;
    report->match_count = static_cast<uint32_t>(matches.size());
    if (report->kind == file_result_binary) return report;
    result_size_limit const limit{&spec->result_size, spec->max_result_size};
    // The file that crosses the size limit stops the whole search, yet its own report is returned
    // and, being non-null, still delivered.
    if (!append_result_lines(text, matches, spec->context_lines, limit, &report->lines)) {
        spec->cancelled.store(true);
        return report;
    }
    if (spec->cancelled.load()) return nullptr;
    return report;
}

// Slots count from `next_report`. With `next_report` 3, file 5 goes to slot 2 and waits; when file
// 3 arrives it is posted alone, `next_report` becomes 4 and file 5 moves to slot 1 until file 4 is
// finished.
void search_job::deliver(size_t index, std::unique_ptr<file_search_result> report) {
    lock_guard hold(&delivery_lock);
    size_t const slot = index - next_report;
    if (held.size() <= slot) {
        held.resize(slot + 1);
        held_finished.resize(slot + 1);
    }
    held[slot] = std::move(report);
    held_finished[slot] = true;
    size_t taken = 0;
    while (taken < held.size() && held_finished[taken]) {
        if (held[taken]) post_report(held[taken].release());
        ++taken;
    }
    // Posted and empty slots leave both vectors together, which keeps slot 0 equal to
    // `next_report`.
    held.erase(held.begin(), held.begin() + static_cast<ptrdiff_t>(taken));
    held_finished.erase(held_finished.begin(), held_finished.begin() + static_cast<ptrdiff_t>(taken));
    next_report += taken;
}

// Called with the delivery lock held, so the main thread must never take that lock: only its
// signal ends the wait.
void search_job::post_report(file_search_result* report) {
    // The main thread holds at most eight reports; the delivery lock stays
    // held while waiting, so reports are posted in file order.
    report_slots.wait();
    search_result_handler* const handler = spec->handler;
    px_run_on_main_thread(
        [this, handler, report]() mutable {
            // Takes ownership back from the raw pointer. The slot is signalled only after the
            // handler has returned.
            std::unique_ptr<file_search_result> const owned(report);
            handler->on_file(*owned);
            report_slots.signal();
        },
        0);
}

}  // namespace

// With 8 hardware threads, 40 files give 40 / 16 = 2 threads, 31 files give 1 and 1000 files are
// capped at 7. An unknown hardware count of 0 gives 1.
unsigned search_thread_count(uint64_t file_count, unsigned hardware_threads) {
    unsigned const usable = hardware_threads > 1 ? hardware_threads - 1 : std::max(1u, hardware_threads);
    uint64_t const n = std::min<uint64_t>(file_count / 16, usable);
    return n >= 2 ? static_cast<unsigned>(n) : 1;
}

// The job is not freed here but by the last task run() posts, whether the expression compiles or
// not.
void start_search(search_spec* spec) {
    auto* job = new search_job(spec);
    auto run = [job] { job->run(); };
    global_task_pool()->submit(new basic_task<decltype(run)>(run));
}
