#pragma once
// The plug-in handler of one text control: its view's events go to the
// runners as editor events, its completion queries gather the runners'
// answers and the ranked words and merge them. It lives as long as the
// control keeps it, and the view has its API id meanwhile. Main thread.

#include <cstdint>

#include "core/function.h"
#include "core/ref_counted.h"
#include "plugin/plugin_handler.h"

class TextBuffer;
class tandril_text_control;
class word_index;

class view_plugin_handler : public plugin_handler {
public:
    // The project's word index for word completions; none gives an index
    // of the current buffer alone.
    using index_provider = function<SP<word_index>()>;

    explicit view_plugin_handler(tandril_text_control* control, index_provider provider = {});
    ~view_plugin_handler() override;

    void on_modified() override;
    void on_selection_modified(TextBufferView& view) override;
    void on_load() override;
    void on_revert() override;
    void on_reload() override;
    void on_pre_save() override;
    void on_post_save() override;
    void on_activated() override;
    void on_deactivated() override;
    rewritten_command on_text_command(substring name, value const& args) override;
    void on_post_text_command(substring name, value const& args) override;
    bool on_query_context(context_query const& query) override;
    // Always true: the callback runs once the words and the answers of the
    // runners online at the start are in, or 500 ms after the start with
    // what came by then.
    bool on_query_completions(substring query_prefix, substring current_prefix,
                              std::vector<int64_t> const& locations, bool likely,
                              function<void(completion_data&&) &&>&& callback) override;
    void on_hover(int64_t point, int zone) override;

    uint32_t completion_queries() const { return completion_query_counter; }

private:
    uint32_t view_id() const;
    void send_view_event(uint32_t event_id);

    index_provider provider;
    tandril_text_control* const control;
    // Only the key of its registration: the control may let it go first.
    TextBuffer const* const buffer;
    uint32_t completion_query_counter = 0;
};
