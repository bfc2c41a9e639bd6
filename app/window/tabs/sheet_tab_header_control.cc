/*
 * Arranges a pane's tab row, buttons, shadows and connector, and keeps a list of columns that ties
 * each visible sheet of one group to its horizontal span in the pane. Sheet list notifications,
 * style changes and hover syncs lead to update_columns, which rebuilds the list and calls
 * place_connector only if something differs. Layout and scrolling call place_connector directly,
 * because they can move tabs while the columns stay put. Drawing, overhang attributes and hover
 * over the connector band read the same list. The tab row is kept when tab scrolling is switched
 * and only changes its parent.
 */
#include "app/window/tabs/sheet_tab_header_control.h"

#include <algorithm>
#include <cmath>

#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/pane_tabset_control.h"
#include "app/window/tabs/pane_tabset_handler.h"
#include "app/window/tabs/tab_connector.h"
#include "app/window/tabs/tabset_scroll_button_control.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "platform/px_init.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/button/button_control.h"
#include "ui/control/control_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/theme/interned_names.h"
#include "ui/scroll/scroll_area_control.h"

theme_class sheet_tab_header_control_class;

namespace {

void declare_sheet_tab_header_control() {
    ensure_theme_class(&themed_container_control_class);
    using strip = sheet_tab_header_control;
    theme_class* const c = &sheet_tab_header_control_class;
    // These lengths are logical. The strip converts connector_height and spacing itself and passes
    // the tab measures on to the row.
    add_property_impl("tab_width", &strip::tab_width, &strip::set_tab_width, 180.0, c);
    add_property_impl("tab_min_width", &strip::tab_min_width, &strip::set_tab_min_width, 48.0, c);
    add_property_impl("tab_height", &strip::tab_height, &strip::set_tab_height, 35.0, c);
    add_property_impl("connector_height", &strip::connector_height, &strip::set_connector_height, 0.0, c);
    add_property_impl("tab_overlap", &strip::tab_overlap, &strip::set_tab_overlap, 17.0, c);
    add_property_impl("mouse_wheel_switch", &strip::mouse_wheel_switch, &strip::set_mouse_wheel_switch, false, c);
    add_property_impl("spacing", &strip::spacing, &strip::set_spacing, 0.0, c);
    c->finalise();
}

theme_class_registration sheet_tab_header_control_registration(&sheet_tab_header_control_class,
                                                               "sheet_tab_header_control",
                                                               &themed_container_control_class,
                                                               &declare_sheet_tab_header_control);

// Both values are logical and get multiplied by ui_scale(): at a scale of 2, one click scrolls by
// 300 device pixels.
constexpr double scroll_step = 150;
constexpr double held_scroll_speed = 400;

constexpr double hover_delay_seconds = 0.1;

// The right and bottom edges count as outside, so a point on the border between two adjoining
// rects belongs to just one of them.
bool point_in(rect r, vec2 p) { return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1; }

// Hovers a sheet's content control once the pointer has rested on its
// column of the connector band for a moment.
class hover_delay : public control_animation {
public:
    // The wait counts from construction. The content pointer is the control this animation is
    // added to, while the strip is held weakly because it may be gone when the wait ends.
    hover_delay(control* content, sheet_tab_header_control* strip, int row)
        : content_(content), strip_(strip), row_(row), start_(ui_now_seconds()) {}
    uint16_t kind() const override { return name_hover_animation; }
    // Returns true while still waiting. Started at 5.00, a step at 5.06 changes nothing, and one
    // at 5.12 sets the hover and finishes.
    bool step(double seconds) override {
        if (seconds - start_ < hover_delay_seconds) return true;
        content_->add_attributes(attr_hover, false);
        // No pointer event accompanies the end of the wait, so the tab has to be told here to pick
        // up the new hover.
        if (SP<control> strip = strip_.resolve()) static_cast<sheet_tab_header_control*>(strip.get())->sync_tab_hover(unsigned(row_));
        return false;
    }
    bool redraws_control() const override { return false; }

private:
    control* content_;
    weak_ref<control> strip_;
    int row_;
    double start_;
};

SP<themed_control> shadow(uint64_t side) {
    SP<themed_control> s(new themed_control);
    s->set_theme_class("tabset_control_shadow");
    s->add_attributes(side, false);
    // The conversion gives -2147483648, the smallest int, so no sibling can have a lower z order.
    s->set_z_order(int(0x80000000u));
    return s;
}

SP<button_control> button(char const* theme_class, char const* tool_tip) {
    SP<button_control> b(new button_control);
    b->set_theme_class(theme_class);
    b->set_tool_tip(tool_tip);
    return b;
}

// The huge available size keeps the answer from being limited by the space at hand.
vec2 preferred(control* c) { return c->size_constraints(1e9, 1e9).preferred; }

}  // namespace

sheet_tab_header_control::sheet_tab_header_control(SP<sheet_list> list, int32_t group, control* pane_layout,
                                                   resource_loader* resources, SP<settings> pane_settings,
                                                   packed_color background, window_factory* factory)
    : list_(std::move(list)), settings_(std::move(pane_settings)), group_(group) {
    set_theme_class("tabset_control");
    // The handler has to exist before the row is given it below, and its callback points back at
    // this strip, which owns it.
    handler_ = std::make_unique<pane_tabset_handler>(list_.get(), group, pane_layout, resources,
                                                     [this](unsigned int tab) { sync_tab_hover(tab); });
    // The row receives the strip while it is still being constructed and may call tab_made before
    // tab_row_ is assigned.
    tab_row_ = new pane_tabset_control(factory, SP<tabset_data_source>(list_->group_data_source_of(group)),
                                       background, this);
    tab_row_->set_handler(handler_.get());
    read_tab_scrolling();
    // With scrolling on, read_tab_scrolling has already put the row into a scroll area. With
    // scrolling off it only noted the setting, so the row is added here.
    if (!tab_scrolling_) add_child(tab_row_.get());
    if (settings_) settings_->add_on_change(this, [this] { read_tab_scrolling(); });
    list_->add_handler(this);

    left_shadow_ = shadow(attr_left);
    right_shadow_ = shadow(attr_right);
    connector_ = new tab_connector;
    new_tab_ = button("new_tab_button", "New File");
    new_tab_->set_command_name("new_file");
    new_tab_->set_action([this] { handler_->new_file(); });
    add_child(left_shadow_.get());
    add_child(right_shadow_.get());
    add_child(connector_.get());
    add_child(new_tab_.get());
}

// The row is reference counted and can outlive the strip, so it must let go of the handler, which
// dies with the strip, and of its pointer to the strip. The registrations made under this strip's
// address are withdrawn as well.
sheet_tab_header_control::~sheet_tab_header_control() {
    list_->remove_handler(this);
    tab_row_->set_handler(nullptr);
    tab_row_->forget_strip();
    if (settings_) settings_->clear_on_change(this);
    if (scroll_area_) scroll_area_->remove_subscriber(this);
}

sheet_list::group* sheet_tab_header_control::group() const { return list_->group_at(group_); }

void sheet_tab_header_control::read_tab_scrolling() {
    value const* v = settings_ ? settings_->get("enable_tab_scrolling") : nullptr;
    // Only a boolean false turns scrolling off. Missing settings, a missing entry or a value of
    // another kind, such as the string "false", leave it on.
    bool const on = !v || v->kind() != vkBOOL || v->as_bool();
    // This holds for the constructor's first read with scrolling off: nothing is built and the row
    // has no parent yet, so there is nothing to take apart.
    if (!scroll_area_ && !on && tab_row_->parent() != this) {
        tab_scrolling_ = false;
        return;
    }
    set_tab_scrolling(on);
}

void sheet_tab_header_control::set_tab_scrolling(bool on) {
    // Whether the scroll area exists decides if there is work to do, not the flag, which starts
    // out true before anything has been built.
    bool const built = scroll_area_ != nullptr;
    tab_scrolling_ = on;
    if (on == built) return;
    if (on) {
        // The row must leave the strip before the scroll area takes it as its content.
        if (tab_row_->parent() == this) remove_child(tab_row_.get());
        scroll_area_ = new scroll_area_control(tab_row_.get(), tab_row_.get());
        scroll_area_->add_subscriber(this);
        scroll_left_ = new tabset_scroll_button_control;
        scroll_right_ = new tabset_scroll_button_control;
        // The two buttons differ only in theme class and sign: -1 scrolls left, 1 scrolls right.
        for (auto const& side : {std::pair{scroll_left_.get(), -1.0}, std::pair{scroll_right_.get(), 1.0}}) {
            tabset_scroll_button_control* b = side.first;
            double const sign = side.second;
            b->set_theme_class(sign < 0 ? "scroll_tabs_left_button" : "scroll_tabs_right_button");
            b->set_tool_tip("Scroll Tabs");
            b->set_action([this, sign] { scroll_tabs(sign * scroll_step * ui_scale()); });
            b->set_repeat_action([this, sign](double elapsed) {
                scroll_tabs(sign * held_scroll_speed * ui_scale() * elapsed);
            });
            b->set_double_click_action([this, sign] {
                double const visible = scroll_area_ ? scroll_area_->frame().x1 - scroll_area_->frame().x0 : 0;
                scroll_tabs(sign * std::max(visible, scroll_step) * ui_scale());
            });
        }
        drop_down_ = button("show_tabs_dropdown_button", "All Files");
        drop_down_->set_action([this] { show_all_files(); });
        for (control* c : {static_cast<control*>(scroll_area_.get()), static_cast<control*>(scroll_left_.get()),
                           static_cast<control*>(scroll_right_.get()), static_cast<control*>(drop_down_.get())}) {
            add_child(c);
        }
    } else {
        // The subscription ends before the scroll area is let go, so no scroll notice reaches the
        // strip while the row changes parents.
        scroll_area_->remove_subscriber(this);
        for (control* c : {static_cast<control*>(scroll_area_.get()), static_cast<control*>(scroll_left_.get()),
                           static_cast<control*>(scroll_right_.get()), static_cast<control*>(drop_down_.get())}) {
            remove_child(c);
        }
        // The row is asked for its own parent because the scroll area may hold it in an inner
        // control. It has to be detached before the strip can add it again.
        if (tab_row_->parent()) tab_row_->parent()->remove_child(tab_row_.get());
        scroll_area_ = nullptr;
        scroll_left_ = scroll_right_ = nullptr;
        drop_down_ = nullptr;
        add_child(tab_row_.get());
    }
    set_needs_layout();
}

// Layout and measuring go through this so that they need not know which of the two controls fills
// the middle of the strip.
control* sheet_tab_header_control::tab_area() const {
    return scroll_area_ ? static_cast<control*>(scroll_area_.get()) : tab_row_.get();
}

void sheet_tab_header_control::scroll_tabs(double dx) { tab_row_->scroll_tabs_by(dx); }

// --- size and layout

size_constraints_answer sheet_tab_header_control::size_constraints(double available_width, double available_height) {
    rect const m = content_margin();
    // The new file button is present in both modes; the other three count only while a scroll area
    // exists.
    double buttons_width = preferred(new_tab_.get()).x;
    double tallest = preferred(new_tab_.get()).y;
    if (scroll_area_) {
        for (control* b : {static_cast<control*>(scroll_left_.get()), static_cast<control*>(scroll_right_.get()),
                           static_cast<control*>(drop_down_.get())}) {
            buttons_width += preferred(b).x;
            tallest = std::max(tallest, preferred(b).y);
        }
    }
    double const sides = m.x0 + m.x1 + 2 * spacing_ + buttons_width;
    // With no margins, a spacing of 4 and a lone button 30 wide, 300 available leaves 262 for the
    // tabs. A strip narrower than its buttons offers 0 instead of a negative width.
    size_constraints_answer const area =
        tab_area()->size_constraints(std::max(0.0, available_width - sides), available_height - m.y0 - m.y1);
    double const extra = buttons_width + m.x0 + m.x1;
    // The taller of the row with its margins and the tallest button sets the height, with the
    // connector below it. A row of 35, a button of 28 and a connector of 4 give 39, returned as
    // minimum, maximum and preferred alike, so the height is fixed.
    double const height = std::max(area.preferred.y + m.y0 + m.y1, tallest) + connector_height_;
    return {{area.minimum.x + extra, height}, {area.maximum.x + extra, height}, {area.preferred.x + extra, height}};
}

void sheet_tab_header_control::layout() {
    rect const f = frame();
    double const width = f.x1 - f.x0, height = f.y1 - f.y0;
    rect const m = content_margin();
    double const row_bottom = height - m.y1 - connector_height_;
    // Centres a control between the top margin and the row's bottom and returns its width, so the
    // caller can advance. With no top margin and a row bottom of 35, a button 25 high starts at 5.
    // One that is too tall starts at the margin.
    auto centre = [&](control* b, double left) {
        vec2 const size = preferred(b);
        double const top = m.y0 + std::max(0.0, (row_bottom - m.y0 - size.y) / 2);
        b->set_frame({left, top, left + size.x, top + size.y});
        return size.x;
    };
    double left = m.x0, right = width - m.x1;
    if (scroll_area_) {
        left += centre(scroll_left_.get(), left);
        left += centre(scroll_right_.get(), left);
        // The right side is filled from the edge inward, so the list button ends up outermost and
        // the new file button next to the tabs.
        right -= preferred(drop_down_.get()).x;
        centre(drop_down_.get(), right);
        right -= preferred(new_tab_.get()).x;
        centre(new_tab_.get(), right);
    } else {
        right -= preferred(new_tab_.get()).x;
        centre(new_tab_.get(), right);
    }
    // The right edge is never less than the left, so in a strip too narrow for its buttons the tab
    // area shrinks to zero width.
    double const area_left = left + spacing_, area_right = std::max(area_left, right - spacing_);
    tab_area()->set_frame({area_left, m.y0, area_right, row_bottom});
    connector_->set_frame({0, height - connector_height_, width, height});
    // Only the shadows' preferred heights are used. Their widths are whatever lies between the
    // strip's edges and the tab area.
    double const shadow_left = preferred(left_shadow_.get()).y, shadow_right = preferred(right_shadow_.get()).y;
    left_shadow_->set_frame({0, height - shadow_left, area_left, height});
    right_shadow_->set_frame({area_right, height - shadow_right, width, height});
    // This has to come last, since it reads the strip's width and the tab positions that follow
    // from the frames set above.
    place_connector();
}

void sheet_tab_header_control::draw(px_render_context* context, rect dirty) {
    themed_container_control::draw(context, dirty);
    if (connector_height_ == 0) return;
    double const bottom = frame().y1 - frame().y0;
    for (column const& c : columns_) {
        // Each band is cut to the dirty rect, and an empty remainder is skipped. In a strip 38
        // high with a connector of 3, a column from 0 to 400 and a dirty span from 100 to 200 fill
        // 100 to 200 between 35 and 38.
        rect band{std::max(c.left, dirty.x0), std::max(bottom - connector_height_, dirty.y0),
                  std::min(c.right, dirty.x1), std::min(bottom, dirty.y1)};
        if (band.x1 > band.x0 && band.y1 > band.y0) context->fill_rect(rect_style(c.color.rgba), band);
    }
}

void sheet_tab_header_control::set_tint_color(packed_color c) {
    themed_container_control::set_tint_color(c);
    for (themed_control* t : {left_shadow_.get(), right_shadow_.get(), static_cast<themed_control*>(connector_.get())}) {
        // The parts are null until the constructor has made them, so a tint that arrives earlier
        // reaches only the strip itself.
        if (t) t->set_tint_color(c);
    }
}

void sheet_tab_header_control::on_style_changed() {
    themed_container_control::on_style_changed();
    weak_ref<control> const self(this);
    // The update is queued instead of run inside the style change. The weak reference turns it
    // into a no-op if the strip is gone by then.
    px_run_on_main_thread(
        [self] {
            if (SP<control> strip = self.resolve()) static_cast<sheet_tab_header_control*>(strip.get())->update_columns();
        },
        0);
}

// --- columns and the connector

void sheet_tab_header_control::on_selection_changed(int32_t g) {
    if (g == group_) update_columns();
}

void sheet_tab_header_control::on_sheet_activated(sheet*, int32_t g) {
    if (g == group_) update_columns();
}

void sheet_tab_header_control::on_active_group_changed(int32_t g, int32_t previous) {
    // The group that loses the active place is refreshed as well as the one that gains it.
    if (g == group_ || previous == group_) update_columns();
}

void sheet_tab_header_control::update_columns() {
    sheet_list::group* g = group();
    if (!g) return;
    std::vector<std::pair<int32_t, sheet*>> visible;
    // A transient sheet is shown alone, so it replaces the selection and gets the only column,
    // with tab -1.
    if (sheet* t = g->transient_sheet()) {
        visible.push_back({-1, t});
    } else {
        for (uint32_t i : g->selection().indices()) visible.push_back({int32_t(i), g->tab(i)});
    }
    std::vector<column> next;
    int64_t connector = -1;
    rect const here = rect_in_window();
    for (auto [tab, s] : visible) {
        control* c = s->container_control();
        if (!c) continue;
        rect const r = c->rect_in_window();
        // The connector is remembered by its position among the columns, not by tab index, because
        // sheets without a container are skipped. If tabs 1, 3 and 5 are selected, 1 has no
        // container and 5 is current, the columns are 3 and 5 and the connector is 1.
        if (tab >= 0 && tab == g->current_index()) connector = int64_t(next.size());
        // Columns are stored relative to the strip: a container from 300 to 700 in a window whose
        // strip starts at 100 becomes 200 to 600.
        next.push_back({tab, s->tint_color(), r.x0 - here.x0, r.x1 - here.x0});
    }
    // Hover syncs come through here too, so an unchanged result stops before the tabs are touched
    // or a repaint is asked for.
    if (next == columns_ && connector == connector_column_) return;
    columns_ = std::move(next);
    connector_column_ = connector;
    place_connector();
}

uint64_t sheet_tab_header_control::overhangs(column const& c) const {
    // A lone column or the transient sheet has no neighbour to reach over, so it gets no overhang.
    if (c.tab < 0 || columns_.size() < 2) return 0;
    bool shown = false;
    rect const tab = tab_row_->tab_rect(c.tab, &shown);
    if (!shown) return 0;
    // Tab rects are relative to the row, and this offset brings them into the strip's coordinates,
    // including any scrolling.
    double const d = tab_row_->rect_in_window().x0 - rect_in_window().x0;
    uint64_t bits = 0;
    // A tab overhangs on a side where it reaches past its own column. With a column from 200 to
    // 400 and a tab from 30 to 230, only the left bit is set.
    if (c.right < d + tab.x1) bits |= attr_right_overhang;
    if (c.left > d + tab.x0) bits |= attr_left_overhang;
    return bits;
}

void sheet_tab_header_control::set_tab_overhangs(int row) {
    control* t = tab_row_->tab(row);
    if (!t) return;
    // The bits stay 0 for a tab without a column, which clears the overhangs it had while it was
    // selected.
    uint64_t bits = 0;
    for (column const& c : columns_) {
        if (c.tab == row) bits = overhangs(c);
    }
    t->set_attribute(attr_left_overhang, bits & attr_left_overhang, false);
    t->set_attribute(attr_right_overhang, bits & attr_right_overhang, false);
}

void sheet_tab_header_control::tab_made(int row) {
    // The row makes its first tabs before the strip holds it.
    if (tab_row_) set_tab_overhangs(row);
}

void sheet_tab_header_control::place_connector() {
    if (!connector_) return;
    double const width = frame().x1 - frame().x0;
    double left = 0, right = width;
    packed_color color{0xFFFFFFFF};
    uint64_t overhang = 0;
    // No columns give an empty bar, and a single one gives the full width in its sheet's colour.
    // With several, the bar belongs to the current tab, or keeps the full width and default colour
    // if no column is current.
    if (columns_.empty()) {
        right = 0;
    } else if (columns_.size() == 1) {
        color = columns_[0].color;
    } else if (connector_column_ >= 0) {
        column const& c = columns_[size_t(connector_column_)];
        bool shown = false;
        rect const tab = tab_row_->tab_rect(c.tab, &shown);
        double const d = tab_row_->rect_in_window().x0 - rect_in_window().x0;
        overhang = overhangs(c);
        // The bar covers both the column and the tab so that it joins them: a column from 200 to
        // 400 and a tab from 30 to 230 give 30 to 400. While the tab is not shown, the column
        // alone counts.
        left = shown ? std::min(c.left, d + tab.x0) : c.left;
        right = shown ? std::max(c.right, d + tab.x1) : c.right;
        color = c.color;
    }
    // Every tab is redone, not just the current one, since scrolling shifts them all against their
    // columns.
    for (int row = 0; row < tab_row_->tab_count(); ++row) set_tab_overhangs(row);
    // The connector's frame starts at the strip's left edge, so strip coordinates serve as its own
    // horizontally.
    connector_->set_bar({left, 0, right, connector_height_});
    connector_->set_tint_color(color);
    connector_->set_attribute(attr_left_overhang, overhang & attr_left_overhang, false);
    connector_->set_attribute(attr_right_overhang, overhang & attr_right_overhang, false);
    invalidate();
}

bool sheet_tab_header_control::on_input(input_event const& event) {
    if (event.kind == mouse_move) connector_hover({event.data.mouse_move.x, event.data.mouse_move.y});
    return themed_container_control::on_input(event);
}

bool sheet_tab_header_control::on_hover_leave() {
    // With this position, the next pointer entry is not mistaken for one that comes straight from
    // a sheet or a tab.
    pointer_ = {-1, -1};
    sheet_list::group* g = group();
    if (!g) return false;
    for (uint32_t i : g->selection().indices()) {
        if (control* content = g->tab(i)->content_control()) {
            // The pending wait is cancelled along with the hover; otherwise it could set the hover
            // again after the pointer has left.
            content->remove_animation(name_hover_animation);
            content->remove_attributes(attr_hover, false);
        }
        follow_hover(int(i));
    }
    return false;
}

void sheet_tab_header_control::connector_hover(vec2 p) {
    // The position is recorded before the early return, so it stays current even while there is no
    // connector band.
    vec2 const previous = std::exchange(pointer_, p);
    sheet_list::group* g = group();
    if (connector_height_ == 0 || !g || g->transient_sheet()) return;
    rect const here = rect_in_window();
    bool const in_band = p.y >= here.y1 - connector_height_ && p.y < here.y1;
    for (column const& c : columns_) {
        sheet* s = g->tab(c.tab);
        control* content = s ? s->content_control() : nullptr;
        if (!content) continue;
        double const x = p.x - here.x0;
        if (in_band && x >= c.left && x < c.right) {
            // An already hovered sheet needs neither a new wait nor another update of its tab.
            if (content->attributes() & attr_hover) continue;
            control* container = s->container_control();
            control* tab = tab_row_->tab(c.tab);
            // A pointer that was over the sheet or its tab a moment ago keeps the hover without
            // delay. One that comes from elsewhere has to rest on the column first.
            bool const was_inside = (container && point_in(container->rect_in_window(), previous)) ||
                                    (tab && point_in(tab->rect_in_window(), previous));
            if (was_inside) {
                content->add_attributes(attr_hover, false);
            } else if (!content->find_animation(name_hover_animation)) {
                content->add_animation(new hover_delay(content, this, c.tab));
            }
        } else {
            // Leaving the column or the band drops a pending wait as well as a hover already set.
            content->remove_animation(name_hover_animation);
            content->remove_attributes(attr_hover, false);
        }
        follow_hover(c.tab);
    }
}

void sheet_tab_header_control::follow_hover(int row) {
    sheet_list::group* g = group();
    sheet* s = g ? g->tab(row) : nullptr;
    control* t = tab_row_->tab(row);
    if (!s || !t || !s->content_control()) return;
    // The copy goes one way, from content to tab, and also clears the tab's hover when the content
    // has none.
    t->set_attribute(attr_hover, s->content_control()->attributes() & attr_hover, false);
}

void sheet_tab_header_control::sync_tab_hover(unsigned int tab) {
    // The columns are refreshed first, so positions that have changed since the last notification
    // are picked up too.
    update_columns();
    follow_hover(int(tab));
}

// --- "All Files"

std::vector<px_menu_entry> sheet_tab_header_control::all_files_menu() const {
    std::vector<px_menu_entry> entries;
    sheet_list::group* g = group();
    if (!g) return entries;
    for (int64_t i = 0; i < g->tab_count(); ++i) {
        px_menu_entry e;
        e.caption = g->tab(i)->name().str();
        // The index serves as the command, so files with the same name remain distinct entries.
        e.command = std::to_string(i);
        entries.push_back(std::move(e));
    }
    return entries;
}

namespace {

// Runs a chosen entry of the list on its strip.
class select_tab_popup_menu_delegate : public px_menu_delegate {
public:
    explicit select_tab_popup_menu_delegate(sheet_tab_header_control* strip) : strip_(strip) {}
    void run_menu_command(substring command, px_window_t*, px_popup_point const*, bool, bool) override;
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

private:
    // The menu can still be open when the strip goes away, so the delegate does not keep it alive.
    weak_ref<control> strip_;
};

}  // namespace

void select_tab_popup_menu_delegate::run_menu_command(substring command, px_window_t*, px_popup_point const*,
                                                      bool, bool) {
    SP<control> const strip = strip_.resolve();
    if (!strip) return;
    int64_t index = 0;
    for (char const* p = command.begin; p != command.end; ++p) {
        // Anything but decimal digits drops the command: "12" gives 12, "1a" does nothing. The
        // limit is tested before each multiplication, which keeps the index near 11 trillion at
        // most, far from overflowing.
        if (*p < '0' || *p > '9' || index > (int64_t(1) << 40)) return;
        index = index * 10 + (*p - '0');
    }
    // An empty command would otherwise leave the index at 0 and choose the first tab.
    if (command.empty()) return;
    static_cast<sheet_tab_header_control*>(strip.get())->choose_from_all_files(index, px_get_modifier_state());
}

void sheet_tab_header_control::show_all_files() {
    ::window* w = window();
    if (!w || !drop_down_) return;
    rect const at = drop_down_->rect_in_window();
    // The menu opens at the lower left corner of its button.
    px_popup_menu_at_with_delegate(w->native_window(), all_files_menu(), new select_tab_popup_menu_delegate(this),
                                   at.x0, at.y1);
}

void sheet_tab_header_control::choose_from_all_files(int64_t i, uint32_t modifiers) {
    sheet_list::group* g = group();
    // The index is tested again because tabs may have closed while the menu was open.
    if (!g || i < 0 || i >= g->tab_count()) return;
    // The comparisons below are exact, so a combination such as Ctrl with Alt falls through to the
    // plain single selection.
    uint32_t const held = modifiers & key_modifier::keys;
    int64_t focused = -1;
    if (held == key_modifier::ctrl) {
        bool const was = g->is_selected(i);
        // Ctrl on the only selected tab selects it afresh, so the group is not left without a
        // selection.
        if (was && g->selection_size() == 1) {
            g->select(i, false, select_focus | select_reveal);
        } else {
            g->select(i, true, was ? 0 : select_focus);
        }
    } else if (held == key_modifier::alt) {
        bool const has_focus = g->focus_index(false, &focused);
        // Alt acts on the focused tab. Without one, with a transient sheet showing, or when the
        // chosen tab already has the focus, it works like a plain choice.
        if (!has_focus || g->transient_sheet() || focused == i) {
            g->select(i, false, select_focus | select_reveal);
        } else if (g->is_selected(i)) {
            // A tab that is already part of the selection only receives the focus, and the
            // selection stays as it is.
            g->set_focus(i, true);
        } else {
            // Both selection steps and the focus move are bracketed as one change.
            g->begin_change();
            g->select(focused, true, 0);
            g->select(i, true, 0);
            g->set_focus(i, true);
            g->end_change();
        }
    } else {
        g->select(i, false, select_focus | select_reveal);
    }
    // Several of the branches above pass no select_reveal, so the chosen tab is brought into view
    // here in each case.
    tab_row_->reveal_row(int(i), 0, 1);
}

// --- theme properties

double sheet_tab_header_control::tab_width() const { return tab_row_->tab_width(); }
// The row holds the tab measures, and the strip only exposes them as its own theme properties.
void sheet_tab_header_control::set_tab_width(double logical) { tab_row_->set_tab_width(logical); }
double sheet_tab_header_control::tab_min_width() const { return tab_row_->tab_min_width(); }
void sheet_tab_header_control::set_tab_min_width(double logical) { tab_row_->set_tab_min_width(logical); }
double sheet_tab_header_control::tab_height() const { return tab_row_->tab_height(); }
void sheet_tab_header_control::set_tab_height(double logical) { tab_row_->set_tab_height(logical); }
double sheet_tab_header_control::tab_overlap() const { return tab_row_->tab_overlap(); }
void sheet_tab_header_control::set_tab_overlap(double logical) { tab_row_->set_tab_overlap(logical); }
bool sheet_tab_header_control::mouse_wheel_switch() const { return tab_row_->mouse_wheel_switch(); }
void sheet_tab_header_control::set_mouse_wheel_switch(bool on) { tab_row_->set_mouse_wheel_switch(on); }

void sheet_tab_header_control::set_connector_height(double logical) {
    double const device = to_device_pixels(logical);
    // The comparison is made on converted values, so logical lengths that come out the same in
    // device pixels cause no new layout.
    if (device == connector_height_) return;
    connector_height_ = device;
    set_needs_layout();
}

void sheet_tab_header_control::set_spacing(double logical) {
    double const device = to_device_pixels(logical);
    if (device == spacing_) return;
    // The gap applies on both sides of the tab area: 4 device pixels start it 4 after the left
    // buttons and end it 4 before the right ones.
    spacing_ = device;
    set_needs_layout();
}
