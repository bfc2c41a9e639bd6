#include "app/base_app_loader.h"

#include "app/resources/file_protocol.h"
#include "app/resources/http_url_protocol.h"
#include "app/resources/resource_protocol.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "core/url_protocol.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"

namespace {

constexpr int initial_io_workers = 2;

}  // namespace

base_app_loader::base_app_loader(resource_loader* resources) : files(&px_main_work_queue(), initial_io_workers) {
    register_url_protocol(new file_protocol(&files));
    register_url_protocol(new http_url_protocol(&files));
    register_url_protocol(new https_url_protocol(&files));
    register_url_protocol(new resource_protocol(resources));
}

base_app_loader::~base_app_loader() { clear_url_protocols(); }

void base_app_loader::load_global_settings(settings const& preferences) {
    int io_workers = 0;
    if (value const* v = preferences.get("io_workers"); v && v->kind() == vkINT && v->copy_to(&io_workers))
        files.scheduler()->start_workers(&px_main_work_queue(), io_workers);
    if (value const* v = preferences.get("enable_hexadecimal_encoding"); v && v->kind() == vkBOOL)
        hexadecimal_encoding_enabled() = v->as_bool();
}
