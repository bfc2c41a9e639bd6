#include "tandril/text/lexer/case_blind_class.h"

#include <oniguruma.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The library's case data: pairs of single characters that fold together,
// and the characters that fold to several.
struct case_data {
    std::vector<std::pair<char32_t, char32_t>> pairs;
    std::vector<std::pair<char32_t, std::u32string>> several;
};

int collect(OnigCodePoint from, OnigCodePoint* to, int to_length, void* arg) {
    auto* data = static_cast<case_data*>(arg);
    if (to_length == 1) data->pairs.emplace_back(from, to[0]);
    else if (to_length > 1) data->several.emplace_back(from, std::u32string(to, to + to_length));
    return 0;
}

case_data const& library_case_data() {
    static case_data const data = [] {
        case_data made;
        ONIGENC_APPLY_ALL_CASE_FOLD(ONIG_ENCODING_UTF32_LE, onig_get_default_case_fold_flag(), collect, &made);
        return made;
    }();
    return data;
}

// The class compiled without folding, asked one character at a time.
class class_probe {
public:
    explicit class_probe(std::u32string const& bracket_class) {
        auto const* begin = reinterpret_cast<OnigUChar const*>(bracket_class.data());
        OnigErrorInfo info{};
        if (onig_new(&regex, begin, begin + bracket_class.size() * sizeof(char32_t), ONIG_OPTION_NONE,
                     ONIG_ENCODING_UTF32_LE, ONIG_SYNTAX_RUBY, &info) != ONIG_NORMAL)
            regex = nullptr;
    }
    ~class_probe() {
        if (regex) onig_free(regex);
    }
    class_probe(class_probe const&) = delete;
    class_probe& operator=(class_probe const&) = delete;

    bool compiled() const { return regex != nullptr; }

    // Each character is asked once: most stand in several pairs.
    bool holds(char32_t c) {
        auto const known = answers.find(c);
        if (known != answers.end()) return known->second;
        auto const* text = reinterpret_cast<OnigUChar const*>(&c);
        bool const held = onig_match(regex, text, text + sizeof c, text, nullptr, ONIG_OPTION_NONE) == sizeof c;
        answers.emplace(c, held);
        return held;
    }

private:
    OnigRegex regex = nullptr;
    std::unordered_map<char32_t, bool> answers;
};

bool alike_without_case(std::u32string const& bracket_class, bool looking_behind) {
    class_probe probe(bracket_class);
    if (!probe.compiled()) return false;
    case_data const& data = library_case_data();
    for (auto const& [a, b] : data.pairs)
        if (probe.holds(a) != probe.holds(b)) return false;
    for (auto const& [from, to] : data.several)
        if (probe.holds(from) && !probe.holds(looking_behind ? to.back() : to.front())) return false;
    return true;
}

}  // namespace

bool class_matches_alike_without_case(std::u32string const& bracket_class, bool looking_behind) {
    static std::mutex answers_mutex;
    static std::map<std::pair<std::u32string, bool>, bool> answers;  // under answers_mutex
    auto const key = std::make_pair(bracket_class, looking_behind);
    {
        std::lock_guard<std::mutex> hold(answers_mutex);
        auto const found = answers.find(key);
        if (found != answers.end()) return found->second;
    }
    // Tried outside the lock, so that compiles on other threads do not wait
    // for it; two threads trying one class reach the same answer.
    bool const answer = alike_without_case(bracket_class, looking_behind);
    std::lock_guard<std::mutex> hold(answers_mutex);
    // Patterns made while lexing bring classes too: the answers stay few.
    if (answers.size() >= 4096) answers.clear();
    answers.emplace(key, answer);
    return answer;
}
