/*
 * Turns one path into one reply: it examines the file, loads it into a temporary text buffer,
 * takes symbols and words from that buffer and writes them as two sections. The syntax comes from
 * the path first, and a callback during the load may change it or mark the file as skipped. Both
 * outcomes reach index_file through locals the callback captures by reference, so the load has to
 * finish before they are read. A skipped file goes through the same writing code with its lists
 * empty.
 */
#include "index/file_indexer.h"

#include "core/file_info.h"
#include "core/settings.h"
#include "index/build_word_table.h"
#include "index/index_records.h"
#include "index/syntax_hash.h"
#include "index/word_table_io.h"
#include "index/worker_protocol.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/source/choose_loaded_syntax.h"
#include "tandril/text/token/source/file_buffer_source.h"

bool is_unindexed_syntax(substring syntax_path) {
    return syntax_path == substring(SyntaxCatalogue::plain_text_path) ||
           syntax_path == substring("Packages/JavaScript/JSON.corvane-syntax") ||
           syntax_path == substring("Packages/YAML/YAML.corvane-syntax");
}

file_indexer::file_indexer(SyntaxCatalogue* catalogue, SyntaxLoader* syntaxes, MetaInfoStore* meta_info)
    : catalogue(catalogue), syntaxes(syntaxes), meta_info(meta_info) {}

// Defined here because the map's unique_ptr needs the complete SymbolSettings, which the header
// only declares.
file_indexer::~file_indexer() = default;

SP<SyntaxHandle> file_indexer::get_loaded_syntax(substring syntax_path) {
    SP<SyntaxHandle> handle = syntaxes->get_syntax(syntax_path);
    // Held for the whole load and released on return, so skips_indexing can take the same lock
    // afterwards.
    lock_guard hold(&handle->lock);
    handle->load();
    return handle;
}

bool file_indexer::skips_indexing(SyntaxHandle& handle) {
    // The path test comes first and needs no lock; only the handle's own state is read under it.
    if (is_unindexed_syntax(handle.path)) return true;
    lock_guard hold(&handle.lock);
    return handle.is_fallback();
}

SymbolSettings& file_indexer::symbol_settings_for(std::string const& syntax_path) {
    std::unique_ptr<SymbolSettings>& slot = symbol_settings[syntax_path];
    if (!slot) slot = std::make_unique<SymbolSettings>(*meta_info, *catalogue);
    return *slot;
}

void file_indexer::index_file(char const* path, binary_output_stream& reply) {
    file_info info;
    // A negative size counts as not examined, since the cast below would turn it into a huge
    // unsigned number.
    bool const examined = stat_file(path, &info) && info.size >= 0;
    uint64_t const size = examined ? static_cast<uint64_t>(info.size) : unknown_file_size;
    uint64_t const mtime = examined ? static_cast<uint64_t>(info.write_time) : unknown_file_time;
    uint64_t const stamp = current_syntax_stamp(*catalogue, *meta_info);
    // A file of exactly 4194304 bytes is still indexed, one of 4194305 is not. The empty reply
    // still carries the size, time and stamp, with all ones for the first two when the file could
    // not be examined.
    if (!examined || size == 0 || size > max_indexed_file_size) {
        write_empty_reply(reply, size, mtime, stamp);
        return;
    }

    std::string syntax_path = catalogue->syntax_for_file(path).str();
    uint32_t const file_syntax_hash = syntax_hash(syntax_path);
    std::vector<index_symbol_record> records;
    std::vector<std::string> names;
    word_table words;

    SP<SyntaxHandle> initial = get_loaded_syntax(syntax_path);
    // A syntax chosen by name is never replaced by the first line's, so
    // one that is not indexed is known before reading.
    bool skipped = syntax_path != substring(SyntaxCatalogue::plain_text_path) && skips_indexing(*initial);
    if (!skipped) {
        SP<settings> layer(new settings);
        layer->set("syntax", value(syntax_path));
        SP<TextBuffer> buffer(new TextBuffer(std::move(layer), syntaxes, nullptr, meta_info, nullptr));
        // Set before the load, so the buffer already has the path's syntax when the callback
        // returns null for an unchanged choice.
        buffer->set_syntax(initial);
        auto source = std::make_unique<FileBufferSource>(path, text_encoding(0), 0);
        source->set_syntax_chooser([this, &syntax_path, &skipped](int mode, char32_t const* begin,
                                                                  char32_t const* end) -> SP<SyntaxHandle> {
            std::string const chosen = choose_loaded_syntax(*catalogue, syntax_path, mode, u32substring(begin, end));
            SP<SyntaxHandle> handle = chosen == syntax_path ? nullptr : get_loaded_syntax(chosen);
            // Later steps must see the final choice: symbol_settings_for is looked up by this path
            // after the load.
            if (handle) syntax_path = chosen;
            // A file that yields nothing is lexed as plain text, which costs
            // next to nothing.
            if (skips_indexing(handle ? *handle : *syntaxes->get_syntax(syntax_path))) {
                skipped = true;
                return syntaxes->default_syntax();
            }
            return handle;
        });
        // The code below reads skipped, syntax_path and the buffer's contents right after load
        // returns.
        source->set_load_synchronously(true);
        buffer->load(std::move(source));
        if (!skipped) {
            std::vector<symbol_region> symbols;
            buffer->indexed_symbols(symbol_settings_for(syntax_path), 255, &symbols);
            // names owns the text that the records only view, so it has to live until
            // write_symbol_records has run.
            names.reserve(symbols.size());
            for (symbol_region const& s : symbols) {
                row_column const at = buffer->row_col(s.region.begin());
                names.push_back(s.name);
                index_symbol_record r;
                r.row = static_cast<int32_t>(at.row);
                r.column = static_cast<int32_t>(at.column);
                r.syntax_hash = syntax_hash(s.syntax);
                r.flags = s.type == symbol_type::reference ? symbol_reference_flag : 0;
                r.kind = static_cast<uint8_t>(s.kind);
                r.letter = s.letter;
                records.push_back(r);
            }
            // The views are taken only now that names has stopped growing; a reallocation would
            // leave earlier ones dangling.
            for (size_t i = 0; i < records.size(); ++i) records[i].name = names[i];
            build_word_table(buffer->words_with_scopes(), &words);
        }
    }

    // Sections go out in a fixed order, and the position where section 1 ended is handed to
    // finish_reply once section 2 is written.
    begin_reply(reply);
    write_file_identity(reply, size, mtime);
    reply << static_cast<unsigned long>(stamp) << static_cast<unsigned int>(file_syntax_hash);
    write_symbol_records(reply, records);
    unsigned long const section1_end = end_reply_section1(reply);
    write_word_table(reply, words);
    finish_reply(reply, section1_end);
}
