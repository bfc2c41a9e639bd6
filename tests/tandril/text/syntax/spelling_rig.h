#pragma once
// What the spelling tests share: "res://" URLs served by a test's resource
// loader (res_urls.h), tiny dictionaries written into a loader, Debian's
// American English dictionary, and Hunspell's own program as the oracle.

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "tests/support/oracle.h"
#include "tests/support/res_urls.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace test_support {

// A dictionary of plain words without affixes, in UTF-8.
inline void put_word_dictionary(scheme_test_loader& loader, std::string const& dic_path,
                                std::vector<std::string> const& words) {
    std::string dic = std::to_string(words.size()) + "\n";
    for (std::string const& word : words) dic += word + "\n";
    loader.files[dic_path] = dic;
    loader.files[dic_path.substr(0, dic_path.size() - 3) + "aff"] = "SET UTF-8\n";
}

inline std::string file_bytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Debian's en_US, as the packages would ship it.
inline char const debian_en_us[] = "/usr/share/hunspell/en_US";
inline char const en_us_path[] = "Packages/Language - English/en_US.dic";

inline bool have_en_us() { return !file_bytes(std::string(debian_en_us) + ".dic").empty(); }

inline void put_en_us(scheme_test_loader& loader) {
    loader.files[en_us_path] = file_bytes(std::string(debian_en_us) + ".dic");
    loader.files["Packages/Language - English/en_US.aff"] = file_bytes(std::string(debian_en_us) + ".aff");
}

inline std::string fixture_dir() { return source_dir() + "/tests/tandril/text/syntax/fixtures/spelling"; }

// The text with about one word in four misspelt by a swap, a dropped, a
// doubled or a changed letter, the same for the same seed.
inline std::string misspell(std::string const& text, unsigned seed) {
    std::mt19937 random(seed);
    std::string out;
    std::string word;
    auto flush = [&] {
        if (word.size() > 3 && random() % 4 == 0) {
            std::size_t const at = 1 + random() % (word.size() - 2);
            switch (random() % 4) {
            case 0: std::swap(word[at], word[at + 1]); break;
            case 1: word.erase(at, 1); break;
            case 2: word.insert(at, 1, word[at]); break;
            default: word[at] = word[at] == 'e' ? 'a' : 'e'; break;
            }
        }
        out += word;
        word.clear();
    };
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
            continue;
        }
        flush();
        out += c;
    }
    flush();
    return out;
}

}  // namespace test_support
