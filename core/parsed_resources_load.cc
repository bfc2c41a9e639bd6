#include "core/parsed_resources_load.h"

#include <utility>

#include "core/error.h"
#include "core/file_info.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/resource_loader.h"

namespace {

constexpr unsigned long max_file_bytes = 0x40000000;

}  // namespace

class parsed_resources_load::read_callback final : public read_file_callback {
public:
    read_callback(parsed_resources_load* load, value* slot) : load(load), slot(slot) {}

    void on_worker(substring, char const* data, size_t size) override {
        if (!data) return;
        char const* message = "";
        failed = !parse_value(substring(data, data + size), slot, &line, &column, &message);
        if (!failed) return;
        *slot = value();
        failure = message ? message : "";
    }

    void on_requester(substring path, char const*, size_t) override {
        if (failed) {
            error e;
            e.action = "parse file";
            e.message = failure;
            e.add_context(path.str(), line, column);
            log_helper() << load->log_prefix << e.format();
        }
        load->count_down();
    }

private:
    parsed_resources_load* const load;
    value* const slot;
    bool failed = false;
    std::string failure;
    int line = -1;
    int column = -1;
};

parsed_resources_load::parsed_resources_load(std::string pattern, std::string log_prefix, done_callback done)
    : pattern(std::move(pattern)), log_prefix(std::move(log_prefix)), done(std::move(done)) {}

void parsed_resources_load::start(resource_loader* resources) {
    memory_arena paths(4096);
    std::vector<file_info> found;
    resources->find_resources(substring(pattern), &found, &paths);
    // Sized once: the callbacks hold pointers to their slots.
    values.resize(found.size());
    for (unsigned long i = 0; i < found.size(); ++i) {
        ++outstanding;
        resources->read_resource_async(found[i].path, new read_callback(this, &values[i]), max_file_bytes);
    }
    count_down();
}

void parsed_resources_load::count_down() {
    if (--outstanding > 0) return;
    if (done) done(values);
    delete this;
}
