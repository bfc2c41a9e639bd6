#pragma once
// tandril_text_control: the editing control of one view of a buffer. It
// layers the buffer's settings for a syntax, follows the view's style,
// sizes and draws itself through the view's renderer (a loading bar while
// the buffer loads, the placeholder while it is empty), types characters
// and composed text through its commands, owns the primary selection while
// it has one, runs commands after the plug-ins' rewrites, answers key
// binding contexts, opens its context menu, exports styled HTML and opens
// build and find results. Main thread only.
//
// Carets are child controls rebuilt in the layout pass; they blink on the
// toolkit's clock only when their look changes.
//
// It shows one popup at a text point at a time (popups/) and offers
// completions while the user types (text_control_completion.cc). Each
// visible phantom of the buffer shows its own control in a child wrapper
// (text_control_phantoms.cc).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/function.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/input_client.h"
#include "render/color_modifier.h"
#include "plugin/plugin_handler.h"
#include "tandril/text/control/annotations/visible_line_annotations.h"
#include "tandril/text/control/carets/caret_control.h"
#include "tandril/text/control/fold_buttons/fold_button_control.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/control/results/find_result.h"
#include "tandril/text/services/text_services_context.h"
#include "tandril/text/view/changed_rows.h"
#include "ui/control/control.h"
#include "ui/scroll/scroll_interfaces.h"

struct menu_item;
struct popup_anchor_line;
class selected_text_drag_data;
class tandril_minimap_control;
class text_control_auto_complete;
class text_control_popup;
class text_control_popups;
class phantom_wrapper_control;
class annotation_html_control;
struct prepared_text_area;

extern theme_class tandril_text_control_class;

class tandril_text_control : public control,
                             public text_control_interface,
                             public scroll_target,
                             public px_input_client,
                             public px_selection_callback {
public:
    tandril_text_control(SP<TextBufferView> view, TextServicesContext const& context);
    ~tandril_text_control() override;

    ::theme_class* theme_class() const override { return &tandril_text_control_class; }

    // The plug-ins' side of the control; null for none. The old handler's
    // buffer callbacks go with it.
    void set_handler(std::unique_ptr<::plugin_handler> handler);
    ::plugin_handler* handler() const { return handler_.get(); }
    // The loader whose plug-in text commands join the command list.
    void set_plugin_loader(plugin_loader* loader) { plugins = loader; }

    // Opens build and find results; empty in widgets.
    result_opener opener;
    bool goto_result_on_line();
    bool next_result(bool forward);
    std::vector<result_location> find_all_results(bool with_text);

    // Runs "add_jump_record" for the view's pending jump, which it erases:
    // with the region, or null unless exactly one region was pending.
    void commit_jump_record();

    // How a built context menu is shown: the platform's popup menu at the
    // window position unless replaced (tests record it instead).
    using menu_presenter = function<void(menu_item const& root, double x, double y)>;
    menu_presenter present_menu;

    // Replaces the buffer's settings parents for the syntax: the base file
    // settings, the preferences, the syntax's file, then the widget layers
    // that were parents already; "syntax" names the path.
    virtual void apply_syntax_settings(substring syntax_path, bool notify);
    // Theme properties: the gutter's deleted-line mark (0 for none), and
    // the tint of the colour scheme's background, which the view's style
    // keeps.
    uint32_t deleted_line_texture() const { return deleted_texture; }
    void set_deleted_line_texture(uint32_t slot);
    color_modifier background_modifier() const;
    void set_background_modifier(color_modifier modifier);

    // Follows the view style's background: lightness attributes and the
    // scroll bars. Stops early when the colour did not change.
    void refresh_style();

    void set_placeholder(std::string text);
    // An empty buffer draws its placeholder instead of text.
    bool shows_placeholder() const;
    std::string text() const;
    // Empties the buffer silently, then inserts `text`; optionally selects
    // it all.
    void set_text(substring text, bool select_all);
    bool syntax_is(substring path) const;
    // ceil(line height + max(1, selection border width)).
    double minimum_height() const;
    // The gutter's width in whole device pixels.
    double text_left_edge() const;
    // The part of the control a scroll area shows, in the control's
    // coordinates, and where a running scroll ends: the view's text area
    // size and layout width follow its width less the gutter, its viewport
    // position the origins.
    void set_viewport(rect visible, vec2 final_origin);
    void set_viewport(rect visible) { set_viewport(visible, {visible.x0, visible.y0}); }
    // Keeps the line at a layout position where it is while the text above
    // changes; `anchored_scroll_position` answers where it went.
    void set_scroll_anchor(vec2 position);
    vec2 anchored_scroll_position() const;
    // The view's scroll callback: the scroll area moves to the viewport
    // position, or the control keeps it for its first layout.
    void scroll_to_layout_point(bool animate, double x, double y);
    // 1 text, 2 gutter, 3 margin right of the text; and the nearest point.
    std::pair<int, int64_t> hover_zone_at(double x, double y) const;
    scroller* scroll_container() const { return scroll_container_; }
    // The minimap beside the control, told of every viewport change; null
    // for none.
    void set_minimap(SP<tandril_minimap_control> shown);
    tandril_minimap_control* minimap() const { return minimap_.get(); }

    // --- scroll_target
    void set_scroll_container(scroller* s) override { scroll_container_ = s; }
    void on_visible_rect_changed(rect current, rect final) override;
    // Hides control::set_position: the frame moves through set_frame.
    void set_position(vec2 p) override { set_scroll_anchor(p); }
    vec2 position() override { return anchored_scroll_position(); }
    vec2 step_size() override;
    vec2 overscroll_after() override;
    bool allows_overscroll() override;
    bool scrolls_horizontally() override;
    bool draws_by_shown_rect() override { return true; }
    double still_left_strip() override { return text_left_edge(); }
    bool background_is_light() override;
    bool scroll_bar_color(uint32_t* out) override { return background_colour(out); }

    // --- dropping text: a drop caret follows the pointer; the dropped text
    // is inserted there and selected.
    substring drop_data_type(std::vector<substring> const& types, int action, double x, double y) override;
    int on_drag_enter(std::vector<substring> const& types, int action, double x, double y) override;
    int on_drag_over(std::vector<substring> const& types, int action, double x, double y) override;
    void on_drag_leave() override;
    int on_drop(px_drag_drop_data const* data, double x, double y) override;

    // Hands the selected text to the platform's drag; false when the
    // control has no window or the drag did not start.
    bool drag_selected_text();
    void forget_text_drag(selected_text_drag_data const* ended);

    // --- control
    void on_window_changed() override;
    bool pre_handle_input(input_event const& event) override;
    bool on_input(input_event const& event) override;
    bool query_context(context_query const& query) override;
    bool begin_composition() override;
    bool commit_composition() override;
    bool cancel_composition() override;
    bool run_command(substring name, value const& args, value_map const* context) override;
    using message_handler::run_command;
    bool cursor(int* out, double x, double y) override;
    command* find_command(substring name) override { return control::find_command(name); }
    px_input_client* input_client() override { return this; }
    void draw(px_render_context* context, rect dirty) override;
    void draw_overlay(px_render_context* context, rect dirty) override;
    bool draws_own_frame() override { return true; }
    size_constraints_answer size_constraints(double width, double height) override;
    void layout() override;
    bool clips_content() override { return true; }
    bool accepts_focus() override { return true; }
    void create_commands(std::vector<command*>* out) override;
    void on_focus_gained() override;
    void on_focus_lost() override;
    void on_scale_changed(double) override { mark_dirty(dirty_carets); }

    // --- text_control_interface
    SP<TextBufferView> const& current_view() override { return view; }
    void clear_commands() override { control::clear_commands(); }
    bool is_multi_line() override { return accepts_newlines(); }
    void toggle_overwrite() override;
    void invalidate() override { control::invalidate(); }
    void layout_scroll_container() override;
    plugin_loader* plugin_handler() override { return plugins; }
    SnippetManager const* snippet_manager() override { return services.snippets; }
    MetaInfoStore const* meta_info_store() override { return services.meta_info; }
    bool auto_complete_shown() override;
    bool auto_complete_at_first() override;
    bool auto_complete_at_last() override;
    bool auto_complete_highlight_moved() override;
    void auto_complete_highlight_next() override;
    void auto_complete_highlight_previous() override;
    // The buffer's own, so added words reach the lists that check it.
    DictionaryManager* dictionary_manager() override;
    px_window_t* window() override { return px_window(); }
    SyntaxCatalogue* syntax_catalogue() override { return services.catalogue; }
    void assign_syntax(substring syntax_path, bool notify) override { apply_syntax_settings(syntax_path, notify); }
    SP<ref_counted> counted_reference() override { return SP<ref_counted>(this); }
    void paste_at_point(int64_t x, int64_t y) override;
    std::string styled_text_html(TextBufferView& shown, SelectionSet const& regions, uint32_t flags) override;
    bool auto_complete_query_change_id(undo_change_id* out) override;
    void hide_popup() override;
    void show_context_menu(double x, double y) override;
    // Pointer selections: each hands a drag handler to the window.
    void drag_select(int button, bool additive, bool subtractive, bool extend, bool by_lines, double x,
                     double y) override;
    void drag_select_words(int button, bool additive, bool subtractive, double x, double y) override;
    void drag_select_columns(int button, bool additive, bool subtractive, double x, double y) override;
    auto_complete_window* auto_complete_popup() override;
    void show_auto_complete(bool typing, uint32_t flags, std::string const& default_text) override;
    void commit_completion() override;
    void hide_auto_complete() override;
    bool has_keyboard_focus() override { return has_focus(); }
    bool background_colour(uint32_t* out) override;
    SP<list_control_interface> make_completion_list(table_data_source*) override;
    SP<text_control_popup_window> make_completion_popup(double, int64_t) override;
    void run_command_string(substring command) override;
    double phantom_label_width(substring, popup_font const&) override { return 0; }
    resource_loader* resources() override { return services.resources; }

    // --- px_input_client
    std::vector<px_input_selection> selections() override;
    void insert_text(substring text, std::vector<px_input_selection> const& ranges) override;

    // --- px_selection_callback
    void get_selection_text(string_buffer* out) override;
    // The platform keeps the owner alive until it loses the selection.
    void selection_claimed() override;
    void selection_lost() override;

    // Whether the control takes line feeds; single-line widgets do not.
    virtual bool accepts_newlines() { return true; }

    enum dirty_bit : uint8_t { dirty_carets = 1, dirty_phantoms = 2, dirty_annotations = 4 };
    // Marks what the next layout pass rebuilds.
    void mark_dirty(uint8_t bits);
    uint8_t dirty() const { return dirty_bits; }

    // Gives each phantom with a box in the visible area a wrapper around
    // its own control, spanning the text area, and drops the wrappers of the
    // others; the layout pass runs it.
    void update_phantoms();
    std::map<int64_t, SP<phantom_wrapper_control>> const& phantom_wrappers() const { return wrappers; }
    // The part of the control that every draw fills with opaque colour
    // before anything else, in its coordinates; false when its background
    // lets what lies below show.
    bool fills_opaquely(rect* box) const;

    // Shows the first annotation of each visible annotated line at the
    // line's right, reusing the controls of the last pass by id; the layout
    // pass runs it.
    void update_annotations();
    std::map<int64_t, SP<annotation_html_control>> const& inline_annotations() const { return annotations_; }
    // The popup listing every annotation of `hovered`'s line; the inline
    // ones are dimmed while it shows.
    void show_annotation_popup(annotation_html_control& hovered);
    bool annotations_dimmed() const { return annotations_dimmed_; }
    // The popup went: the inline annotations are drawn as before.
    void undim_annotations();

    // One visible caret, by selection index (0 for the drop caret).
    struct caret_entry {
        int32_t index = 0;
        float char_width = 0;
        bool empty = true;
        SP<caret_control> caret;
        vec2 position;
    };
    // Rebuilds the carets from the selection; the layout pass runs it.
    void update_carets();
    // The blink timer's callback: fades the carets and arms the next tick.
    void blink_tick();
    std::vector<caret_entry> const& caret_entries() const { return carets; }
    // The delay of the armed blink timer in milliseconds, -1 when none is.
    int blink_delay_ms() const { return blink_timer ? blink_delay : -1; }
    // A text drag hovering over the control shows a caret at the window
    // point; null hides it.
    void set_drop_caret(vec2 const* window_point);
    // Carets show only in the focused leaf of the active window.
    bool shows_carets() const;

    // Fold buttons fade in over the gutter while the pointer rests there and
    // fade out once it leaves.
    enum fold_fade : int32_t { fold_fade_shown = 0, fold_fade_waiting = 1, fold_fade_out = 2, fold_fade_hidden = 3 };
    // Rebuilds the buttons of the shown lines, keeping those whose line
    // stayed; the caret update runs it.
    void update_gutter_controls();
    // One fade step at `now` on the toolkit's clock; whether it still runs.
    bool update_fold_fade(double now);
    // Pointer motion at a window point with its velocity in pixels a second.
    void hover_gutter(vec2 window_point, vec2 velocity);
    bool on_hover_leave() override;
    // Tells the plug-ins where the pointer rests and in which zone.
    bool on_hover_rest(double x, double y) override;
    int32_t fold_fade_state() const { return fold_fade_; }
    std::vector<SP<fold_button_control>> const& fold_buttons() const { return fold_buttons_; }

    // A window point's text point and layout position, the gutter and the
    // scroll left out.
    int64_t text_point_at_window(vec2 window_point) const;
    vec2 window_to_layout_point(vec2 window_point) const;
    // Inside the visible part, left and top edges included.
    bool shows_window_point(vec2 window_point) const;
    vec2 layout_to_window_point(vec2 layout_point) const;
    // The line of a text point as a popup hangs from it; false when the
    // point lies outside the view's visible layout range.
    bool anchor_line_at(int64_t point, popup_anchor_line* out);
    // What popups stand in: the window's root, null without a window; and
    // the control's corner there.
    control* popup_host();
    vec2 popup_origin() const;

    // The one popup at a text point, with the popup_flag bits that hide it.
    void show_popup(SP<text_control_popup> popup, uint32_t flags, int64_t point);
    // Places it again, or hides it when it cannot be placed.
    void position_popup();
    bool popup_visible() const;
    text_control_popups& popups();

    // The completion logic over the control's services and plug-in handler.
    text_control_auto_complete& completion();
    // The history the completion list learns chosen rows into; a change
    // closes the list.
    void set_completion_history(selection_history_store* history);
    // The completion list is showing.
    bool is_auto_complete_visible();
    // Where the drawn list shows in the window; false unless it shows.
    bool completion_list_rect(rect* out);
    // The next hide of the list keeps it for the next focus.
    void preserve_auto_complete_on_focus_lost();
    // 0 idle, 1 a query pending, 2 a list not showing, 3 showing.
    int auto_complete_state() const;
    // Where plug-in completions that come later go: the runner's index, the
    // query's number and the list; it answers true once it needs no more.
    using completions_continuation = function<bool(int runner, uint32_t query, completion_data&& list)>;
    void set_completions_continuation(completions_continuation continuation);
    // Hands a plug-in's answer to the stored continuation, if any.
    void deliver_completions(int runner, uint32_t query, completion_data&& list);

private:
    bool type_character(uint32_t code_point);
    bool open_result_at_click(input_event const& event);
    void on_text_changed();
    void on_selection_changed();
    // After an edit or a caret move: the rows they changed, or everything.
    void redraw_changed_rows();
    // What a scroll that moved the drawn text leaves to draw.
    void invalidate_fixed_parts();
    void on_view_settings_changed();
    // Unless the view fixes its indentation, the loaded text decides it.
    void detect_indentation_on_load();
    void draw_loading_bar(px_render_context* context);
    // What each pass of the open paint draws of the text, prepared once.
    prepared_text_area& prepared_paint();
    rect loading_bar_rect() const;
    // A long text's layout is measured after its first screen, a slice at a
    // time between the loop's other work (text_control_layout_slices.cc).
    void schedule_layout_slice();
    void measure_layout_slice();
    // The control point's text point, the gutter left out.
    int64_t text_point_at(vec2 control_point) const;
    vec2 layout_origin() const;
    // The shown part in the control's coordinates: what the scroll area
    // shows, or the whole control outside one.
    rect shown_rect() const;

    SP<TextBufferView> view;
    changed_rows rows{true};
    TextServicesContext services;
    std::unique_ptr<::plugin_handler> handler_;
    plugin_loader* plugins = nullptr;
    std::string placeholder;
    // When the current load began, on the toolkit's clock.
    double load_start = 0;
    bool timing_load = false;
    uint32_t deleted_texture = 0;
    std::unique_ptr<prepared_text_area> prepared;
    uint64_t prepared_frame = 0;
    uint32_t last_background = 0;
    bool has_background = false;
    uint8_t dirty_bits = 0;
    SP<px_timeout_work_proxy> loading_redraw;
    SP<px_timeout_work_proxy> layout_slice;
    std::vector<caret_entry> carets;
    // By phantom id.
    std::map<int64_t, SP<phantom_wrapper_control>> wrappers;
    void remove_phantom_wrappers();
    // Where the phantoms' controls, drawn after this one, fill their boxes
    // with opaque colour, in this control's coordinates.
    void opaque_phantom_boxes(std::vector<rect>* out) const;
    // Where the gutter ends and the text area begins.
    double gutter_edge() const;
    // The fills each draw starts with: the text area and, when its colour
    // differs, the gutter. How many.
    struct background_fill {
        rect box;
        uint32_t colour = 0;
    };
    int background_fills(background_fill (&out)[2]) const;
    // By annotation id.
    std::map<int64_t, SP<annotation_html_control>> annotations_;
    // The ids a layout pass shows, sorted; kept so that no pass allocates.
    std::vector<int64_t> shown_ids;
    // The style sheet the last pass gave the annotations it showed.
    std::string shown_css;
    // Controls of annotations scrolled out of view, the latest last, at
    // most three times as many as show: scrolling back takes them up again
    // rather than parsing their HTML anew. Only for the same record of the
    // same set.
    struct parked_annotation {
        int64_t serial = 0;
        SP<region_annotations> set;
        SP<annotation_html_control> shown;
    };
    std::vector<parked_annotation> parked_annotations;
    SP<annotation_html_control> unpark_annotation(line_annotation const& wanted);
    annotation_line_memo annotation_lines;
    // 32 and 10 line heights once annotations show.
    vec2 popup_size_base;
    bool annotations_dimmed_ = false;
    std::unique_ptr<text_control_popups> popups_;
    std::unique_ptr<text_control_auto_complete> completion_;
    completions_continuation completions_waiting;
    // Every change restarts the blink cycle fully visible.
    double last_caret_change = 0;
    SP<px_timeout_work_proxy> blink_timer;
    int blink_delay = 0;
    bool drop_caret = false;
    vec2 drop_point;
    scroller* scroll_container_ = nullptr;
    SP<tandril_minimap_control> minimap_;
    int32_t fold_fade_ = fold_fade_hidden;
    double fold_fade_start = 0;
    std::vector<SP<fold_button_control>> fold_buttons_;
    // The payload of a drag of the selected text while the platform holds it.
    selected_text_drag_data* text_drag = nullptr;
    rect visible_box;
    vec2 requested_scroll;
    vec2 anchor_offset;

    double blink_interval() const;
    bool add_drop_caret(std::vector<caret_entry>* out) const;
    void place_caret(caret_entry& entry);
    void arm_blink_timer(double now);
    void drop_blink_timer();
};
