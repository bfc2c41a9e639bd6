/*
 * Translates between version numbers, runner indexes and version texts, and counts the live
 * runners from the shared table.
 */
#include "plugin/python_version.h"

#include "plugin/plugin_runner_table.h"

int python_version_to_runner(int version) {
    if (version == python_3_3) return 0;
    if (version == python_3_14) return 1;
    // python_any (3) ends here too, since it names no single runner.
    return -1;
}

int runner_python_version(uint64_t runner_index) {
    if (runner_index == 0) return python_3_3;
    if (runner_index == 1) return python_3_14;
    return python_invalid;
}

int parse_python_version(substring text) {
    if (text == substring("3.3")) return python_3_3;
    // Three texts share one runner, so "3.8" comes back from python_version_name as "Python 3.14".
    for (char const* newer : {"3.8", "3.13", "3.14"}) {
        if (text == substring(newer)) return python_3_14;
    }
    return python_invalid;
}

char const* python_version_name(int version) {
    if (version == python_3_3) return "Python 3.3";
    if (version == python_3_14) return "Python 3.14";
    return "Invalid Python";
}

int count_running_plugin_runners() {
    int count = 0;
    for (uint64_t i = 0; i < plugin_runner_count; ++i) count += plugin_runner(i).running.load() ? 1 : 0;
    return count;
}
