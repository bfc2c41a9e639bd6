/*
 * Turns drawing calls into text: each drawing, transform, clip, state and batch call goes through
 * add, which appends one line to the public log. Beside the log it keeps a running offset and a
 * stack of saved offsets, so that translation() answers as code under test expects after
 * translate, save and restore. The other queries return fixed values, except is_gpu, which returns
 * the flag chosen by the test, and they leave no line in the log.
 */
#pragma once
// A render context that draws nothing and writes every call into a log,
// one line each ("save 1", "translate 10 20", "fill 3 0 0 5 5"), so tests
// can compare the order of drawing with what they expect.

#include <sstream>
#include <string>
#include <vector>

#include "render/render_context.h"

class recording_render_context : public px_render_context {
public:
    explicit recording_render_context(bool gpu = false) : gpu(gpu) {}

    void fill_rect(rect_style const& style, rect r) override { add("fill", style.colour, r.x0, r.y0, r.x1, r.y1); }
    void draw_bordered_rect(uint32_t fill, border_style&, rect r, float, float, float, float) override {
        // The border style and the four trailing floats are left out, so two calls differing only
        // in those log the same line.
        add("bordered", fill, r.x0, r.y0, r.x1, r.y1);
    }
    void draw_checkerboard(uint32_t, uint32_t, rect r, float) override { add("checkerboard", r.x0, r.y0, r.x1, r.y1); }
    void draw_glyphs(font_entry*, uint32_t colour, glyph_run const*, uint32_t, double x, double y) override {
        // The faded and clipped variants log this same word and fields, so a log cannot tell the
        // three apart, nor show which glyphs were drawn.
        add("glyphs", colour, x, y);
    }
    void draw_glyphs_faded(font_entry*, uint32_t colour, glyph_run const*, uint32_t, double x, double y, float,
                           float) override {
        add("glyphs", colour, x, y);
    }
    void draw_glyphs_clipped(font_entry*, uint32_t colour, glyph_run const*, uint32_t, double x, double y, float,
                             float) override {
        add("glyphs", colour, x, y);
    }
    void draw_line(line_style const& style, double x0, double y0, double x1, double y1) override {
        add("line", style.colour, x0, y0, x1, y1);
    }
    void draw_bezier_line(line_style const& style, double x0, double y0, double, double, double, double, double x1,
                          double y1) override {
        // Just the first and last points are logged; the four values between them are dropped.
        add("bezier", style.colour, x0, y0, x1, y1);
    }
    void fill_polygon(vec2 const*, unsigned count, uint32_t fill, uint32_t, uint32_t, float, float) override {
        add("polygon", fill, count);
    }
    void fill_gradient(uint32_t one, uint32_t two, rect r, double, double, double, double) override {
        add("gradient", one, two, r.x0, r.y0, r.x1, r.y1);
    }
    void translate(double dx, double dy) override {
        offset.x += dx;
        offset.y += dy;
        add("translate", dx, dy);
    }
    // Logged only: neither the offset nor scale_factors() changes, so later translations add up
    // unscaled.
    void scale(double fx, double fy) override { add("scale", fx, fy); }
    void clip_rect(rect r) override { add("clip", r.x0, r.y0, r.x1, r.y1); }
    void save(bool keep_batches) override {
        saved.push_back(offset);
        add("save", keep_batches ? 1 : 0);
    }
    void restore() override {
        // An unmatched restore keeps the offset but is still logged. Otherwise, translate 10 20,
        // save, translate 5 0, restore brings translation() back to 10 20.
        if (!saved.empty()) {
            offset = saved.back();
            saved.pop_back();
        }
        add("restore");
    }
    bool get_pixel_buffer(pixel_buffer*) override { return false; }
    vec2 translation() override { return offset; }
    vec2 scale_factors() override { return {1, 1}; }
    // Stays the default value even after clip_rect, which only writes to the log.
    int_rect clip() override { return {}; }
    double device_scale() override { return 1; }
    bool is_gpu() override { return gpu; }
    void begin_glyph_batch() override { add("begin_glyph_batch"); }
    void end_glyph_batch() override { add("end_glyph_batch"); }
    void begin_rect_batch() override { add("begin_rect_batch"); }
    void end_rect_batch() override { add("end_rect_batch"); }
    void begin_line_batch() override { add("begin_line_batch"); }
    void end_line_batch() override { add("end_line_batch"); }

    // Lines of the log that begin with the word, in order.
    std::vector<std::string> lines_starting(std::string const& word) const {
        std::vector<std::string> found;
        for (std::string const& line : log) {
            // The word must end at a space or the line's end: "translate 10" finds "translate 10
            // 20" but not "translate 100 20". The comparison fails first on a line shorter than
            // the word, so the index stays in range.
            if (line.compare(0, word.size(), word) == 0 && (line.size() == word.size() || line[word.size()] == ' ')) {
                found.push_back(line);
            }
        }
        return found;
    }
    // Saves without a matching restore so far.
    std::size_t depth() const { return saved.size(); }

    bool gpu;
    std::vector<std::string> log;

private:
    template <class... Args>
    void add(char const* what, Args... args) {
        std::ostringstream line;
        // Default stream formatting applies: uint32_t colours come out in decimal, and doubles
        // with six significant digits, so translate(1234567, 0) logs "translate 1.23457e+06 0".
        line << what;
        ((line << ' ' << args), ...);
        log.push_back(line.str());
    }

    vec2 offset;
    std::vector<vec2> saved;
};
