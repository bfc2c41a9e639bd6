// Building scope paths: the four path operations against a Python model of
// their string rules over random paths, and the scopes patterns store.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/lexer/compiled_context.h"
#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/scope_paths.h"
#include "tests/core/core_environment.h"
#include "tests/support/oracle.h"
#include "tests/support/property_iterations.h"

namespace {

// The initializer runs before main, so the environment is registered before RUN_ALL_TESTS, as
// googletest requires. googletest owns the object and deletes it, so nothing here may.
testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

// The rules as text operations on the path with its trailing blank.
char const* const python_model = R"(
import sys
def blanks_from_start(t, n):
    seen = 0
    for i, c in enumerate(t):
        if c == ' ':
            seen += 1
            if seen == n: return i + 1
    return -1
def join(p, s): return p + s + ' ' if s else p
def drop(p, n):
    if n < 0: return ''
    want = n + 1
    for i in range(len(p), 0, -1):
        if p[i - 1] == ' ':
            want -= 1
            if want == 0: return p[:i]
    return ''
def remove(p, keep, n):
    if keep == 0:
        if n <= 0: return ''
        a = blanks_from_start(p, n)
        return '' if a < 0 else p[a:]
    h = blanks_from_start(p, keep)
    if h < 0: return p
    out = p[:h]
    if n != -1:
        a = blanks_from_start(p, keep + n)
        if a >= 0 and a < len(p): out += p[a:]
    return out
for line in sys.stdin:
    op, a, b, c = line.rstrip('\n').split('|')
    if op == 'join': r = join(a, b)
    elif op == 'concat': r = a + b
    elif op == 'drop': r = drop(a, int(b))
    else: r = remove(a, int(b), int(c))
    print('[' + r + ']')
)";

// Returns none to five scopes, each followed by a blank, so a path is either empty or ends in a
// blank. Dots do not separate scopes: "a b.c.d " holds two. Names may repeat. The modulus in the
// loop must stay equal to the number of names.
std::string random_path(std::mt19937& random) {
    static char const* const names[] = {"source.c", "meta.block", "string.quoted", "a", "b.c.d", "punct"};
    std::string path;
    int const scopes = static_cast<int>(random() % 6);
    for (int i = 0; i < scopes; ++i) path += std::string(names[random() % 6]) + " ";
    return path;
}

TEST(scope_paths, PathOperationsMatchTheStringModel) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    // The fixed seed makes each run ask the same questions, so a failure can be repeated.
    std::mt19937 random(21);
    ScopeNameTable table;
    std::string scratch;
    std::ostringstream input;
    std::vector<std::string> ours;
    int const cases = token_testing::property_iterations(400);
    for (int i = 0; i < cases; ++i) {
        std::string const a = random_path(random);
        std::string const b = random_path(random);
        ScopeName const* path = table.intern(substring(a));
        // From -1 to 6, past the five scopes a path can hold. In the model -1 empties the path for
        // drop, and for remove takes all that follows the kept scopes. Dropping 0 leaves the path
        // whole.
        int const n = static_cast<int>(random() % 8) - 1;
        int const keep = static_cast<int>(random() % 5);
        // The join takes its scope without the trailing blank and adds one itself, so the blank is
        // cut here. The text may still hold several scopes, such as "a punct".
        std::string const scope_text = b.empty() ? "" : b.substr(0, b.size() - 1);
        // The model unpacks exactly four fields a line, so unused ones are still written as empty.
        // Each question must be followed by its own answer in `ours`, since the two are later
        // matched by order alone.
        input << "join|" << a << "|" << scope_text << "|\n";
        ours.push_back(join_scope_path(path, table, scope_text.c_str(), scratch)->text().str());
        input << "concat|" << a << "|" << b << "|\n";
        ours.push_back(concat_scope_paths(path, table, table.intern(substring(b)), scratch)->text().str());
        input << "drop|" << a << "|" << n << "|\n";
        ours.push_back(drop_last_scopes(path, table, n)->text().str());
        // For example, "a punct a " with keep 1 and n 1 keeps "a ", skips "punct " and gives "a a
        // ".
        input << "remove|" << a << "|" << keep << "|" << n << "\n";
        ours.push_back(remove_scopes(path, table, keep, n, scratch)->text().str());
    }
    // One Python run answers all the questions, one line each. The questions are read again
    // alongside only to name the failing one.
    std::istringstream model(test_support::run_python(python_model, input.str()));
    std::istringstream questions(input.str());
    std::string expected, question;
    for (std::string const& got : ours) {
        // A model that stopped early fails here, before a leftover answer could be compared.
        ASSERT_TRUE(std::getline(model, expected));
        std::getline(questions, question);
        EXPECT_EQ("[" + got + "]", expected) << question;
    }
}

// The results are compared as pointers, which relies on the table giving equal texts the same
// ScopeName. A null path counts as empty, and two null paths give the interned empty path, not
// null.
TEST(scope_paths, NullPaths) {
    ScopeNameTable table;
    std::string scratch;
    ScopeName const* empty = table.intern(substring(""));
    ScopeName const* a = table.intern(substring("a "));
    EXPECT_EQ(join_scope_path(nullptr, table, nullptr, scratch), empty);
    EXPECT_EQ(join_scope_path(a, table, "", scratch), a);
    EXPECT_EQ(concat_scope_paths(nullptr, table, a, scratch), a);
    EXPECT_EQ(concat_scope_paths(a, table, nullptr, scratch), a);
    EXPECT_EQ(concat_scope_paths(nullptr, table, nullptr, scratch), empty);
}

struct enter_case {
    char const* pattern_scope;
    int kept;
    int clear;
    char const* meta;
    char const* scope;
    int new_clear;
};

// The meta scope goes in after the first `kept` scopes, and `clear` takes scopes from the end of
// those kept. When `clear` is 0 the count returned is `kept` itself, even 3 over a path of one
// scope. Otherwise it is what is left of `clear`: with 2 kept and 3 to clear, both go and 1
// remains. Clearing -1 removes all the kept scopes and stays -1.
TEST(scope_paths, EnterScope) {
    enter_case const cases[] = {
        {"p.a p.b x ", 0, 2, "m ", "m p.a p.b x ", 2},
        {"p.a p.b x ", 2, 0, "m ", "p.a p.b m x ", 2},
        {"p.a p.b x ", 2, 1, "m ", "p.a m x ", 0},
        {"p.a p.b x ", 2, 2, "m ", "m x ", 0},
        {"p.a p.b x ", 2, 3, "m ", "m x ", 1},
        {"p.a p.b x ", 2, -1, "m ", "m x ", -1},
        {"p.a ", 3, 0, "m ", "p.a m ", 3},
        {"p.a ", 3, 2, "m ", "m ", 1},
        {"p.a p.b ", 1, 0, "", "p.a p.b ", 1},
    };
    for (enter_case const& c : cases) {
        ScopeNameTable table;
        std::string scratch;
        // An empty meta scope is passed as null, not as an interned empty path.
        ScopeName const* meta = *c.meta ? table.intern(substring(c.meta)) : nullptr;
        auto [scope, clear] = enter_scope(table, table.intern(substring(c.pattern_scope)), c.kept, c.clear, meta, scratch);
        EXPECT_EQ(scope->text().str(), c.scope) << c.pattern_scope << " kept " << c.kept << " clear " << c.clear;
        EXPECT_EQ(clear, c.new_clear) << c.pattern_scope << " kept " << c.kept << " clear " << c.clear;
    }
}

struct pattern_scope_case {
    int version;
    char const* meta;
    char const* content;
    PatternAction action;
    std::vector<std::pair<char const*, int>> targets;  // meta scope, clear_scopes
    char const* stored;
    int clear;
};

// In version 2 a push applies its targets in turn: meta.d clearing 1 removes the meta.c just
// added. A set drops the content scope first, and a branch ignores its targets' scopes. In version
// 1 a push clears before adding either meta scope, and not by the plain sum: clears of 1 and 0
// over nothing leave 2. A version 1 set keeps the content scope and clears nothing.
TEST(scope_paths, PatternScopes) {
    using T = std::vector<std::pair<char const*, int>>;
    pattern_scope_case const cases[] = {
        {2, "meta.a", "meta.b", action_push, T{{"meta.c", 0}}, "meta.a meta.b meta.c punct ", 0},
        {2, "meta.a", "meta.b", action_set, T{{"meta.c", 0}}, "meta.a meta.c punct ", 0},
        {2, "meta.a", "meta.b", action_pop, T{}, "meta.a punct ", 0},
        {2, "meta.a", "meta.b", action_push, T{{"meta.c", 1}}, "meta.a meta.c punct ", 0},
        {2, "meta.a", "meta.b", action_push, T{{"meta.c", 3}}, "meta.c punct ", 1},
        {2, "meta.a", "meta.b", action_push, T{{"meta.c", -1}}, "meta.c punct ", -1},
        {2, "meta.a", "meta.b", action_none, T{}, "meta.a meta.b punct ", 0},
        {2, "meta.a", "meta.b", action_branch, T{{"meta.c", 0}}, "meta.a meta.b punct ", 2},
        {2, "", "", action_push, T{{"meta.c", 2}}, "meta.c punct ", 2},
        {2, "meta.a", "", action_push, T{{"meta.c", 0}, {"meta.d", 1}}, "meta.a meta.d punct ", 0},
        {1, "meta.a", "meta.b", action_push, T{{"meta.c", 1}}, "meta.a meta.c punct ", 0},
        {1, "meta.a", "meta.b", action_push, T{{"meta.c", 3}}, "meta.c punct ", 1},
        {1, "meta.a", "meta.b", action_push, T{{"meta.c", 1}, {"meta.d", 1}}, "meta.c meta.d punct ", 0},
        {1, "meta.a", "meta.b", action_set, T{{"meta.c", 2}}, "meta.a meta.b meta.c punct ", 0},
        {1, "", "", action_push, T{{"meta.c", 1}, {"meta.d", 0}}, "meta.c meta.d punct ", 2},
    };
    for (pattern_scope_case const& c : cases) {
        ScopeNameTable table;
        std::string scratch;
        // Adds the trailing blank that stored paths carry, and turns an empty text into null.
        auto path = [&](char const* text) -> ScopeName const* {
            return *text ? table.intern(substring(std::string(text) + " ")) : nullptr;
        };
        CompiledContext context;
        context.version = static_cast<uint8_t>(c.version);
        context.meta_scope = path(c.meta);
        // The inner scope is the meta scope followed by the content scope, each with its blank:
        // "meta.a meta.b ". With both empty it is null.
        std::string inner = std::string(c.meta) + (*c.meta ? " " : "") + c.content + (*c.content ? " " : "");
        context.inner_scope = inner.empty() ? nullptr : table.intern(substring(inner));
        // Sized once before any address is taken: growing the vector later would leave `pointers`
        // dangling.
        std::vector<CompiledContext> targets(c.targets.size());
        std::vector<CompiledContext const*> pointers;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            targets[i].meta_scope = path(c.targets[i].first);
            targets[i].clear_scopes = c.targets[i].second;
            pointers.push_back(&targets[i]);
        }
        pattern_scope made = make_pattern_scope(table, context, c.action, pointers, true, "punct", scratch);
        // Only the first target is named, so rows that differ in later targets or in clears can
        // share a label.
        std::string const label = std::string("v") + std::to_string(c.version) + " action " + std::to_string(c.action) +
                                  " into " + (c.targets.empty() ? "-" : c.targets[0].first);
        EXPECT_EQ(made.scope->text().str(), c.stored) << label;
        EXPECT_EQ(made.clear, c.clear) << label;
    }
}

}  // namespace
