/*
 * Turns each key press or typed character into an input record, feeds it to the matcher or passes
 * it by, and runs the list of matches that comes back. While the matcher holds characters back, a
 * composition control mirrors them, and it has to be committed or cancelled before the results
 * run, or the same text would appear twice. Clicks, a gained focus and long pauses go through
 * reset, which calls back into handle_event, so shared state is updated before such calls.
 */
#include "platform/window/window_input_automata_aspect.h"

#include <cstdio>
#include <string>

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/key_codes.h"
#include "platform/menu_delegate.h"
#include "platform/window/window_impl.h"
#include "plugin/api_log.h"
#include "ui/control/command_context.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/control/ui_clock.h"
#include "ui/keys/key_name.h"

namespace {

constexpr int64_t chord_reset_ms = 1500;
// Shift is not in the mask, so a key held with shift alone counts as unmodified in handle_event.
constexpr uint32_t command_modifiers =
    key_modifier::ctrl | key_modifier::alt | key_modifier::super | key_modifier::altgr;

// Relies on the modifier keys having four consecutive codes that start at key_codes::ctrl.
bool is_modifier_key(int32_t code) { return code >= key_codes::ctrl && code <= key_codes::ctrl + 3; }

// The string is built before the local buffer, which the name may point into, goes out of scope.
std::string utf8_of(uint32_t code_point) {
    char buffer[8];
    return std::string(key_name(static_cast<int32_t>(code_point), buffer));
}

// Compares only window and code point, position by position; handle_event uses it to see whether a
// feed changed what the matcher holds.
bool same_characters(std::vector<input_record> const& a, std::vector<input_record> const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].window != b[i].window || a[i].code_point != b[i].code_point) return false;
    return true;
}

// Gives a prefix for the log in a fixed order: ctrl and shift together give "shift+ctrl+", ready
// for the key name.
std::string modifier_names(uint32_t modifiers) {
    std::string out;
    if (modifiers & key_modifier::shift) out += "shift+";
    if (modifiers & key_modifier::ctrl) out += "ctrl+";
    if (modifiers & key_modifier::alt) out += "alt+";
    if (modifiers & key_modifier::super) out += "super+";
    if (modifiers & key_modifier::altgr) out += "altgr+";
    return out;
}

}  // namespace

// A binding's context holds when some control on the focus chain answers the query. The window
// travels as the data pointer, so each check reads the root of that moment, not the one present at
// construction.
window_input_automata_aspect::window_input_automata_aspect(window_impl* w)
    : win(w), automaton(
                  [](binding_context const& context, void* data) {
                      auto* self = static_cast<window_impl*>(data);
                      context_query query = context.query();
                      return send_to_focus_chain(message_context_query, &query, self->root_control()) != nullptr;
                  },
                  w) {
    w->register_aspect(this);
}

void window_input_automata_aspect::note_key_time() {
    int64_t const now = ui_now_milliseconds();
    // No timer is involved: the pause is measured when the next key arrives. A gap of exactly 1500
    // ms keeps the chord, 1501 ms drops it. If the new time were stored after the reset, the
    // nested handle_event would find the same stale gap and reset again without end.
    bool const stale = now - last_key_time > chord_reset_ms;
    // Stored first: the reset feeds this aspect a key of its own.
    last_key_time = now;
    if (stale) reset();
}

// Keys and characters seen here only move the chord clock and are not fed to the matcher, so a
// pending chord survives them unless the pause was too long.
void window_input_automata_aspect::observe_event(input_event const& event) {
    if (event.kind == key || event.kind == character) note_key_time();
    else if (event.kind == mouse_button || event.kind == focus_in) reset();
}

void window_input_automata_aspect::reset() {
    if (automaton.has_pending()) {
        input_event flush{};
        flush.kind = key;
        flush.window = win->native_window();
        flush.data.key.pressed = 1;
        handle_event(flush);
        automaton.clear_pending();
    }
    if (composition) {
        // Moved into a local first: the member is already empty if the message leads back into
        // this aspect, and the local reference keeps the control alive until the call returns.
        SP<control> const shown = std::move(composition);
        shown->handle_message(message_commit_composition, nullptr);
    }
    last_pressed_key = 0;
}

// Replays the whole pending sequence into the first control on the focus chain that accepts a
// composition. If none does, composition stays null, the characters remain with the matcher, and
// the next held character tries again.
void window_input_automata_aspect::begin_composition_with_pending() {
    std::vector<input_record> const pending = automaton.pending_characters();
    if (pending.empty()) return;
    control* root = win->root_control();
    control* taker = send_to_focus_chain(message_begin_composition, nullptr, root);
    if (!taker) return;
    composition = taker;
    for (input_record const& r : pending) {
        input_event shown = r.to_event();
        composition->handle_message(message_input, &shown);
    }
}

bool window_input_automata_aspect::handle_event(input_event const& event) {
    if (!win->native_window()) return false;
    control* root = win->root_control();
    if (!root) return false;
    // Relies on the order of the event kinds: whatever is numbered below mouse_button is treated
    // further down as a key or a character.
    if (event.kind >= mouse_button) {
        if (event.kind == mouse_button || event.kind == focus_in) reset();
        return false;
    }
    // Comes before the state below is read, because a reset clears the pending characters and
    // last_pressed_key. So ctrl pressed at 0 ms and released at 2000 ms, with no key event
    // between, no longer counts as pressed alone.
    note_key_time();
    // Releases stop here, except that of a modifier pressed alone. For ctrl down, c down, c up,
    // ctrl up, the c press overwrites last_pressed_key and its release zeroes it, so the ctrl
    // release returns false. For ctrl down, ctrl up, the codes agree and the release goes on.
    if (event.kind == key) {
        int32_t const code = event.data.key.key;
        if (event.data.key.pressed) {
            last_pressed_key = code;
        } else if (is_modifier_key(code) && code == last_pressed_key) {
            // A modifier pressed and released alone is fed as a release.
            last_pressed_key = 0;
        } else {
            last_pressed_key = 0;
            return false;
        }
    }
    // Taken before the feed, which changes the pending list; both the composition update and the
    // commit check need the old state.
    std::vector<input_record> const before = automaton.pending_characters();
    std::vector<binding_match> results;
    input_record const record = input_record::of(event);
    bool fed = false;
    if (event.kind == character) {
        uint32_t const c = event.data.character.code_point;
        if (api_log_input_flag.load(std::memory_order_relaxed)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%x", c);
            CORVANE_LOG_HERE << "chr evt: " << utf8_of(c) << " (" << hex << ")";
        }
        fed = true;
        automaton.feed(record, &results);
        // No results but a changed pending list means the matcher is holding this character back.
        // A new composition replays the full list, which already includes it; an open one needs
        // just this character.
        if (results.empty()) {
            std::vector<input_record> const after = automaton.pending_characters();
            if (!same_characters(before, after)) {
                if (!composition) {
                    begin_composition_with_pending();
                } else {
                    input_event shown = event;
                    composition->handle_message(message_input, &shown);
                }
            }
        }
    } else {
        int32_t const code = event.data.key.key;
        uint32_t const modifiers = event.data.key.modifiers;
        // These keys skip the matcher and become a single unbound result. Code 97 with no modifier
        // or with shift passes by, while with ctrl it is fed. A negative code is fed even without
        // modifiers, unless it is the press of a modifier key.
        bool const pass_through = code == 0 || (!(modifiers & command_modifiers) && code >= 1) ||
                                  (is_modifier_key(code) && event.data.key.pressed);
        if (pass_through) {
            results.push_back({{}, record, false});
        } else {
            if (api_log_input_flag.load(std::memory_order_relaxed)) {
                char buffer[8];
                CORVANE_LOG_HERE << "key evt: " << modifier_names(modifiers) << key_name(code, buffer);
            }
            fed = true;
            automaton.feed(record, &results);
        }
    }
    bool recompose = false;
    if (!before.empty() && fed && !results.empty() && composition) {
        SP<control> const shown = std::move(composition);
        bool committed = false;
        // Decides whether the held characters came back as plain text. With j pending, results of
        // unbound j and unbound x commit the composition and leave x to run. A single result
        // carrying a command fails the check, so the composition is cancelled and the command
        // runs.
        if (before.size() <= results.size()) {
            committed = true;
            for (std::size_t i = 0; i < before.size() && committed; ++i) {
                binding_match const& r = results[i];
                committed = r.command.empty() && r.record.kind == character && r.record.window == before[i].window &&
                            r.record.code_point == before[i].code_point;
            }
        }
        if (committed) {
            // The pending characters become text through the composition.
            results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(before.size()));
            shown->handle_message(message_commit_composition, nullptr);
        } else {
            shown->handle_message(message_cancel_composition, nullptr);
        }
        recompose = true;
    }
    // An empty list means that the matcher holds the input or that the commit used it all up;
    // either way the event counts as consumed.
    bool const consumed = results.empty() ? true : run_results(results);
    // Waits until the results have run, so that their text and commands land before a new
    // composition shows what is still pending.
    if (recompose) begin_composition_with_pending();
    return consumed;
}

// Runs the matches in order and tells whether the current event is used up. One accepted command
// or noop is enough, wherever it stands in the list. Unbound input counts only in last place,
// since earlier entries may be held keys being replayed.
bool window_input_automata_aspect::run_results(std::vector<binding_match> const& results) {
    bool consumed = false;
    control* root = win->root_control();
    for (std::size_t i = 0; i < results.size() && root; ++i) {
        binding_match const& r = results[i];
        // Consumes the key without sending a message to any control, so binding a key to noop
        // silences it.
        if (r.command == "noop") {
            if (api_get_log_commands()) CORVANE_LOG_HERE << "noop command";
            consumed = true;
        } else if (!r.command.empty()) {
            if (api_get_log_commands()) CORVANE_LOG_HERE << "command: " << r.command;
            substring name;
            value args;
            if (!parse_command_string(substring(r.command), &name, &args)) {
                CORVANE_LOG_HERE << "Unable to parse command: " << r.command;
                continue;
            }
            // Passes the typed character on to a binding that matches any character. A command
            // without arguments gets a new object, so typing x gives it "character" set to "x";
            // arguments that are neither null nor an object stay untouched.
            if (r.record.kind == character && r.any_character) {
                if (args.is_null()) args.set_object();
                if (args.kind() == vkOBJECT) args.as_object()["character"] = value(utf8_of(r.record.code_point));
            }
            // Built anew for each command, because the one before may have changed what the
            // context describes.
            value_map const context = command_context(root);
            command_message message{name, &args, &context};
            if (send_to_focus_chain(message_run_command, &message, root)) {
                px_on_key_binding_command(substring(r.command));
                consumed = true;
            }
        } else {
            input_event unbound = r.record.to_event();
            if (handle_on_focus_chain(message_input, &unbound, root) && i + 1 == results.size()) consumed = true;
        }
        // The input just handled may have replaced or removed the root; a null root ends the loop
        // and drops the remaining results.
        root = win->root_control();
    }
    return consumed;
}
