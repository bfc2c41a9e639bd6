/*
 * Sizes a gauge child to the current progress fraction inside the frame's content margin. Values
 * arrive through set_progress, called directly or by the follower when a bound stream changes; it
 * stores the value and asks for layout, which turns it into the gauge's width. Size queries go to
 * the gauge and come back with the margins added.
 */
#include "ui/progress/progress_bar_control.h"

theme_class progress_bar_control_class;

namespace {

void declare_progress_bar_control() {
    ensure_theme_class(&themed_control_class);
    progress_bar_control_class.finalise();
}

theme_class_registration progress_bar_control_registration(&progress_bar_control_class, "progress_bar_control",
                                                           &themed_control_class, &declare_progress_bar_control);

}  // namespace

class progress_bar_control::progress_follower : public stream_listener {
public:
    progress_follower(progress_bar_control* bar, stream_source<float>* source) : bar(bar), source(source) {
        source->subscribe(this);
    }
    ~progress_follower() override {
        // A stream that let go first has already cleared the pointer through on_unsubscribed, so a
        // departed source is not touched here.
        if (source) source->unsubscribe(this);
    }
    void on_changed() override { bar->set_progress(source->current()); }
    void on_unsubscribed(stream_source_base*) override { source = nullptr; }

private:
    progress_bar_control* bar;
    stream_source<float>* source;
};

progress_bar_control::progress_bar_control() : gauge_(new themed_control) {
    gauge_->set_theme_class("progress_gauge_control");
    add_child(gauge_.get());
    set_needs_layout();
}

progress_bar_control::~progress_bar_control() = default;

void progress_bar_control::set_progress(float value) {
    // Both comparisons are false for NaN, so it falls through to 0; 1.7 gives 1 and -0.2 gives 0.
    float const clamped = value >= 1 ? 1.0f : value > 0 ? value : 0.0f;
    if (clamped == progress_) return;
    progress_ = clamped;
    set_needs_layout();
}

void progress_bar_control::bind_progress(stream_source<float>* source) {
    // The new follower subscribes before the old one is destroyed and unsubscribes. The source
    // must not be null, as both lines use it.
    follower = std::make_unique<progress_follower>(this, source);
    set_progress(source->current());
}

void progress_bar_control::layout() {
    rect const b = bounds();
    rect const m = content_margin();
    // The gauge grows from the inner left edge across the inner width.
    double const left = b.x0 + m.x0;
    double const inner_width = (b.x1 - m.x1) - left;
    // With bounds 0 to 200 and side margins of 10, the inner width is 180, so a progress of 0.25
    // puts the right edge at 10 + 45 = 55.
    gauge_->set_frame({left, b.y0 + m.y0, left + inner_width * progress_, b.y1 - m.y1});
    themed_control::layout();
}

size_constraints_answer progress_bar_control::size_constraints(double available_width, double available_height) {
    rect const m = content_margin();
    double const mh = m.x0 + m.x1;
    double const mv = m.y0 + m.y1;
    size_constraints_answer answer = gauge_->size_constraints(available_width - mh, available_height - mv);
    for (vec2* v : {&answer.minimum, &answer.maximum, &answer.preferred}) {
        v->x += mh;
        v->y += mv;
    }
    return answer;
}

void progress_bar_control::child_size_changed(control*) {
    if (parent()) parent()->child_size_changed(this);
    set_needs_layout();
}
