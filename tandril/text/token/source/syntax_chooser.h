#pragma once
// syntax_chooser: how a file reader learns the syntax of the file it reads.
// It is called once, from the reader, with what the first piece of the file
// says; whoever opened the file decides on the main thread, where the
// buffer's settings live, and gives back the syntax to lex with, or null to
// keep the one the storage has.
//
// main_thread_syntax_chooser builds such a chooser from a decision made on
// the main thread: a reader thread posts the question and waits for the
// answer; on the main thread itself (a synchronous load) the question is
// answered in place, since waiting there would wait for itself.

#include <memory>
#include <string>
#include <utility>

#include "core/function.h"
#include "core/main_thread_queue.h"
#include "core/ref_counted.h"
#include "core/semaphore.h"
#include "core/thread.h"
#include "tandril/text/syntax/syntax_handle.h"

// What the reader knows when it asks.
inline constexpr int syntax_mode_over_size_limit = 0;  // too large to match by the first line; no text
inline constexpr int syntax_mode_hexadecimal = 1;      // shown as "Hexadecimal"; no text
inline constexpr int syntax_mode_first_line = 2;       // the text is the file's first line

using syntax_chooser = function<SP<SyntaxHandle>(int mode, char32_t const* begin, char32_t const* end)>;

namespace syntax_chooser_detail {

// One question, answered once: by the decision, or with null when the
// question is dropped unasked (the main queue cleared) so that the reader
// never waits for ever.
struct answer {
    semaphore ready{0};
    SP<SyntaxHandle> syntax;
};

template <class Target, class Decide>
struct question {
    question(weak_ref<Target> target, Decide* decide, int mode, std::u32string text,
             std::shared_ptr<answer> reply)
        : target(std::move(target)), decide(decide), mode(mode), text(std::move(text)), reply(std::move(reply)) {}
    question(question&&) noexcept = default;
    ~question() {
        if (reply) reply->ready.signal();
    }

    void operator()() {
        // A target closed meanwhile gets no syntax.
        if (SP<Target> alive = target.resolve()) reply->syntax = (*decide)(*alive, mode, text);
        std::exchange(reply, nullptr)->ready.signal();
    }

    weak_ref<Target> target;
    Decide* decide;  // owned by the chooser, which waits while the question is out
    int mode;
    std::u32string text;
    std::shared_ptr<answer> reply;
};

}  // namespace syntax_chooser_detail

// `decide` (Target&, int mode, std::u32string const& first_line) →
// SP<SyntaxHandle> runs on the main thread while the target lives; the
// chooser holds only a weak reference, so a closed target is never revived
// and its question is answered with null.
template <class Target, class Decide>
syntax_chooser main_thread_syntax_chooser(weak_ref<Target> target, Decide decide) {
    return [target = std::move(target), decide = std::make_unique<Decide>(std::move(decide))](
               int mode, char32_t const* begin, char32_t const* end) -> SP<SyntaxHandle> {
        std::u32string text(begin, end);
        if (is_main_thread()) {
            SP<Target> alive = target.resolve();
            return alive ? (*decide)(*alive, mode, text) : nullptr;
        }
        auto reply = std::make_shared<syntax_chooser_detail::answer>();
        px_run_on_main_thread(
            syntax_chooser_detail::question<Target, Decide>(target, decide.get(), mode, std::move(text), reply), 0);
        reply->ready.wait();
        return std::move(reply->syntax);
    };
}
