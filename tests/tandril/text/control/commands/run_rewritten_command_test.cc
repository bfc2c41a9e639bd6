// Plug-in rewrites of a command before it runs: the chain, its loops and its
// cap, unknown and disabled targets, and the order of the handler's slots.

#include "tandril/text/control/commands/run_rewritten_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/api_log.h"
#include "plugin/plugin_handler.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"

namespace {

using test_support::json;

using rename_map = std::map<std::string, std::string>;

// One event of the run, in order: "rewrite a", "run b {...}", "post b".
using event_log = std::vector<std::string>;

std::string with_args(std::string const& text, value const& args) {
    std::ostringstream out;
    out << text;
    if (args.kind() != vkNULL) out << ' ' << args;
    return out.str();
}

class recording_command : public command {
public:
    recording_command(char const* name, bool enabled, event_log* events)
        : name_(name), enabled_(enabled), events_(events) {}
    char const* name() const override { return name_; }
    bool is_enabled(value const&) override { return enabled_; }
    void run(value const& args) override { events_->push_back(with_args(std::string("run ") + name_, args)); }

private:
    char const* name_;
    bool enabled_;
    event_log* events_;
};

// Commands "a", "b" and "c", and "off", which is disabled.
class commands_control : public control {
public:
    explicit commands_control(event_log* events) : events_(events) {}
    void create_commands(std::vector<command*>* out) override {
        for (char const* name : {"a", "b", "c"}) out->push_back(new recording_command(name, true, events_));
        out->push_back(new recording_command("off", false, events_));
    }

private:
    event_log* events_;
};

class rewriting_handler : public plugin_handler {
public:
    rewriting_handler(std::function<rewritten_command(std::string const&, value const&)> rewrite, event_log* events)
        : rewrite_(std::move(rewrite)), events_(events) {}
    rewritten_command on_text_command(substring name, value const& args) override {
        ++asked;
        events_->push_back(with_args("rewrite " + name.str(), args));
        return rewrite_(name.str(), args);
    }
    void on_post_text_command(substring name, value const& args) override {
        events_->push_back(with_args("post " + name.str(), args));
    }
    bool on_query_completions(substring, substring, std::vector<int64_t> const&, bool,
                              function<void(completion_data&&) &&>&&) override {
        return false;
    }
    int asked = 0;

private:
    std::function<rewritten_command(std::string const&, value const&)> rewrite_;
    event_log* events_;
};

struct rewrite_rig {
    explicit rewrite_rig(rename_map renames)
        : handler(
              [renames](std::string const& name, value const& args) -> rewritten_command {
                  auto found = renames.find(name);
                  if (found == renames.end()) return {};
                  return {found->second, args};
              },
              &events) {}
    bool run(char const* name, char const* args = "null", bool with_handler = true) {
        value const arguments = json(args);
        return run_rewritten_command(*target, with_handler ? &handler : nullptr, name, arguments, nullptr);
    }
    event_log events;
    SP<commands_control> target{new commands_control(&events)};
    rewriting_handler handler;
};

TEST(RunRewrittenCommandTest, WithoutHandlerRunsEnabledCommandsOnly) {
    rewrite_rig rig(rename_map{});
    EXPECT_TRUE(rig.run("a", "{\"n\": 1}", false));
    EXPECT_FALSE(rig.run("missing", "null", false));
    EXPECT_FALSE(rig.run("off", "null", false));
    EXPECT_EQ(rig.events, (event_log{"run a {n: 1}"}));
}

TEST(RunRewrittenCommandTest, ChainRunsTheLastNameAndPostsIt) {
    rewrite_rig rig(rename_map{{"a", "b"}, {"b", "c"}});
    test_support::log_lines log;
    api_log_commands(true);
    EXPECT_TRUE(rig.run("a", "{\"x\": true}"));
    api_log_commands(false);
    EXPECT_EQ(rig.events, (event_log{"rewrite a {x: true}", "rewrite b {x: true}", "rewrite c {x: true}",
                                     "run c {x: true}", "post c {x: true}"}));
    EXPECT_TRUE(log.has("plugin rewritten command: b"));
    EXPECT_TRUE(log.has("plugin rewritten command: c"));
}

TEST(RunRewrittenCommandTest, RewriteLogLinesOnlyWithCommandLogging) {
    rewrite_rig rig(rename_map{{"a", "b"}});
    test_support::log_lines log;
    EXPECT_TRUE(rig.run("a"));
    EXPECT_TRUE(log.containing("plugin rewritten command").empty());
}

TEST(RunRewrittenCommandTest, LoopBackToAPairSeenRunsNothing) {
    rewrite_rig rig(rename_map{{"a", "b"}, {"b", "a"}});
    test_support::log_lines log;
    EXPECT_TRUE(rig.run("a"));
    EXPECT_EQ(rig.events, (event_log{"rewrite a", "rewrite b"}));
    EXPECT_TRUE(log.has("Error rewriting command a. Encountered infinite loop"));
}

TEST(RunRewrittenCommandTest, SameNameWithOtherArgumentsIsNoLoop) {
    // a {n: 0} → a {n: 1} → b: the pair differs, so the chain goes on.
    rewrite_rig rig(rename_map{});
    rig.handler = rewriting_handler(
        [](std::string const& name, value const& args) -> rewritten_command {
            if (name == "a" && args.kind() == vkNULL) return {"a", json("{\"n\": 1}")};
            if (name == "a") return {"b", args};
            return {};
        },
        &rig.events);
    EXPECT_TRUE(rig.run("a"));
    EXPECT_EQ(rig.events.back(), "post b {n: 1}");
}

TEST(RunRewrittenCommandTest, UnknownOrDisabledTargetAnswersFalse) {
    for (char const* target : {"missing", "off"}) {
        rewrite_rig rig(rename_map{{"a", target}});
        EXPECT_FALSE(rig.run("a")) << target;
        EXPECT_EQ(rig.events, (event_log{"rewrite a"})) << target;
    }
}

TEST(RunRewrittenCommandTest, UnknownFirstNameIsNotOfferedToTheHandler) {
    rewrite_rig rig(rename_map{{"missing", "a"}});
    EXPECT_FALSE(rig.run("missing"));
    EXPECT_EQ(rig.handler.asked, 0);
}

TEST(RunRewrittenCommandTest, EverNewArgumentsStopAtTheCap) {
    rewrite_rig rig(rename_map{});
    rig.handler = rewriting_handler(
        [](std::string const&, value const& args) -> rewritten_command {
            int64_t const n = args.kind() == vkINT ? args.as_int() : 0;
            return {"a", value::make_int(n + 1)};
        },
        &rig.events);
    test_support::log_lines log;
    EXPECT_TRUE(rig.run("a"));
    // Asked once for the call's own pair and once per rewrite it allows.
    EXPECT_EQ(rig.handler.asked, max_command_rewrites + 1);
    for (std::string const& event : rig.events) EXPECT_EQ(event.rfind("run", 0), std::string::npos) << event;
    EXPECT_TRUE(log.has("Error rewriting command a. Encountered infinite loop"));
}

}  // namespace
