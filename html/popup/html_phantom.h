#pragma once
// An HTML block the text layout places between the lines of a view: each
// request for its control makes a fresh HTML control from the stored text
// and style; measurements are kept for four widths, replaced in turn.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "html/control/html_control.h"
#include "tandril/text/token/storage/phantom_object.h"

class html_phantom : public PhantomObject {
public:
    html_phantom(std::string html, uint32_t content_flags, std::function<html_stylesheet()> style_provider,
                 std::function<void(substring)> on_navigate);

    // The size at the available width; start_x plays no part.
    std::pair<double, double> measure(TokenRun const* run, double available_width, double start_x) override;
    bool size_changed() override { return false; }
    SP<control> create_control() override;
    bool refresh_style() override;

    // Logical pixels around the document.
    void set_insets(rect insets) { insets_ = insets; }

    // Controls made so far, measuring ones included.
    int controls_made = 0;

private:
    struct size_entry {
        double width = 0, measured_width = 0, measured_height = 0;
    };

    std::function<void(substring)> on_navigate;
    std::string html;
    uint32_t content_flags;
    std::function<html_stylesheet()> style_provider;
    html_stylesheet style;
    rect insets_;
    size_entry size_cache[4];
    uint32_t next_cache_slot = 0;
};
