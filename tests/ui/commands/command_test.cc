/*
 * Pins down what a command answers when a subclass overrides little or nothing, and how a call
 * with a context reaches the subclass. The base class's context forms forward to the context-free
 * ones unless a subclass overrides them, so the small subclasses here are mostly called through a
 * base reference. The bound_command test then checks the same defaults on a command that carries a
 * stored function, which asking for its caption or state must not run.
 */
#include "ui/commands/command.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/json_reader.h"
#include "ui/commands/bound_command.h"
#include "tests/support/json_values.h"

namespace {

using test_support::json;

// Overrides nothing but the name.
struct plain_command : command {
    // The pointer is kept, not the text, so the string must outlive the command; the tests here
    // pass literals.
    explicit plain_command(char const* n) : text(n) {}
    char const* name() const override { return text; }
    char const* text;
};

TEST(command, defaults_of_the_context_free_slots) {
    value_map const context{{"focused", value::make_bool(true)}};
    // Null, objects, a list and a string must all give the defaults. None of them has a "platform"
    // member, because that would bear on is_visible.
    for (char const* args_text : {"null", "{}", R"({"characters": "a"})", "[1, 2]", "\"text\""}) {
        value const args = json(args_text);
        plain_command c("show_overlay");
        EXPECT_EQ(c.caption(args), "Show Overlay") << args_text;
        EXPECT_EQ(c.caption(args, &context), "Show Overlay") << args_text;
        EXPECT_EQ(c.caption(args, nullptr), "Show Overlay") << args_text;
        EXPECT_TRUE(c.is_enabled(args)) << args_text;
        EXPECT_TRUE(c.is_enabled(args, &context)) << args_text;
        EXPECT_TRUE(c.is_visible(args)) << args_text;
        EXPECT_TRUE(c.is_visible(args, nullptr)) << args_text;
        EXPECT_FALSE(c.is_checked(args)) << args_text;
        // This copy shows that neither form of the default run changes the arguments it is given.
        value const before = args;
        c.run(args);
        c.run(args, &context);
        EXPECT_TRUE(args == before) << args_text;
    }
}

// The match is exact in case and length, so "linux" and "Linux " both hide the command. The member
// counts only directly inside an argument object: a list that holds such an object leaves the
// command visible.
TEST(command, a_platform_string_other_than_linux_hides_it) {
    struct {
        char const* args;
        bool visible;
    } const cases[] = {
        {R"({"platform": "Linux"})", true},
        {R"({"platform": "Linux", "other": 1})", true},
        {R"({"platform": "!Linux"})", false},
        {R"({"platform": "linux"})", false},
        {R"({"platform": "Linux "})", false},
        {R"({"platform": "Windows"})", false},
        {R"({"platform": ""})", false},
        // Only a string counts.
        {R"({"platform": 1})", true},
        {R"({"platform": null})", true},
        {R"({"platform": ["Windows"]})", true},
        {R"({"platform": {"name": "Windows"}})", true},
        {R"({"platforms": "Windows"})", true},
        {R"([{"platform": "Windows"}])", true},
        {R"("Windows")", true},
    };
    plain_command c("noop");
    for (auto const& k : cases) {
        value const args = json(k.args);
        EXPECT_EQ(c.is_visible(args), k.visible) << k.args;
        EXPECT_EQ(c.is_visible(args, nullptr), k.visible) << k.args;
    }
}

// Overrides every context-free slot, so the context forms must reach them.
struct recording_command : command {
    char const* name() const override { return "recording"; }
    // Each override logs its own name, keeps a copy of the arguments and gives an answer that
    // differs from the base default. A context form that fell back on the default instead of
    // forwarding would therefore show up in the result as well as in the log.
    std::string caption(value const& args) override {
        seen.push_back("caption");
        last = args;
        return "Own Caption";
    }
    void run(value const& args) override {
        seen.push_back("run");
        last = args;
    }
    bool is_enabled(value const& args) override {
        seen.push_back("is_enabled");
        last = args;
        return false;
    }
    bool is_visible(value const& args) override {
        seen.push_back("is_visible");
        last = args;
        return false;
    }
    bool is_checked(value const& args) override {
        seen.push_back("is_checked");
        last = args;
        return true;
    }
    std::vector<std::string> seen;
    value last;
};

TEST(command, the_context_forms_forward_to_the_context_free_ones) {
    value_map const context{{"area", value("text")}};
    value const args = json(R"({"by": "lines", "forward": false})");
    recording_command r;
    // Overriding the context-free forms hides the base's two-argument overloads in
    // recording_command, so the calls have to go through a base reference.
    command& c = r;
    EXPECT_EQ(c.caption(args, &context), "Own Caption");
    EXPECT_TRUE(r.last == args);
    // Without this reset the next check of last could pass on the arguments stored by the call
    // before.
    r.last.set_null();
    c.run(args, &context);
    EXPECT_TRUE(r.last == args);
    r.last.set_null();
    EXPECT_FALSE(c.is_enabled(args, &context));
    EXPECT_TRUE(r.last == args);
    r.last.set_null();
    EXPECT_FALSE(c.is_visible(args, nullptr));
    EXPECT_TRUE(r.last == args);
    EXPECT_TRUE(c.is_checked(args));
    // Five calls leave five entries in call order, so each form reaches its own slot once and
    // consults no other on the way.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"caption", "run", "is_enabled", "is_visible", "is_checked"}));
}

// A command that answers at the context level does not reach the plain forms.
struct context_command : plain_command {
    context_command() : plain_command("context_command") {}
    using plain_command::run;
    // The bare address is kept so that the test can tell the caller's own map from a copy of it.
    void run(value const&, value_map const* context) override { got_context = context; }
    value_map const* got_context = nullptr;
};

TEST(command, overriding_the_context_form_receives_the_context) {
    value_map const context{{"x", value::make_int(1)}};
    context_command c;
    static_cast<command&>(c).run(value(), &context);
    EXPECT_EQ(c.got_context, &context);
    // caption is not overridden here, so it still comes from the name, even when a context is
    // passed.
    EXPECT_EQ(c.caption(value(), &context), "Context Command");
}

TEST(command, deleting_through_the_base_destroys_the_derived_object) {
    struct counted : plain_command {
        explicit counted(int* d) : plain_command("counted"), destroyed(d) {}
        // This override compiles only if the base destructor is virtual, which deleting through a
        // command pointer requires. The counter lives outside the object, so it can be read after
        // the deletion.
        ~counted() override { ++*destroyed; }
        int* destroyed;
    };
    int destroyed = 0;
    std::unique_ptr<command> c(new counted(&destroyed));
    c.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(bound_command, runs_its_function_whatever_the_arguments) {
    int runs = 0;
    // The lambda holds runs by reference, so runs is declared first and outlives the command.
    bound_command c("start_record_macro", [&runs] { ++runs; });
    value_map const context{{"k", value("v")}};
    EXPECT_STREQ(c.name(), "start_record_macro");
    c.run(value());
    c.run(json(R"({"ignored": true})"), &context);
    command& base = c;
    base.run(json("[1]"), nullptr);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(base.caption(value(), nullptr), "Start Record Macro");
    EXPECT_TRUE(base.is_enabled(value(), nullptr));
    EXPECT_TRUE(base.is_visible(value(), nullptr));
    // Holding a function does not lift the platform rule: "Mac" is not "Linux", so the command is
    // hidden.
    EXPECT_FALSE(base.is_visible(json(R"({"platform": "Mac"})"), nullptr));
    EXPECT_FALSE(base.is_checked(value()));
    EXPECT_EQ(runs, 3) << "asking about a bound command does not run it";
}

}  // namespace
