/*
 * Runs the assertions of one syntax test against a buffer that is tokenized with the syntax the
 * file names. The bytes are parsed for assertions, decoded, brought to line feeds and inserted
 * into a buffer, whose symbols are collected before the checks start. Each check reports into one
 * shared outcome. Input that can't be parsed, decoded or given its syntax ends the run early with
 * a single failure.
 */
#include "tandril/text/services/run_syntax_test.h"

#include <utility>
#include <vector>

#include "core/mutex.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/services/syntax_test_checks.h"
#include "tandril/text/services/syntax_test_file.h"
#include "tandril/text/syntax/syntax_loader.h"

namespace {

syntax_test_result single_failure(std::string message) { return {1, {std::move(message)}}; }

// Both "\r\n" and a lone "\r" become one line feed: "a\r\nb\rc" turns into "a\nb\nc".
std::u32string with_line_feeds(std::u32string const& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'\r') {
            out += text[i];
            continue;
        }
        out += U'\n';
        if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    }
    return out;
}

// False when the handle fell back to plain text; the built-in plain text
// asked for by name loads.
bool load_syntax(SyntaxLoader& syntaxes, SyntaxHandle& handle) {
    // The handle's lock is held over both the load and the fallback test, so the answer belongs to
    // this load.
    lock_guard hold(&handle.lock);
    handle.load();
    return !handle.is_fallback() || &handle == syntaxes.default_syntax().get();
}

void collect(std::vector<symbol_region> const& found, TextBuffer const& buffer, syntax_test_symbol_map* out) {
    for (symbol_region const& symbol : found) {
        std::string const text = convert_utf32_to_utf8(u32substring(buffer.substr(symbol.region)));
        out->emplace(symbol.region.begin(), syntax_test_symbol{symbol.name, text, false});
    }
}

syntax_test_symbols collect_symbols(TextBuffer& buffer, SymbolSettings& settings) {
    syntax_test_symbols symbols;
    collect(buffer.symbol_regions(settings), buffer, &symbols.symbol_list);
    std::vector<symbol_region> found;
    buffer.indexed_symbols(settings, 2, &found);
    collect(found, buffer, &symbols.references);
    found.clear();
    buffer.indexed_symbols(settings, 1, &found);
    collect(found, buffer, &symbols.definitions);
    return symbols;
}

}  // namespace

syntax_test_result run_syntax_test(std::string_view path, std::string_view bytes, MetaInfoStore& meta_info,
                                   SyntaxLoader& syntaxes, ColorSchemeStore* color_schemes,
                                   SymbolSettings& symbol_settings) {
    result<syntax_test_file, std::string> read = read_syntax_test_file(path, bytes);
    if (!read.ok()) return single_failure(read.error());
    syntax_test_file const& file = read.value();

    std::string_view content = bytes;
    // The byte order mark is dropped before decoding, or it would take up the first column of the
    // first line.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    std::u32string text = convert_utf8_to_utf32(substring(content.data(), content.data() + content.size()));
    // An empty result from non-empty input is the sign of failed decoding; an empty file passes.
    if (!content.empty() && text.empty())
        return single_failure(std::string(path) + "\nerror: file is not valid UTF-8\n");
    text = with_line_feeds(text);

    SP<SyntaxHandle> const syntax = syntaxes.get_syntax(substring(file.syntax_path));
    if (!load_syntax(syntaxes, *syntax))
        return single_failure(std::string(path) + "\nerror: failed to load syntax file \"" + file.syntax_path +
                              "\"\n");

    // Fresh settings without parents: the buffer's built-in defaults apply.
    auto make_buffer = [&](std::u32string const& contents) {
        SP<TextBuffer> buffer(
            new TextBuffer(SP<settings>(new settings), &syntaxes, color_schemes, &meta_info, nullptr));
        buffer->set_syntax(syntax);
        buffer->insert(0, u32substring(contents), true, false);
        return buffer;
    };
    SP<TextBuffer> const buffer = make_buffer(text);
    syntax_test_symbols symbols = collect_symbols(*buffer, symbol_settings);

    syntax_test_result outcome;
    // Holds the outcome by reference, so the checks add their failures to what is returned.
    syntax_test_run run{path, file, *buffer, outcome};
    bool symbol_asserted = false;
    for (syntax_test_assertion const& assertion : file.assertions) {
        ++outcome.assertion_count;
        if (assertion.symbol) {
            symbol_asserted = true;
            check_symbol_assertion(run, assertion, symbols);
        } else {
            check_scope_assertion(run, assertion);
        }
    }
    // Has to wait until every assertion has run. Without any symbol assertion, or with partial
    // symbols, unmentioned symbols aren't reported.
    if (symbol_asserted && !file.partial_symbols) report_unexpected_symbols(run, symbols);

    // The newline is added only now, so the assertions saw the text as it was; the reindentation
    // check gets a buffer of its own and leaves the first one alone.
    if (text.empty() || text.back() != U'\n') text += U'\n';
    if (file.reindent_unchanged || file.reindent_unindented) check_reindentation(run, make_buffer(text), text);
    return outcome;
}
