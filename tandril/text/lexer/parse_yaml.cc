#include "tandril/text/lexer/parse_yaml.h"

#include <libfyaml.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/yaml_tab_guard.h"
#include "tandril/text/lexer/yaml_value_builder.h"

namespace {

struct parser_deleter {
    void operator()(fy_parser* parser) const { fy_parser_destroy(parser); }
};
struct diag_deleter {
    void operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
};

substring token_text(fy_token* token) {
    if (!token) return {};
    size_t length = 0;
    char const* text = fy_token_get_text(token, &length);
    return text ? substring(text, text + length) : substring();
}

source_location location_of(fy_mark const* mark) {
    return mark ? make_source_location(mark->line, mark->column) : source_location{};
}

yaml_scalar_style style_of(fy_token* token) {
    switch (fy_token_scalar_style(token)) {
    case FYSS_SINGLE_QUOTED: return yaml_scalar_style::single_quoted;
    case FYSS_DOUBLE_QUOTED: return yaml_scalar_style::double_quoted;
    case FYSS_LITERAL: return yaml_scalar_style::literal;
    case FYSS_FOLDED: return yaml_scalar_style::folded;
    default: return yaml_scalar_style::plain;
    }
}

// Walks one event stream into the builder.
class event_reader {
public:
    event_reader(substring text, yaml_value_builder* builder)
        : text(text), builder(builder), chunks(fy_token_iter_create(nullptr)) {}
    ~event_reader() { fy_token_iter_destroy(chunks); }
    event_reader(event_reader const&) = delete;
    event_reader& operator=(event_reader const&) = delete;

    bool read(fy_event* event) {
        bool ok = handle(event);
        if (fy_mark const* end = fy_event_end_mark(event)) last_end = *end;
        return ok;
    }
    // The end of the last event read.
    fy_mark stopped_at() const { return last_end; }

private:
    bool handle(fy_event* event) {
        switch (event->type) {
        case FYET_MAPPING_START: {
            fy_event_mapping_start_data const& map = event->mapping_start;
            fy_mark const* start = fy_event_start_mark(event);
            // A map the parser made of "k: v" inside a flow sequence starts
            // at the ":" rather than at a "{".
            bool implicit_pair = fy_token_get_type(map.mapping_start) == FYTT_FLOW_MAPPING_START && start &&
                                 start->input_pos < text.length() && text.begin[start->input_pos] != '{';
            return builder->begin_map(node_start(start, map.anchor, map.tag), token_text(map.anchor), implicit_pair);
        }
        case FYET_SEQUENCE_START: {
            fy_event_sequence_start_data const& sequence = event->sequence_start;
            return builder->begin_sequence(node_start(fy_event_start_mark(event), sequence.anchor, sequence.tag),
                                           token_text(sequence.anchor));
        }
        case FYET_MAPPING_END:
        case FYET_SEQUENCE_END: return builder->end_container();
        case FYET_SCALAR: {
            fy_event_scalar_data const& scalar = event->scalar;
            yaml_scalar_style style = style_of(scalar.value);
            // An empty scalar has no mark; it stands where the parser is.
            fy_mark const* mark = fy_event_start_mark(event);
            fy_mark content = mark ? *mark : last_end;
            if (style == yaml_scalar_style::single_quoted || style == yaml_scalar_style::double_quoted) {
                content = before(content);  // the opening quote
            } else if (style == yaml_scalar_style::literal || style == yaml_scalar_style::folded) {
                content = block_indicator(scalar, content);
            }
            return builder->scalar(scalar_text(scalar.value), style, node_start(&content, scalar.anchor, scalar.tag),
                                   token_text(scalar.anchor));
        }
        case FYET_ALIAS: {
            // The parser marks the name; the alias starts at its "*".
            fy_mark at = before(mark_or_zero(fy_event_start_mark(event)));
            return builder->alias(token_text(event->alias.anchor), location_of(&at));
        }
        default: return true;
        }
    }

    static fy_mark mark_or_zero(fy_mark const* mark) { return mark ? *mark : fy_mark{0, 0, 0}; }
    static fy_mark before(fy_mark mark) {
        if (mark.input_pos > 0 && mark.column > 0) return fy_mark{mark.input_pos - 1, mark.line, mark.column - 1};
        return mark;
    }

    // A node starts at its first property (tag or anchor) when it has one.
    static source_location node_start(fy_mark const* content, fy_token* anchor, fy_token* tag) {
        fy_mark start = mark_or_zero(content);
        if (anchor && fy_token_start_mark(anchor)) {
            fy_mark ampersand = before(*fy_token_start_mark(anchor));
            if (ampersand.input_pos < start.input_pos) start = ampersand;
        }
        if (tag && fy_token_start_mark(tag) && fy_token_start_mark(tag)->input_pos < start.input_pos) {
            start = *fy_token_start_mark(tag);
        }
        return location_of(&start);
    }

    // The parser places a block scalar where its content starts; the
    // scalar itself starts at its "|" or ">", after whatever came before
    // it (the key, "-", a tag or an anchor, the closing quote of a quoted
    // scalar, which the parser's end mark leaves out) and any blanks and
    // comments.
    fy_mark block_indicator(fy_event_scalar_data const& scalar, fy_mark fallback) const {
        fy_mark from = last_end;
        for (fy_token* token : {scalar.tag, scalar.anchor}) {
            fy_mark const* end = token ? fy_token_end_mark(token) : nullptr;
            if (end && end->input_pos > from.input_pos) from = *end;
        }
        long line = from.line;
        long column = from.column;
        for (size_t i = from.input_pos; i < text.length(); ++i) {
            char c = text.begin[i];
            if (c == '|' || c == '>') return fy_mark{i, static_cast<int>(line), static_cast<int>(column)};
            if (c == '#') {
                while (i + 1 < text.length() && text.begin[i + 1] != '\n' && text.begin[i + 1] != '\r') ++i;
                continue;
            }
            if (c == '\n' || (c == '\r' && (i + 1 == text.length() || text.begin[i + 1] != '\n'))) {
                ++line;
                column = 0;
            } else if (c == ' ' || c == '\t' || c == ':' || c == '-' || c == '?' || c == ',' || c == '\r' || c == '\'' ||
                       c == '"') {
                if (c != '\r') ++column;
            } else {
                break;
            }
        }
        return fallback;
    }

    // A scalar's text, gathered chunk by chunk (most of them views of the
    // input) into one reused buffer. The parser's own fy_token_get_text
    // would keep a copy per token, and leaks it for some malformed quoted
    // scalars.
    substring scalar_text(fy_token* token) {
        scratch.clear();
        fy_token_iter_start(token, chunks);
        int error = 0;
        for (fy_iter_chunk const* chunk = nullptr; (chunk = fy_token_iter_chunk_next(chunks, chunk, &error));) {
            scratch.append(chunk->str, chunk->len);
        }
        fy_token_iter_finish(chunks);
        return scratch;
    }

    substring const text;
    yaml_value_builder* const builder;
    fy_token_iter* const chunks;
    std::string scratch;
    fy_mark last_end{0, 0, 0};
};

// The few errors the parser reports without a place come through the
// diagnostic output as "[ERR]: text".
void keep_unplaced_error(fy_diag*, void* user, char const* text, size_t length) {
    std::string* kept = static_cast<std::string*>(user);
    if (!kept->empty()) return;
    substring message(text, text + length);
    if (message.begins_with("[ERR]: ")) message = message.substr(7);
    while (!message.empty() && (message.end[-1] == '\n' || message.end[-1] == ' ')) --message.end;
    *kept = message.str();
}

parse_error engine_error(fy_diag* diag, std::string const& unplaced, fy_mark stopped_at) {
    void* iterator = nullptr;
    if (fy_diag_error* first = fy_diag_errors_iterate(diag, &iterator)) {
        // The parser counts lines and columns from 1.
        return parse_error{make_source_location(first->line - 1L, first->column - 1L), {}, first->msg ? first->msg : ""};
    }
    return parse_error{make_source_location(stopped_at.line, stopped_at.column), {},
                       unplaced.empty() ? "invalid YAML" : unplaced};
}

// The start of the first byte sequence that is not UTF-8, or the end.
char const* end_of_utf8(substring text) {
    char const* p = text.begin;
    char const* sequence = p;
    unsigned state = utf8_accept;
    char32_t code_point = 0;
    while (p != text.end) {
        if (state == utf8_accept) {
            // Runs of ASCII, eight bytes at a time.
            uint64_t word;
            while (text.end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ul) == 0)) p += 8;
            if (p == text.end) break;
            sequence = p;
        }
        if (decode_utf8(&state, &code_point, static_cast<unsigned char>(*p++)) == utf8_reject) return sequence;
    }
    return state == utf8_accept ? text.end : sequence;
}

parse_error error_at(substring text, char const* at, char const* message) {
    substring before(text.begin, at);
    char const* line_start = before.rfind('\n');
    line_start = line_start ? line_start + 1 : text.begin;
    return parse_error{make_source_location(static_cast<long>(before.count('\n')),
                                            static_cast<long>(num_codepoints(substring(line_start, at)))),
                       {}, message};
}

}  // namespace

parse_result<value> parse_yaml(substring text) {
    if (!text.begins_with("%YAML")) return parse_error{{}, {}, "%YAML indicator is required"};
    // Syntax files are UTF-8; the parser can loop for ever on other bytes
    // in a directive.
    if (char const* bad = end_of_utf8(text); bad != text.end) return error_at(text, bad, "invalid UTF-8");
    if (char const* tab = find_tab_the_parser_cannot_refuse(text)) {
        return error_at(text, tab, "cannot use tab for indentation of block entry");
    }

    fy_diag_cfg diag_config;
    fy_diag_cfg_default(&diag_config);
    diag_config.fp = nullptr;
    std::string unplaced;
    diag_config.output_fn = keep_unplaced_error;
    diag_config.user = &unplaced;
    diag_config.colorize = false;
    std::unique_ptr<fy_diag, diag_deleter> diag(fy_diag_create(&diag_config));
    if (!diag) return parse_error{{}, {}, "out of memory"};
    fy_diag_set_collect_errors(diag.get(), true);

    fy_parse_cfg config{};
    // The builder caps nesting itself; the event parser keeps its levels
    // on the heap.
    config.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DISABLE_DEPTH_LIMIT);
    config.diag = diag.get();
    std::unique_ptr<fy_parser, parser_deleter> parser(fy_parser_create(&config));
    if (!parser || fy_parser_set_string(parser.get(), text.begin, text.length()) != 0) {
        return parse_error{{}, {}, "out of memory"};
    }

    yaml_value_builder builder;
    event_reader reader(text, &builder);
    while (fy_event* event = fy_parser_parse(parser.get())) {
        bool ok = reader.read(event);
        fy_parser_event_free(parser.get(), event);
        if (!ok) return builder.failure();
    }
    if (fy_parser_get_stream_error(parser.get())) return engine_error(diag.get(), unplaced, reader.stopped_at());
    return builder.take_root();
}
