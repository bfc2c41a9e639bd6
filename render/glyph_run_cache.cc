/*
 * Shapes each code point or cluster once through the font entry and keeps the run until the cache
 * is destroyed, so callers borrow the returned pointers and must not free them. Measuring and
 * drawing both cut text into pieces, fetch a run for each piece and advance by its width. Drawing
 * also copies small runs into one batch on the stack, which goes to the render context when it is
 * full, when the colour changes or when the text ends. UTF-8 drawing decodes first and then
 * follows the UTF-32 path.
 */
#include "render/glyph_run_cache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "core/hash_bytes.h"
#include "core/unicode/grapheme_cluster.h"
#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/render_context.h"
#include "render/unprintable_characters.h"

namespace {

bool is_ascii_punctuation(char32_t cp) {
    return (cp >= 0x21 && cp <= 0x2F) || (cp >= 0x3A && cp <= 0x40) || (cp >= 0x5B && cp <= 0x60) ||
           (cp >= 0x7B && cp <= 0x7E);
}

bool is_ascii_alphanumeric(char32_t cp) {
    return (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

// Applied when measuring only; the drawing methods look up the code point as it stands.
char32_t measured_as(char32_t cp) {
    if (cp == U'\n') return U' ';
    return is_sara_am(cp) ? sara_am_to_aa(cp) : cp;
}

// Quarters the alpha and keeps the colour bits: alpha 0xff becomes 0x3f.
uint32_t dimmed(uint32_t colour) { return (colour & 0x00ffffffu) | ((colour >> 24) >> 2) << 24; }

// A glyph run of up to batch_capacity glyphs in a fixed block.
struct pending_batch {
    // glyph_run::glyphs() reads from just past the header, so the array must follow it directly,
    // with no member between.
    glyph_run header;
    positioned_glyph glyphs[glyph_run_cache::batch_capacity];
};

}  // namespace

std::size_t glyph_run_cache::code_point_hash::operator()(char32_t cp) const {
    uint64_t z = cp + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::size_t glyph_run_cache::bytes_hash::operator()(std::string const& text) const {
    return hash_bytes_64(text.data(), text.size());
}

std::size_t glyph_run_cache::bytes_hash::operator()(std::u32string const& text) const {
    return hash_bytes_64(text.data(), text.size() * sizeof(char32_t));
}

// Bytes E2 82 41 give U+FFFD and then 'A': 41 breaks the sequence begun at E2, so it is decoded
// again from a fresh state. A byte rejected at the start of a sequence is skipped instead, which
// keeps the loop moving.
std::u32string decode_utf8_replacing(char const* begin, char const* end) {
    std::u32string out;
    unsigned state = utf8_accept;
    char32_t cp = 0;
    char const* start = begin;
    for (char const* p = begin; p != end;) {
        unsigned const now = decode_utf8(&state, &cp, static_cast<unsigned char>(*p));
        if (now == utf8_accept) {
            out += cp;
            start = ++p;
        } else if (now == utf8_reject) {
            out += U'\uFFFD';
            state = utf8_accept;
            // A byte that broke a sequence may start the next one.
            p = p == start ? p + 1 : p;
            start = p;
        } else {
            ++p;
        }
    }
    // Input that ends in the middle of a sequence gives one U+FFFD for the whole unfinished tail.
    if (state != utf8_accept) out += U'\uFFFD';
    return out;
}

glyph_run_cache::glyph_run_cache(font_entry* font, uint32_t unprintable_flags)
    : entry(font),
      line_height(static_cast<int32_t>(std::ceil(font->line_height()))),
      monospace(font->is_monospace()),
      flags(unprintable_flags) {
    entry->acquire();
}

// ascii_runs is left out because its pointers are also in code_point_runs; freeing both would free
// those runs twice.
glyph_run_cache::~glyph_run_cache() {
    for (auto& [cp, run] : code_point_runs) std::free(run);
    for (auto& [text, run] : utf8_clusters) std::free(run);
    for (auto& [text, run] : u32_clusters) std::free(run);
    entry->release();
}

// An unprintable's whole replacement text is stored as one run under the original code point, so
// the run may hold several glyphs. The flags are set only at construction, so a cached run cannot
// disagree with them.
glyph_run const* glyph_run_cache::code_point_run(char32_t cp) {
    if (cp < 128 && ascii_runs[cp]) return ascii_runs[cp];
    auto const found = code_point_runs.find(cp);
    if (found != code_point_runs.end()) return found->second;
    glyph_run* run;
    if (is_unprintable(cp, flags)) {
        std::u32string const shown = unprintable_replacement(cp, flags);
        run = entry->shape_u32(shown.data(), shown.data() + shown.size());
    } else {
        run = entry->shape_u32(&cp, &cp + 1);
    }
    code_point_runs.emplace(cp, run);
    if (cp < 128) ascii_runs[cp] = run;
    return run;
}

float glyph_run_cache::code_point_width(char32_t cp) { return code_point_run(measured_as(cp))->width; }

// The key is the exact byte string. The same cluster asked for in UTF-32 is shaped and stored
// separately.
glyph_run const* glyph_run_cache::cluster_run_utf8(char const* begin, char const* end) {
    std::string key(begin, end);
    auto const found = utf8_clusters.find(key);
    if (found != utf8_clusters.end()) return found->second;
    glyph_run* run = entry->shape_text(begin, end);
    utf8_clusters.emplace(std::move(key), run);
    return run;
}

glyph_run const* glyph_run_cache::cluster_run_u32(char32_t const* begin, char32_t const* end) {
    std::u32string key(begin, end);
    auto const found = u32_clusters.find(key);
    if (found != u32_clusters.end()) return found->second;
    glyph_run* run = entry->shape_u32(begin, end);
    u32_clusters.emplace(std::move(key), run);
    return run;
}

float glyph_run_cache::width_u32(char32_t const* begin, char32_t const* end) {
    float total = 0;
    for (char32_t const* p = begin; p != end;) {
        // A following code point below U+0300 is taken to start a new piece, so ASCII text skips
        // the boundary search. A carriage return and line feed are thus measured as two code
        // points.
        if (p + 1 == end || p[1] < 0x300 || is_grapheme_boundary(p[0], p[1])) {
            total += code_point_width(*p++);
            continue;
        }
        char32_t const* const stop = next_grapheme_boundary(p, end);
        if (is_sara_am(*p)) {
            // The change is made in a copy, leaving the caller's text alone; the altered text is
            // also the cache key.
            std::u32string cluster(p, stop);
            cluster[0] = sara_am_to_aa(cluster[0]);
            total += cluster_run_u32(cluster.data(), cluster.data() + cluster.size())->width;
        } else {
            total += cluster_run_u32(p, stop)->width;
        }
        p = stop;
    }
    return total;
}

float glyph_run_cache::width_utf8(char const* begin, char const* end) {
    float total = 0;
    for (char const* p = begin; p != end;) {
        char const* stop = next_grapheme_boundary(p, end);
        if (stop == p) {
            // Bytes that do not decode: measured as replacement characters.
            char const* q = p + 1;
            while (q != end && next_grapheme_boundary(q, end) == q) ++q;
            for (char32_t cp : decode_utf8_replacing(p, q)) total += code_point_width(cp);
            p = q;
            continue;
        }
        unsigned long const length = static_cast<unsigned long>(stop - p);
        // One code point (one byte of ASCII, or one longer sequence) goes
        // through its cached run, so that unprintables measure as drawn.
        if (length == 1 || num_codepoints(substring(p, stop)) == 1) {
            total += code_point_width(decode_utf8_replacing(p, stop)[0]);
        } else if (sara_am_prefix_length(substring(p, stop))) {
            std::string const cluster = replace_leading_sara_am(substring(p, stop));
            total += cluster_run_utf8(cluster.data(), cluster.data() + cluster.size())->width;
        } else {
            total += cluster_run_utf8(p, stop)->width;
        }
        p = stop;
    }
    return total;
}

rect glyph_run_cache::code_point_box(char32_t cp) {
    glyph_run const* run = code_point_run(cp);
    return run->count == 1 ? entry->glyph_bounds(*run) : rect{};
}

// The colour is passed on unchanged even for an unprintable; dimming happens only in draw_u32.
float glyph_run_cache::draw_code_point(px_render_context& context, uint32_t colour, char32_t cp, double x,
                                       double y) {
    glyph_run const* run = code_point_run(cp);
    context.draw_glyphs(entry, colour, run, 0, x, y);
    return run->width;
}

void glyph_run_cache::draw_utf8(px_render_context& context, uint32_t colour, char const* begin, char const* end,
                                bool show_white_space, uint32_t white_space_colour, bool faded, double x, double y,
                                float fade_start, float fade_end) {
    std::u32string const text = decode_utf8_replacing(begin, end);
    draw_u32(context, colour, text.data(), text.data() + text.size(), show_white_space, white_space_colour, faded, x,
             y, fade_start, fade_end);
}

void glyph_run_cache::draw_u32(px_render_context& context, uint32_t colour, char32_t const* begin,
                               char32_t const* end, bool show_white_space, uint32_t white_space_colour, bool faded,
                               double x, double y, float fade_start, float fade_end) {
    // Only a line feed on its own is skipped; one inside longer text reaches the last branch below
    // and is drawn dimmed.
    if (end - begin == 1 && *begin == U'\n') return;
    pending_batch batch;
    batch.header = {0, static_cast<float>(line_height), 0};
    uint32_t batch_colour = colour;
    // pen is where the current batch starts, and batch.header.width is the advance gathered since,
    // so the next piece belongs at their sum.
    double pen = x;
    auto draw = [&](glyph_run const* run, uint32_t c) {
        if (faded)
            context.draw_glyphs_faded(entry, c, run, 0, pen, y, fade_start, fade_end);
        else
            context.draw_glyphs(entry, c, run, 0, pen, y);
    };
    auto flush = [&] {
        if (batch.header.count) draw(&batch.header, batch_colour);
        // Moves on even when no glyph was drawn, since the batch may hold nothing but the advance
        // of spaces.
        pen += batch.header.width;
        batch.header.width = 0;
        batch.header.count = 0;
    };
    auto add = [&](glyph_run const* piece, uint32_t c, float advance) {
        // With 30 glyphs held, a piece of 2 still fits, while a piece of 3 sends the batch first.
        // An empty batch may take any colour, as it has nothing to draw in the old one.
        if (batch.header.count && (batch.header.count + piece->count > batch_capacity || c != batch_colour)) flush();
        if (piece->count >= batch_capacity) {
            // Drawn alone, after whatever advance the batch holds.
            flush();
            draw(piece, c);
            pen += advance;
            return;
        }
        for (uint32_t i = 0; i < piece->count; ++i) {
            // Works on a copy because the cached run is shared. x becomes relative to the batch: a
            // glyph at 0.5 after 24 pixels of advance goes to 24.5. Cluster indices counted within
            // separate pieces mean nothing once merged, so they are cleared.
            positioned_glyph g = piece->glyphs()[i];
            g.x += batch.header.width;
            g.cluster = 0;
            batch.glyphs[batch.header.count++] = g;
        }
        batch.header.width += advance;
        batch_colour = c;
    };

    for (char32_t const* p = begin; p != end;) {
        char32_t const cp = *p;
        if (p + 1 != end && p[1] >= 0x300 && !is_grapheme_boundary(cp, p[1])) {
            char32_t const* stop = next_grapheme_boundary(p, end);
            // A sara am that begins the next cluster is pulled into this one, so that both are
            // shaped together.
            if (stop != end && is_sara_am(*stop)) ++stop;
            glyph_run const* run = cluster_run_u32(p, stop);
            add(run, colour, run->width);
            p = stop;
        } else if (is_ascii_alphanumeric(cp)) {
            // Letters and digits are shaped one at a time, so no kerning or ligature forms between
            // them.
            glyph_run const* run = code_point_run(cp);
            add(run, colour, run->width);
            ++p;
        } else if (is_ascii_punctuation(cp)) {
            char32_t const* stop = p + 1;
            // In a monospace font a sequence such as "!=" is shaped as one run, which lets the
            // font join its signs; other fonts get one sign at a time.
            if (monospace)
                while (stop != end && is_ascii_punctuation(*stop)) ++stop;
            glyph_run const* run = stop - p > 1 ? cluster_run_u32(p, stop) : code_point_run(cp);
            add(run, colour, run->width);
            p = stop;
        } else if (cp == U' ') {
            // The dot takes the space's advance rather than its own width, so showing white space
            // does not shift the text. A hidden space only widens the batch and never splits it.
            float const advance = code_point_run(U' ')->width;
            glyph_run const* dot = show_white_space ? code_point_run(U'\u00B7') : nullptr;
            if (dot && dot->count)
                add(dot, white_space_colour, advance);
            else
                batch.header.width += advance;
            ++p;
        } else {
            glyph_run const* run = code_point_run(cp);
            // Control characters and DEL are dimmed whatever the flags say.
            bool const dim = cp < 0x20 || cp == 0x7F || is_unprintable(cp, flags);
            add(run, dim ? dimmed(colour) : colour, run->width);
            ++p;
        }
    }
    // Advance left after the last glyph is dropped, as nothing follows it.
    if (batch.header.count) draw(&batch.header, batch_colour);
}

// Built on the first request for an entry and kept until the program ends, so the returned
// reference stays valid as other fonts are added.
glyph_run_cache& shared_glyph_run_cache(font_entry* font) {
    static std::map<font_entry*, std::unique_ptr<glyph_run_cache>> shared;
    std::unique_ptr<glyph_run_cache>& cache = shared[font];
    if (!cache) cache = std::make_unique<glyph_run_cache>(font, 0);
    return *cache;
}
