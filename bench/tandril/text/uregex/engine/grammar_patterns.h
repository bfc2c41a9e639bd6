#pragma once
// The regex patterns of .tmLanguage grammars (property lists in XML form):
// the <string> after each match, begin, end and while key.

#include <string>
#include <vector>

namespace regex_bench {

inline std::string xml_unescape(std::string const& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t const semi = s.find(';', i);
        std::string const name = s.substr(i + 1, semi - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else out += s.substr(i, semi - i + 1);
        i = semi;
    }
    return out;
}

// The <string> after each <key>match</key>, begin, end or while.
inline std::vector<std::string> patterns_of_plist(std::string const& text) {
    std::vector<std::string> out;
    for (char const* key : {"<key>match</key>", "<key>begin</key>", "<key>end</key>", "<key>while</key>"}) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t const open = text.find("<string>", at);
            size_t const close = text.find("</string>", open);
            if (open == std::string::npos || close == std::string::npos) break;
            out.push_back(xml_unescape(text.substr(open + 8, close - open - 8)));
        }
    }
    return out;
}

}  // namespace regex_bench
