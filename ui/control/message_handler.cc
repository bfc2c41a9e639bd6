#include "ui/control/message_handler.h"

#include "ui/commands/command.h"
#include "ui/control/control.h"

bool message_handler::pre_handle_message(int type, void* message) {
    if (type != message_input) return false;
    return pre_handle_input(*static_cast<input_event const*>(message));
}

SP<control> message_handler::create_tool_tip(tool_tip_request const&, double, double) { return nullptr; }

bool message_handler::handle_message(int type, void* message) {
    switch (type) {
        case message_input:
            return on_input(*static_cast<input_event const*>(message));
        case message_context_query:
            return query_context(*static_cast<context_query const*>(message));
        case message_begin_composition:
            return begin_composition();
        case message_commit_composition:
            return commit_composition();
        case message_cancel_composition:
            return cancel_composition();
        case message_has_tool_tip: {
            auto* m = static_cast<has_tool_tip_message*>(message);
            void const* tip = has_tool_tip(m->x, m->y);
            if (!tip) return false;
            m->tool_tip = tip;
            return true;
        }
        case message_create_tool_tip: {
            auto* m = static_cast<create_tool_tip_message*>(message);
            SP<control> created = create_tool_tip(m->request, m->x, m->y);
            if (!created) return false;
            m->created = std::move(created);
            return true;
        }
        case message_drop_data_type: {
            auto* m = static_cast<drop_data_type_message*>(message);
            static std::vector<substring> const none;
            substring chosen = drop_data_type(m->offered ? *m->offered : none, m->flags, m->x, m->y);
            if (chosen.empty()) return false;
            m->chosen = chosen;
            return true;
        }
        case message_drag_enter:
        case message_drag_over: {
            auto* m = static_cast<drag_message*>(message);
            static std::vector<substring> const none;
            std::vector<substring> const& offered = m->offered ? *m->offered : none;
            int const answer = type == message_drag_enter ? on_drag_enter(offered, m->operation, m->x, m->y)
                                                          : on_drag_over(offered, m->operation, m->x, m->y);
            m->operation = answer;
            return answer != 0;
        }
        case message_drag_leave:
            on_drag_leave();
            return true;
        case message_drop: {
            auto* m = static_cast<drop_message*>(message);
            m->operation = on_drop(m->data, m->x, m->y);
            return m->operation != 0;
        }
        case message_begin_internal_drag: {
            auto* m = static_cast<internal_drag_message*>(message);
            SP<ref_counted> source = create_drag_source(m->request, m->x, m->y, m->dx, m->dy);
            if (!source) return false;
            m->source = std::move(source);
            return true;
        }
        case message_drop_target_query: {
            auto* m = static_cast<drop_target_message*>(message);
            m->target = create_drop_target(m->payload, {m->x, m->y}, {m->grab_x, m->grab_y});
            return m->target != nullptr;
        }
        case message_hover_enter:
            return on_hover_enter();
        case message_hover_rest: {
            auto* m = static_cast<hover_rest_message*>(message);
            return on_hover_rest(m->x, m->y);
        }
        case message_hover_leave:
            return on_hover_leave();
        case message_run_command: {
            auto* m = static_cast<command_message*>(message);
            static value const null_args;
            return run_command(m->name, m->args ? *m->args : null_args, m->context);
        }
        case message_cursor: {
            auto* m = static_cast<cursor_message*>(message);
            return cursor(&m->cursor, m->x, m->y);
        }
        case message_input_client: {
            auto* m = static_cast<input_client_message*>(message);
            m->client = input_client();
            return m->client != nullptr;
        }
        default:
            return false;
    }
}

bool message_handler::run_command(substring name, value const& args, value_map const* context) {
    command* found = find_command(name);
    if (!found || !found->is_enabled(args, context)) return false;
    found->run(args, context);
    return true;
}
