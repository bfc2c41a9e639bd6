/*
 * Keeps the added and ignored words in step between the settings, the spell checkers and the
 * listeners. Checkers are created on first request and cached by path. A word added or ignored
 * here changes the list in memory first, then listeners are told, then the settings are written; a
 * change in the settings comes the other way through reload_words. Added words need the
 * dictionaries loaded again, ignored words do not.
 */
#include "tandril/text/syntax/dictionary_manager.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/spelling_listener.h"

namespace {

// The strings of an array setting up to its first other element.
std::vector<std::u32string> read_word_list(settings const& chain, char const* key) {
    std::vector<std::u32string> words;
    value const* list = chain.get(key);
    if (!list || list->kind() != vkARRAY) return words;
    for (value const& item : list->as_array()) {
        if (item.kind() != vkSTRING) break;
        words.push_back(convert_utf8_to_utf32(substring(item.as_string())));
    }
    return words;
}

value word_list_value(std::vector<std::u32string> const& words) {
    value_array items;
    for (std::u32string const& word : words) items.emplace_back(convert_utf32_to_utf8(u32substring(word)));
    return value(std::move(items));
}

}  // namespace

DictionaryManager::DictionaryManager(resource_loader* resources) : resources(resources) {}

DictionaryManager::~DictionaryManager() {
    if (preferences) preferences->clear_on_change(this);
}

void DictionaryManager::set_settings(SP<settings> chain) {
    // The old chain's callback captures this, so it is removed before the pointer to that chain is
    // replaced.
    if (preferences) preferences->clear_on_change(this);
    preferences = std::move(chain);
    if (!preferences) return;
    preferences->add_on_change(this, [this] { reload_words(); });
    reload_words();
}

SP<SpellChecker> DictionaryManager::get_checker(std::string const& path) {
    auto const found = checkers.find(path);
    if (found != checkers.end()) return found->second;
    SP<hunspell_checker> checker(new hunspell_checker(resources, path, ignored_words, added_words));
    if (!checker->loaded()) checker = nullptr;
    // A failed load is cached as null, so later requests for the path do not try again until
    // reload_words drops the null entries.
    checkers.emplace(path, checker);
    return checker;
}

void DictionaryManager::add_word(std::u32string word) {
    added_words.push_back(std::move(word));
    // The dictionaries take the new word before the listeners hear of it, so a listener that
    // checks text again gets the new result.
    reload_dictionaries();
    notify_listeners();
    save_words();
}

void DictionaryManager::ignore_word(std::u32string word) {
    std::vector<std::u32string> words = ignored_words->copy();
    words.push_back(std::move(word));
    ignored_words->assign(std::move(words));
    notify_listeners();
    save_words();
}

void DictionaryManager::add_listener(SpellingListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void DictionaryManager::remove_listener(SpellingListener* listener) { std::erase(listeners, listener); }

void DictionaryManager::reload_words() {
    std::vector<std::u32string> added = read_word_list(*preferences, "added_words");
    std::vector<std::u32string> ignored = read_word_list(*preferences, "ignored_words");
    std::sort(ignored.begin(), ignored.end());

    // The order of the words counts as well. When the settings hold just the list already in use,
    // as after save_words wrote it, the costly dictionary reload is skipped.
    bool const added_changed = added != added_words;
    if (added_changed) {
        added_words = std::move(added);
        reload_dictionaries();
    }
    bool const ignored_changed = ignored != ignored_words->copy();
    if (ignored_changed) ignored_words->assign(std::move(ignored));
    // Dictionaries that failed may load now.
    std::erase_if(checkers, [](auto const& entry) { return !entry.second; });
    if (added_changed || ignored_changed) notify_listeners();
}

void DictionaryManager::reload_dictionaries() {
    for (auto& [path, checker] : checkers)
        if (checker) checker->load_dictionary(added_words);
}

void DictionaryManager::notify_listeners() {
    // A listener may add or remove listeners while it is called. The loop therefore runs over a
    // copy, and the search in the live list skips those removed meanwhile; ones added during the
    // round are not called in it.
    std::vector<SpellingListener*> const snapshot = listeners;
    for (SpellingListener* listener : snapshot) {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) listener->spelling_changed();
    }
}

void DictionaryManager::save_words() {
    if (preferences) {
        if (!added_words.empty()) preferences->set("added_words", word_list_value(added_words));
        std::vector<std::u32string> const ignored = ignored_words->copy();
        if (!ignored.empty()) preferences->set("ignored_words", word_list_value(ignored));
    }
    // Runs even without settings, when nothing was stored.
    if (on_words_saved) on_words_saved();
}
