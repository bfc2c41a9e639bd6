#include "tandril/text/token/source/file_buffer_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "core/default_directory.h"
#include "core/detect_line_ending.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/memory_allowance.h"
#include "core/path_functions.h"
#include "core/sstrerror.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tandril/text/token/encoding/code_point_scan.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"
#include "tandril/text/token/encoding/text_decoder.h"
#include "tandril/text/token/encoding/utf8_piece_scan.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"
#include "tandril/text/token/source/load_memory_estimate.h"
#include "tandril/text/token/storage/token_block_pieces.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

constexpr size_t piece_bytes = text_decoder::input_size;
constexpr size_t contents_piece_characters = 32768;
constexpr size_t first_line_limit = 1024;
// Characters of whole lines handed to the task pool at a time; one batch
// is decoded while the pool builds the one before, so this bounds the
// memory the text waiting takes.
constexpr size_t batch_characters = 1 << 17;
// Chunks the pool's tasks take: enough of them in a batch that the threads
// finish it close together.
constexpr size_t chunk_characters = batch_characters / 16;
// Bytes of whole lines of UTF-8 handed to the pool at a time, which its
// threads decode: a batch several times larger for the memory it takes,
// so the pool is woken fewer times.
constexpr size_t utf8_batch_bytes = 1 << 19;
constexpr size_t utf8_chunk_bytes = utf8_batch_bytes / 16;
// Files from this size on take their blocks from pieces made resident
// several pages at a time; a smaller one would leave most of a step unused.
constexpr uint64_t pieces_from_bytes = 1 << 20;

constexpr uint32_t stat_not_taken = 0;
constexpr uint32_t stat_failed = 1;
constexpr uint32_t stat_taken = 2;

// The file being read: through its descriptor piece by piece, or, for a
// synchronous load, from all of its bytes read at once.
class file_reader {
public:
    explicit file_reader(int fd) : fd(fd) {}
    ~file_reader() { ::close(fd); }
    file_reader(file_reader const&) = delete;
    file_reader& operator=(file_reader const&) = delete;

    enum class whole_read { done, failed, cancelled, too_large };

    // Reads to the end of the file, expecting `size` bytes; the stat may be
    // stale or report 0 (as for files under /proc), so the size is a hint.
    // Gives up once `cancelled` is set or more than `limit` bytes came.
    whole_read read_whole(uint64_t size, uint64_t limit, std::atomic<bool> const& cancelled) {
        whole.reserve(std::min(size, limit) + 1);
        char piece[65536];
        for (;;) {
            if (cancelled) return whole_read::cancelled;
            long const n = read_some(piece, sizeof piece);
            if (n <= 0) return n == 0 ? whole_read::done : whole_read::failed;
            if (whole.size() + static_cast<size_t>(n) > limit) return whole_read::too_large;
            whole.append(piece, static_cast<size_t>(n));
        }
    }

    // Up to `capacity` bytes; 0 at the end of the file, -1 on a read error
    // (with `error` set).
    long next(char* out, size_t capacity) {
        if (!read_from_whole) return read_some(out, capacity);
        size_t const n = std::min(capacity, whole.size() - whole_offset);
        std::copy_n(whole.data() + whole_offset, n, out);
        whole_offset += n;
        return static_cast<long>(n);
    }

    void use_whole() { read_from_whole = true; }

    int error = 0;

private:
    long read_some(char* out, size_t capacity) {
        for (;;) {
            ssize_t const n = ::read(fd, out, capacity);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            error = errno;
            return -1;
        }
    }

    int fd;
    bool read_from_whole = false;
    std::string whole;
    size_t whole_offset = 0;
};

// Decoded characters (or UTF-8 bytes) gathered for the pool, in a buffer
// that the pieces are decoded straight into: a string would copy each piece
// in, or fill its room with zeros first.
template <class unit>
class gathered_text {
public:
    unit* data() const { return characters.get(); }
    size_t size() const { return length; }
    bool empty() const { return length == 0; }
    void reserve(size_t n) {
        if (n <= capacity) return;
        auto larger = std::make_unique_for_overwrite<unit[]>(n);
        std::copy_n(characters.get(), length, larger.get());
        characters = std::move(larger);
        capacity = n;
    }
    // Room for n more characters after the text, which grow() takes in.
    unit* room_for(size_t n) {
        if (length + n > capacity) reserve(std::max(length + n, 2 * capacity));
        return characters.get() + length;
    }
    void grow(size_t n) { length += n; }
    void append(unit const* begin, unit const* end) {
        size_t const n = static_cast<size_t>(end - begin);
        std::copy(begin, end, room_for(n));
        grow(n);
    }
    void clear() { length = 0; }
    void release() {
        characters.reset();
        length = capacity = 0;
    }
    void swap(gathered_text& other) {
        std::swap(characters, other.characters);
        std::swap(length, other.length);
        std::swap(capacity, other.capacity);
    }

private:
    std::unique_ptr<unit[]> characters;
    size_t length = 0;
    size_t capacity = 0;
};

using decoded_text = gathered_text<char32_t>;

// The first line of a decoded piece: leading line feeds skipped, up to the
// next line feed, within the piece's first 1024 characters.
u32substring first_line(char32_t const* begin, char32_t const* end) {
    char32_t const* const limit = begin + std::min<size_t>(end - begin, first_line_limit);
    char32_t const* start = std::find_if(begin, limit, [](char32_t c) { return c != U'\n'; });
    return u32substring(start, std::find(start, limit, U'\n'));
}

}  // namespace

// One load, from `load` on the main thread through a reader (or the caller)
// to its completion back on the main thread, which frees it. Between the
// two only `cancelled` is shared; `bytes_read` and `file_size` are read by
// `progress`.
struct file_load final : file_read_job {
    FileBufferSource* source = nullptr;
    std::string path;
    text_encoding encoding = 0;
    text_encoding fallback_encoding = 0;
    bool detect_binary = true;
    uint64_t syntax_detection_size_limit = 0;
    TextBuffer* buffer = nullptr;
    std::unique_ptr<TokenStorage> storage;  // null after the file could not be read
    syntax_chooser chooser;
    std::atomic<bool> cancelled{false};
    std::atomic<uint64_t> bytes_read{0};
    std::atomic<uint64_t> file_size{0};
    load_sample seen;  // what the decoder made of the bytes so far
    ::file_info info;
    uint32_t stat_result = stat_not_taken;
    bool has_contents = false;
    std::string contents;
    bool read_whole_file = false;
    uint64_t memory_allowance = 0;  // taken when reading starts
    task_pool* pool = nullptr;      // while the pool builds the text
    decoded_text batch;             // decoded text not yet appended
    decoded_text building;          // the lines the pool is building
    // While the pieces are well-formed UTF-8 without carriage returns, the
    // pool decodes them: the bytes not yet handed over and those it builds.
    bool utf8_lines = false;
    gathered_text<char> utf8_batch;
    gathered_text<char> utf8_building;
    // The pool's batch, of `building` or `utf8_building`, which outlive it.
    TokenStorage::loaded_batch_ptr built_lines;

    void run(lexer_scratch* scratch) override {
        read(scratch);
        px_run_on_main_thread(&complete, this, 0);
    }

    // Reads the file, or refuses it when an allocation fails: whatever the
    // estimate let through ends this load only, never the editor with its
    // unsaved buffers.
    void read(lexer_scratch* scratch);
    void read_unguarded(lexer_scratch* scratch);
    void read_contents(lexer_scratch* scratch);
    void read_file(file_reader* file, lexer_scratch* scratch);
    // False, after refusing the load, when `input_bytes` read as `decoded_as`
    // would take more memory than the machine can spare, judged by what the
    // bytes so far gave.
    bool fits_in_memory(uint64_t input_bytes, text_encoding decoded_as);
    // Asks the chooser once; false when the load was cancelled meanwhile.
    bool choose_syntax(text_encoding decoded_as, char32_t const* begin, char32_t const* end);
    void append(char32_t const* begin, char32_t const* end, lexer_scratch* scratch) {
        storage->insert(storage->size(), u32substring(begin, end), scratch);
    }
    // Where the next piece is decoded: at the end of the batch while the
    // pool builds the text, so that it need not be copied there.
    char32_t* decode_target(text_decoder* decoder) {
        if (!pool) return decoder->output.get();
        if (batch.empty()) batch.reserve(batch_characters + text_decoder::output_size);
        return batch.room_for(text_decoder::output_size);
    }
    // Appends decoded text, gathering whole lines for the pool when it can
    // build them; text decoded at decode_target's place is taken as it is.
    void add_text(char32_t const* begin, char32_t const* end, lexer_scratch* scratch);
    // Hands the batch to the pool once it is full, up to its last line break.
    void queue_full_batch(lexer_scratch* scratch);
    // Takes the piece the decoder holds as it is when it can go to the pool
    // in UTF-8, with what decoding it on this thread would have noted;
    // otherwise decodes the bytes gathered so far and returns false, and
    // this piece and the rest are decoded here.
    bool take_utf8_piece(text_decoder* decoder, size_t new_bytes, int32_t* line_state, lexer_scratch* scratch);
    // Carries the decoded text not yet handed over into the UTF-8 bytes.
    void start_utf8_lines();
    void stop_utf8_lines(lexer_scratch* scratch);
    // Appends the lines the pool is building, then what is gathered on this
    // thread.
    void append_batch(lexer_scratch* scratch) {
        if (utf8_lines) stop_utf8_lines(scratch);
        if (built_lines) storage->finish_loaded_lines(std::move(built_lines));
        append(batch.data(), batch.data() + batch.size(), scratch);
        batch.clear();
    }
    void drop_storage() {
        built_lines.reset();
        storage.reset();
    }
    // A text cut short must not pass for the file.
    void fail_reading(int error) {
        CORVANE_LOG_HERE << "Error reading " << path << ": " << sstrerror(error);
        drop_storage();
    }
    void refuse(std::string const& reason) {
        CORVANE_LOG_HERE << reason;
        drop_storage();
    }
    // Gives back what the load holds before anything is written about it.
    void refuse_for_memory() {
        drop_storage();
        batch.release();
        building.release();
        utf8_batch.release();
        utf8_building.release();
        contents.clear();
        contents.shrink_to_fit();
        CORVANE_LOG_HERE << "not enough memory to open " << path;
    }

    static void complete(void* load);
};

void file_load::read(lexer_scratch* scratch) {
    try {
        read_unguarded(scratch);
    } catch (std::bad_alloc const&) {
        refuse_for_memory();
    }
}

void file_load::read_unguarded(lexer_scratch* scratch) {
    if (cancelled) return;
    if (has_contents) return read_contents(scratch);
    if (path.empty()) return;

    stat_result = stat_file(path.c_str(), &info) ? stat_taken : stat_failed;
    info.path = substring();
    // Not blocking: a pipe without a writer would hold the reader in open()
    // where no cancellation reaches it.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        CORVANE_LOG_HERE << "Unable to open " << path;
        return drop_storage();
    }
    file_reader file(fd);
    // Pipes, sockets and devices may never end or never answer, and each
    // would hold one of the few readers for as long.
    struct stat st;
    if (fstat(fd, &st) != 0) return fail_reading(errno);
    if (!S_ISREG(st.st_mode)) return refuse(path + " is not a regular file");

    file_size = stat_result == stat_taken ? static_cast<uint64_t>(info.size) : 0;
    memory_allowance = ::memory_allowance();
    // Text is the cheapest reading; the decoder's choice is checked as the
    // pieces arrive.
    if (!fits_in_memory(file_size, encoding)) return;
    if (read_whole_file) {
        bool const hexadecimal = encoding == encoding_hexadecimal;
        uint64_t const limit = load_input_limit(memory_allowance, hexadecimal, true);
        switch (file.read_whole(file_size, limit, cancelled)) {
        case file_reader::whole_read::done: break;
        case file_reader::whole_read::failed: return fail_reading(file.error);
        case file_reader::whole_read::cancelled: return;
        case file_reader::whole_read::too_large:
            return refuse(too_large_to_open(path, load_memory_estimate(limit + 1, load_sample(), hexadecimal, true)));
        }
        file.use_whole();
    }
    std::optional<token_block_pieces> pieces;
    if (file_size >= pieces_from_bytes) pieces.emplace();
    read_file(&file, scratch);
    // A cancelled load leaves the pool's batch behind, holding the syntax.
    built_lines.reset();
    // Makes the syntax ready on this thread rather than on the main thread.
    if (storage) storage->scope_name_at(0);
}

void file_load::read_contents(lexer_scratch* scratch) {
    std::u32string const text = convert_utf8_to_utf32(substring(contents));
    char32_t const* const end = text.data() + text.size();
    for (char32_t const* p = text.data(); p != end;) {
        if (cancelled) return;
        char32_t const* cut = p + std::min<size_t>(end - p, contents_piece_characters);
        // Pieces end before a line feed, which begins the next piece.
        if (cut != end && *cut != U'\n') cut = std::find(cut, end, U'\n');
        append(p, cut, scratch);
        p = cut;
    }
    storage->set_encoding(encoding);
    if (text.empty()) storage->scope_name_at(0);
}

void file_load::read_file(file_reader* file, lexer_scratch* scratch) {
    text_decoder decoder(encoding, fallback_encoding, detect_binary);
    int32_t line_state = line_state_none;
    bool first_piece = true;
    bool syntax_chosen = false;
    while (!cancelled) {
        long const n = file->next(decoder.input.get() + decoder.pending, piece_bytes - decoder.pending);
        if (n < 0) return fail_reading(file->error);
        if (n == 0) break;
        bytes_read += static_cast<uint64_t>(n);
        if (utf8_lines && take_utf8_piece(&decoder, static_cast<size_t>(n), &line_state, scratch)) {
            if (!fits_in_memory(std::max<uint64_t>(file_size, bytes_read), decoder.encoding)) return;
            continue;
        }
        char32_t* const begin = decode_target(&decoder);
        if (decoder.decode_into(begin, static_cast<size_t>(n), false) == decode_fell_back) {
            CORVANE_LOG_HERE << "unable to auto detect encoding for " << display_path(path)
                                                     << ", using fallback encoding "
                                                     << encoding_name(decoder.encoding).str();
        }
        if (first_piece) {
            storage->set_line_endings(detect_line_ending(begin, decoder.output_end, storage->line_endings()));
            first_piece = false;
        }
        char32_t* const end = normalize_line_endings(begin, decoder.output_end, &line_state);
        seen.bytes = bytes_read;
        seen.characters += static_cast<uint64_t>(end - begin);
        seen.lines += count_code_point(begin, end, U'\n');
        // A file that grows, or whose size the stat did not tell, is held
        // to the same bound as it is read.
        if (!fits_in_memory(std::max<uint64_t>(file_size, bytes_read), decoder.encoding)) return;
        if (!syntax_chosen) {
            if (chooser && !choose_syntax(decoder.encoding, begin, end)) break;
            syntax_chosen = true;
            task_pool* const threads = global_task_pool();
            if (threads && threads->worker_count() > 1 && storage->takes_loaded_lines()) pool = threads;
            text_encoding const e = decoder.encoding;
            utf8_lines = pool && (e == encoding_undefined || e == encoding_utf8 || e == encoding_utf8_bom);
            add_text(begin, end, scratch);
            if (utf8_lines) start_utf8_lines();
            continue;
        }
        add_text(begin, end, scratch);
    }
    if (cancelled) return;
    append_batch(scratch);
    decoder.decode(0, true);
    append(decoder.output.get(), normalize_line_endings(decoder.output.get(), decoder.output_end, &line_state),
           scratch);
    storage->set_encoding(decoder.encoding);
}

void file_load::add_text(char32_t const* begin, char32_t const* end, lexer_scratch* scratch) {
    if (!pool) return append(begin, end, scratch);
    if (begin == batch.data() + batch.size())
        batch.grow(static_cast<size_t>(end - begin));
    else
        batch.append(begin, end);
    queue_full_batch(scratch);
}

void file_load::queue_full_batch(lexer_scratch* scratch) {
    if (batch.size() < batch_characters) return;
    char32_t const* const last = std::find(std::make_reverse_iterator(batch.data() + batch.size()),
                                           std::make_reverse_iterator(batch.data()), U'\n')
                                     .base();
    if (last == batch.data()) {
        // A line this long is appended as it comes, as without the pool.
        pool = nullptr;
        return append_batch(scratch);
    }
    built_lines = storage->queue_loaded_lines(u32substring(batch.data(), last), pool, std::move(built_lines),
                                              chunk_characters);
    // The pool is done with the lines before; these stay where they are
    // while it builds them.
    building.swap(batch);
    batch.clear();
    batch.reserve(batch_characters + text_decoder::output_size);
    batch.append(last, building.data() + building.size());
}

bool file_load::take_utf8_piece(text_decoder* decoder, size_t new_bytes, int32_t* line_state,
                                lexer_scratch* scratch) {
    char* const bytes = decoder->input.get();
    char const* const end = bytes + decoder->pending + new_bytes;
    utf8_piece const piece = scan_utf8_piece(bytes, end);
    if (piece.carriage_return || (piece.end != end && !is_unfinished_utf8(piece.end, end))) {
        stop_utf8_lines(scratch);
        return false;
    }
    // What decoding would have noted: the encoding once a character beyond
    // ASCII came, the bytes and lines seen, and whether the text ends in a
    // line feed that a carriage return next would pair with.
    if (piece.non_ascii && decoder->encoding == encoding_undefined) decoder->encoding = encoding_utf8;
    seen.bytes = bytes_read;
    seen.characters += piece.characters;
    seen.lines += piece.line_feeds;
    if (piece.end != bytes) *line_state = piece.end[-1] == '\n' ? line_state_after_lf : line_state_none;
    if (utf8_batch.empty()) utf8_batch.reserve(utf8_batch_bytes + piece_bytes);
    utf8_batch.append(bytes, piece.end);
    decoder->pending = static_cast<uint64_t>(end - piece.end);
    std::memmove(bytes, piece.end, decoder->pending);
    if (utf8_batch.size() < utf8_batch_bytes) return true;
    char const* const last = static_cast<char const*>(memrchr(utf8_batch.data(), '\n', utf8_batch.size()));
    // A line this long goes on as decoded text.
    if (!last) {
        stop_utf8_lines(scratch);
        return true;
    }
    built_lines = storage->queue_loaded_utf8_lines(substring(utf8_batch.data(), last + 1), pool,
                                                   std::move(built_lines), utf8_chunk_bytes);
    utf8_building.swap(utf8_batch);
    utf8_batch.clear();
    utf8_batch.reserve(utf8_batch_bytes + piece_bytes);
    utf8_batch.append(last + 1, utf8_building.data() + utf8_building.size());
    return true;
}

void file_load::start_utf8_lines() {
    u32substring const text(batch.data(), batch.data() + batch.size());
    utf8_batch.reserve(utf8_batch_bytes + piece_bytes);
    size_t const n = convert_utf32_to_utf8(text, utf8_batch.room_for(utf8_encoded_size(text))).length();
    // Decoded text holds no surrogates, which would not encode.
    if (n == 0 && !text.empty()) {
        utf8_lines = false;
        return;
    }
    utf8_batch.grow(n);
    batch.clear();
}

void file_load::stop_utf8_lines(lexer_scratch* scratch) {
    utf8_lines = false;
    if (utf8_batch.empty()) return;
    // Well-formed without carriage returns: decoding gives the text as it is.
    text_encoding encoding = encoding_utf8;
    char const* in = utf8_batch.data();
    char32_t* out = batch.room_for(utf8_batch.size() + 1);
    decode_text(&encoding, fallback_encoding, true, &in, in + utf8_batch.size(), &out, utf8_batch.size() + 1, true);
    batch.grow(static_cast<size_t>(out - (batch.data() + batch.size())));
    utf8_batch.clear();
    queue_full_batch(scratch);
}

bool file_load::fits_in_memory(uint64_t input_bytes, text_encoding decoded_as) {
    uint64_t const estimate =
        load_memory_estimate(input_bytes, seen, decoded_as == encoding_hexadecimal, read_whole_file);
    if (estimate <= memory_allowance) return true;
    refuse(too_large_to_open(path, estimate));
    return false;
}

bool file_load::choose_syntax(text_encoding decoded_as, char32_t const* begin, char32_t const* end) {
    if (cancelled) return false;
    SP<SyntaxHandle> syntax;
    if (decoded_as == encoding_hexadecimal) {
        syntax = chooser(syntax_mode_hexadecimal, nullptr, nullptr);
    } else if (syntax_detection_size_limit != 0 && syntax_detection_size_limit < file_size) {
        syntax = chooser(syntax_mode_over_size_limit, nullptr, nullptr);
    } else {
        u32substring const line = first_line(begin, end);
        syntax = chooser(syntax_mode_first_line, line.begin, line.end);
    }
    if (cancelled) return false;
    if (syntax) storage->set_syntax(std::move(syntax));
    return true;
}

void file_load::complete(void* argument) {
    std::unique_ptr<file_load> load(static_cast<file_load*>(argument));
    // A cancelled load's source may be gone; its storage goes with the load.
    if (load->cancelled) return;
    FileBufferSource* source = load->source;
    if (load->stat_result == stat_taken) {
        source->set_file_info(true, load->info);
    } else if (load->stat_result == stat_failed) {
        source->set_file_info(false, load->info);
    }
    source->current_load = nullptr;
    source->finish_load(load->buffer, std::move(load->storage));
}

FileBufferSource::FileBufferSource(std::string const& path, text_encoding encoding,
                                   uint64_t syntax_detection_size_limit)
    : file_path(path),
      name(leaf_name(substring(path)).str()),
      read_encoding(encoding),
      syntax_detection_size_limit(syntax_detection_size_limit) {}

FileBufferSource::~FileBufferSource() { cancel(); }

text_encoding FileBufferSource::fallback_encoding_of(TextBuffer* buffer) { return buffer->fallback_encoding(); }

void FileBufferSource::finish_load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) {
    buffer->finish_load(std::move(storage));
}

void FileBufferSource::load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) {
    cancel();
    auto* load = new file_load;
    load->source = this;
    load->path = file_path;
    load->encoding = read_encoding;
    load->fallback_encoding = fallback_encoding_of(buffer);
    load->detect_binary = hexadecimal_encoding_enabled().load();
    load->syntax_detection_size_limit = syntax_detection_size_limit;
    load->buffer = buffer;
    load->storage = std::move(storage);
    load->chooser = std::move(chooser);
    load->has_contents = std::exchange(has_contents, false);
    load->contents = std::move(contents);
    contents.clear();
    current_load = load;
    if (!load_synchronously) return file_read_queue::process().add(load);
    load->read_whole_file = true;
    lexer_scratch scratch;
    load->read(&scratch);
    file_load::complete(load);
}

void FileBufferSource::cancel() {
    if (!current_load) return;
    current_load->cancelled = true;
    current_load = nullptr;
}

float FileBufferSource::progress() const {
    if (!current_load) return 0.0f;
    uint64_t const size = current_load->file_size;
    return size == 0 ? 0.0f : static_cast<float>(current_load->bytes_read) / static_cast<float>(size);
}

std::unique_ptr<OutStream> FileBufferSource::create_out_stream(int flags) {
    return std::make_unique<FileOutStream>(file_path, flags);
}

void FileBufferSource::prioritize_load() {
    // The file the user is looking at is where the file dialogs start.
    set_default_directory(branch_path(file_path));
    if (current_load) file_read_queue::process().prioritize(current_load);
}

void FileBufferSource::reset_file_info(bool known, ::file_info const& stat) {
    set_file_info(known, stat);
    if (!known) CORVANE_LOG_HERE << "unable to reset file info";
}

void FileBufferSource::set_contents(std::string&& text) {
    contents = std::move(text);
    has_contents = true;
}

std::string const& FileBufferSource::pending_contents() const {
    return current_load ? current_load->contents : contents;
}

void FileBufferSource::set_file_info(bool known, ::file_info const& stat) {
    if (!known) {
        state = file_state_failed;
        return;
    }
    state = file_state_valid;
    info = stat;
    info.path = substring();
}

void FileBufferSource::restore_file_state(uint32_t file_state, ::file_info const& stat) {
    state = file_state;
    info = stat;
    info.path = substring();
}
