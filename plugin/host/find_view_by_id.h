#pragma once
// The text control and view a plug-in names by its API view id; null when
// the id was never given or its control is gone. Main thread only.

#include <cstdint>

class TextBufferView;
class tandril_text_control;

tandril_text_control* find_control_by_id(uint32_t view_id);
TextBufferView* find_view_by_id(uint32_t view_id);
