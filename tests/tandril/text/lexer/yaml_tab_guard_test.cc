// The guard against the YAML parser's double free, checked against the
// parser itself: generated texts full of explicit keys, tabs and block
// indicators go to the parser in a child process, and every text on which
// the parser crashes must be one the guard refuses.

#include "tandril/text/lexer/yaml_tab_guard.h"

#include <gtest/gtest.h>
#include <libfyaml.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// Whether the parser, left to itself in a child, ends by a signal.
bool parser_crashes_on(std::string const& text) {
    pid_t const child = fork();
    if (child == 0) {
        alarm(10);
        fy_parse_cfg config{};
        config.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DISABLE_DEPTH_LIMIT);
        fy_parser* parser = fy_parser_create(&config);
        fy_parser_set_string(parser, text.data(), text.size());
        while (fy_event* event = fy_parser_parse(parser)) fy_parser_event_free(parser, event);
        fy_parser_destroy(parser);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    // The sanitizer build reports the damage and exits with its own status.
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// A ":" followed by blanks holding a tab and then a block indicator,
// anywhere: without one the parser cannot meet the fault.
bool has_tab_before_block_indicator(std::string const& text) {
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        size_t next = colon + 1;
        bool tab = false;
        for (; next < text.size() && (text[next] == ' ' || text[next] == '\t'); ++next) tab = tab || text[next] == '\t';
        if (tab && next < text.size() && std::string_view("?:|>-").find(text[next]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string printable(std::string const& text) {
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
    return shown;
}

TEST(yaml_tab_guard, refuses_every_generated_text_that_crashes_the_parser) {
    char const* const pieces[] = {"? ",    "?\t",  "\n? ",  "\n  ? ", "\n- ? ", "a",     "b:",    "k",    ":\t|",
                                  ":\t-",  ":\t>", ":\t?",  ": \t|",  " ",      "\t",    "\n",    "\n ",  "\n  ",
                                  "\n   ", "- ",   ": ",    "#",      "# ? ",   "'",     "\"",    "[",    "]",
                                  "{",     "}",    ",",     "&a ",    "*a",     "!t ",   "---\n", "...\n", "|\n",
                                  ">\n",   "\r",   "\r\n",  "x y",    "'s' ",   "\"d\"", "[a]",   "{a: b}", "-x",
                                  "?x",    ":x"};
    // The child does see the fault: texts known to crash the parser.
    for (char const* known : {"? A:\t>", "?\n  b:\t|\n", "? a\n---\n- b:\t|\n", "? [a]:\t|\n", "?:\t: ? b:\t-"}) {
        std::string const text = std::string("%YAML 1.2\n---\n") + known;
        EXPECT_TRUE(parser_crashes_on(text)) << printable(known);
        EXPECT_NE(find_tab_the_parser_cannot_refuse(text), nullptr) << printable(known);
    }
    std::mt19937 random(92);
    int reached = 0;
    for (int i = 0; i < 600; ++i) {
        std::string body;
        for (int n = 2 + static_cast<int>(random() % 24); n > 0; --n) body += pieces[random() % std::size(pieces)];
        std::string const text = "%YAML 1.2\n---\n" + body;
        // A child costs time, much of it under the sanitizer: only texts
        // that hold such a tab at all and that the guard lets through go
        // to one.
        if (!has_tab_before_block_indicator(text) || find_tab_the_parser_cannot_refuse(text)) continue;
        ++reached;
        EXPECT_FALSE(parser_crashes_on(text)) << printable(body);
    }
    EXPECT_GT(reached, 100);
}

}  // namespace
