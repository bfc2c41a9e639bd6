#pragma once
// Headless Chromium as an oracle: documents become the srcdoc of iframes of
// given sizes in one page, whose script writes its JSON answer into the page,
// read back with --dump-dom.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/value.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace test_support {

struct chromium_frame {
    std::string document;
    int width = 800;
    int height = 50;
};

inline std::string escape_attribute(std::string const& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

inline std::string unescape_text(std::string const& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        static char const* const entities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
        bool replaced = false;
        for (auto const& e : entities) {
            if (text.compare(i, std::strlen(e[0]), e[0]) == 0) {
                out += e[1];
                i += std::strlen(e[0]) - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

// The value the script wrote as JSON into the element with the id "out",
// after the page loaded; false (with a test failure) when the run failed.
// The documents of a file under tests/html/, separated by lines "====".
inline std::vector<std::string> read_documents(std::string const& name) {
    std::ifstream in(source_dir() + "/tests/html/" + name);
    std::vector<std::string> documents(1);
    for (std::string line; std::getline(in, line);) {
        if (line == "====") {
            documents.emplace_back();
        } else {
            documents.back() += line + "\n";
        }
    }
    return documents;
}

// The document with the sheet first in its head, as a style element of the
// id "control-sheet".
inline std::string with_sheet_first(std::string const& doc, std::string const& sheet) {
    std::string out = doc;
    size_t const head = out.find("<head>");
    if (head != std::string::npos) {
        out.insert(head + 6, "<style id=\"control-sheet\">" + sheet + "</style>");
    }
    return out;
}

// `hinting` is Chromium's font hinting switch, empty for the platform's.
inline bool chromium_frames_answer(std::vector<chromium_frame> const& frames, char const* script, value* answer,
                                   std::string const& hinting = {}) {
    temporary_folder folder;
    EXPECT_FALSE(folder.path().empty());
    std::ofstream page(folder.path() + "/page.html");
    page << "<!doctype html><html><body>";
    for (chromium_frame const& frame : frames) {
        page << "<iframe scrolling=\"no\" width=\"" << frame.width << "\" height=\"" << frame.height << "\" srcdoc=\""
             << escape_attribute(frame.document) << "\"></iframe>";
    }
    page << "<pre id=\"out\"></pre><script>" << script << "</script></body></html>";
    page.close();
    // A private home, no network of its own (updates, sync, first-run pages);
    // the browser's complaints about the missing desktop bus are dropped. Its
    // sandbox cannot start as root, so only then is it left off.
    auto const run = run_command(
        {"sh", "-c",
         "HOME=\"$1\" exec chromium --headless --disable-gpu --disable-quic --no-first-run "
         "--disable-background-networking --disable-component-update --disable-sync $2 "
         "$3 --user-data-dir=\"$1/profile\" --dump-dom \"file://$1/page.html\" 2>/dev/null",
         "chromium", folder.path(), geteuid() == 0 ? "--no-sandbox" : "", hinting});
    EXPECT_EQ(run.exit_status, 0);
    size_t const begin = run.out.find("<pre id=\"out\">");
    size_t const end = run.out.find("</pre>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no answer in the page chromium dumped";
        return false;
    }
    std::string const json = unescape_text(run.out.substr(begin + 14, end - begin - 14));
    char const* message = nullptr;
    if (!parse_value(substring(json), answer, nullptr, nullptr, &message)) {
        ADD_FAILURE() << message;
        return false;
    }
    return true;
}

}  // namespace test_support
