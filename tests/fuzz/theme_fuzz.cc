// Loads arbitrary text as a theme that extends another copy of itself, then
// styles a small tree of stock controls whose classes and attributes are
// those of its first rules, at once and animated: whatever the file, the
// load ends ready with the base layer last, every rule has one to three
// classes, and styling and stepping the animations do not fail.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "core/read_file.h"
#include "core/settings.h"
#include "core/string_buffer.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/support/memory_resource_loader.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/label/label_control.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/theme_class.h"

namespace {

// Reads at once; a resource's only copy is itself.
class fuzz_packages final : public test_support::memory_resource_loader {
public:
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        auto found = files.find(path.str());
        bool const readable = found != files.end() && found->second.bytes.size() <= max_size;
        std::string const* bytes = readable ? &found->second.bytes : nullptr;
        callback->on_worker(path, bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0);
        callback->on_requester(path, nullptr, 0);
        delete callback;
    }
    void find_resource_variants(substring name, bool, std::vector<file_info>* results, memory_arena* arena) override {
        for (char const* package : {"Packages/F/", "Packages/User/"}) {
            auto found = files.find(package + name.str());
            if (found != files.end()) results->push_back(info_of(found->first, found->second, arena));
        }
    }
};

bool ready = (init_core(), run_class_callbacks(), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    (void)ready;
    std::string const text(reinterpret_cast<char const*>(data), size);
    fuzz_packages packages;
    packages.files["Packages/F/F.corvane-theme"].bytes = text;
    packages.files["Packages/User/F.corvane-theme"].bytes = text;
    SP<settings> conditions = new settings;
    conditions->set("on", value::make_bool(true));
    SP<loaded_theme> t = new loaded_theme(&packages);
    load_theme(t.get(), "F.corvane-theme", "", "", conditions, nullptr, nullptr);
    fuzz_expect(t->is_ready(), "the load ends ready");
    fuzz_expect(!t->paths().empty() && t->paths().front() == "{memory}/Base.corvane-theme",
                "the base layer is parsed first");
    for (theme_rule const& r : t->rules()) {
        fuzz_expect(r.selector.class_name.count >= 1 && r.selector.class_name.count <= 3, "a rule has 1 to 3 classes");
    }

    SP<control> root = new control;
    control* parent = root.get();
    std::size_t const rules = t->rules().size();
    for (std::size_t i = 0; i < 6 && i < rules; ++i) {
        theme_rule const& r = t->rules()[rules - 1 - i];
        SP<control> c = i % 3 == 0 ? SP<control>(new checkbox_control(i % 2 == 0))
                        : i % 3 == 1 ? SP<control>(new label_control("x"))
                                     : SP<control>(new themed_control);
        c->set_theme_class_list(r.selector.class_name);
        c->set_attributes(r.selector.attribute_value, false);
        parent->add_child(c.get());
        parent = c.get();
    }
    root->set_theme(t.get());
    for (control* c = root->first_child(); c; c = c->first_child()) c->set_attributes(c->attributes() ^ 1, true);
    root->restyle_subtree(true);
    for (double now : {0.0, 0.05, 1.0, 1e9}) {
        for (control* c = root.get(); c; c = c->first_child()) c->step_animations(now);
    }
    root->set_theme(nullptr);
    return 0;
}
