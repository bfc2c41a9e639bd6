#pragma once
// The completion list's popup: the list of rows in its scroll area, hung
// from the start of the typed word, and, below it while any row has
// something to say, a details pane with the highlighted row's kind name,
// its details and a link to its definitions. Its width follows the widest
// rows within limits, growing at once and shrinking only by large steps.
// The drawing parts come from the text control; this is their logic.
// Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "render/geometry.h"
#include "tandril/text/control/interfaces/popup_font.h"
#include "tandril/text/view/auto_complete/completion_lookups.h"
#include "tandril/text/view/auto_complete/completion_row_texts.h"

class auto_complete_source;
class list_control_interface;
class table_control_handler;
class text_control_interface;
class text_control_popup_window;

// What the popup asks of its owner: the texts of a row, the definitions of
// a trigger (from the given origin), and running a command string through
// the application's command path.
struct auto_complete_popup_services {
    function<completion_row_texts(int row)> row_texts;
    completion_definition_lookup definitions;
    function<void(std::string const& command)> run_command;
};

// Rows shown at once; a tall list (its result's flag 0x40) shows more.
uint32_t const popup_visible_rows = 12;
uint32_t const popup_tall_visible_rows = 16;

class auto_complete_window : public ref_counted {
public:
    // The popup of the control's view for the source's rows, its parts
    // made by the control; null when the control makes none.
    static SP<auto_complete_window> open_for(SP<auto_complete_source> source, text_control_interface* control,
                                             completion_definition_lookup definitions, int64_t anchor,
                                             uint32_t visible_rows);
    // Over given parts and services, which read the rows.
    auto_complete_window(SP<list_control_interface> list, SP<text_control_popup_window> popup,
                         auto_complete_popup_services services, popup_font font, int64_t anchor,
                         uint32_t visible_rows);
    ~auto_complete_window() override;

    // New completions while the popup is open.
    void replace_list(SP<auto_complete_source> source, int64_t anchor, uint32_t visible_rows);
    void replace_list(SP<list_control_interface> list, int64_t anchor, uint32_t visible_rows);
    // The window's and the list's theme classes, and rows as wide as the list.
    void set_list_classes();
    // Null detaches the list from its handler.
    void set_list_handler(table_control_handler* handler);
    void move_anchor(int64_t point);
    bool is_open();
    void show_details_pane(bool wanted);
    bool details_shown() const { return details_visible; }
    // Sizes, places and opens the popup from the rows that measure widest;
    // whether it is shown.
    bool update_layout(std::vector<int32_t> const& widest_triggers, std::vector<int32_t> const& widest_annotations,
                       double view_width);
    // The row width and the trigger's offset inside a row.
    std::pair<double, double> measure_popup_width(std::vector<int32_t> const& widest_triggers,
                                                  std::vector<int32_t> const& widest_annotations, double available);
    double row_height();
    void show_details(int row);
    // Runs a "corv:" link's command, or opens an http(s) link.
    void open_link();
    // In window coordinates; empty without a link.
    rect link_rect();
    void set_base_colour(uint32_t packed);
    void close();

    list_control_interface& list() const { return *list_; }
    text_control_popup_window& popup() const { return *popup_; }
    int64_t anchor() const { return anchor_; }
    uint32_t visible_rows() const { return visible_rows_; }
    double remembered_width() const { return width_memory; }

private:
    void install_list(SP<list_control_interface> list);

    SP<list_control_interface> list_;
    SP<text_control_popup_window> popup_;
    auto_complete_popup_services services;
    // The source the rows come from, when made from one.
    SP<auto_complete_source> source_;
    text_control_interface* control = nullptr;
    popup_font font;
    int64_t anchor_;
    uint32_t visible_rows_;
    bool details_visible = false;
    double width_memory = 0;
    double trigger_offset = 0;
};

// The trigger without the trailing characters of " .[]():->", as the
// definition and kind lookups want it.
std::string trigger_for_lookup(std::string const& trigger);
// The details pane's minihtml for a row.
std::string completion_details_html(completion_row_texts const& row, completion_definitions const& definitions);
