#include "tandril/text/syntax/dictionary_manager.h"

#include <algorithm>

#include "tandril/text/syntax/spelling_listener.h"

void DictionaryManager::register_listener(SpellingListener* listener) {
    if (listener && !is_registered(listener)) listeners.push_back(listener);
}

void DictionaryManager::unregister_listener(SpellingListener* listener) {
    std::erase(listeners, listener);
}

void DictionaryManager::notify_spelling_changed() {
    // A listener may unregister itself or others while it is told.
    std::vector<SpellingListener*> const snapshot = listeners;
    for (SpellingListener* listener : snapshot) {
        if (is_registered(listener)) listener->spelling_changed();
    }
}

bool DictionaryManager::is_registered(SpellingListener const* listener) const {
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

SP<SpellChecker> DictionaryManager::get(std::string const& path) const {
    auto found = dictionaries.find(path);
    return found == dictionaries.end() ? SP<SpellChecker>() : found->second;
}

void DictionaryManager::add_dictionary(std::string const& path, SP<SpellChecker> checker) {
    dictionaries[path] = std::move(checker);
    notify_spelling_changed();
}
