#pragma once
// The control a text sheet's tab shows: a scroll area over the sheet's
// editing control, with the sheet's minimap on its right while the minimap
// is shown. The wheel, the bars and the minimap all scroll the text.
//
// Main thread only.

#include "ui/scroll/scroll_area_control.h"

class sheet_text_control;
class tandril_minimap_control;
class text_sheet;

class text_sheet_container_control final : public scroll_area_control {
public:
    text_sheet_container_control(text_sheet* owner, SP<sheet_text_control> text,
                                 SP<tandril_minimap_control> minimap);
    ~text_sheet_container_control() override;

    // Places the minimap beside the text or takes it away.
    void show_minimap(bool shown);
    bool minimap_shown() const { return minimap_shown_; }
    tandril_minimap_control* minimap() const { return minimap_.get(); }
    sheet_text_control* text() const { return text_.get(); }

    // The sheet that owns this, not owned; it clears this as it lets go.
    text_sheet* sheet = nullptr;

    void on_focus_gained() override;

private:
    SP<sheet_text_control> text_;
    SP<tandril_minimap_control> minimap_;
    bool minimap_shown_ = false;
};
