#include "core/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <stdio.h>

#include "core/log.h"
#include "core/string_buffer.h"
#include "core/thread.h"

struct curl_api {
    CURLcode (*curl_global_init)(long flags);
    void (*curl_easy_cleanup)(CURL* handle);
    CURL* (*curl_easy_init)();
    CURLcode (*curl_easy_perform)(CURL* handle);
    CURLcode (*curl_easy_setopt)(CURL* handle, CURLoption option, ...);
    char const* (*curl_easy_strerror)(CURLcode code);
    CURLcode (*curl_easy_getinfo)(CURL* handle, CURLINFO info, ...);
};

namespace {

template <class F>
bool look_up(void* library, char const* reported_name, char const* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (*out) return true;
    fprintf(stderr, "Unable to load %s from %s\n", name, reported_name);
    return false;
}

struct transfer_context {
    curl_api const* curl;
    CURL* handle;
    bool first_piece_pending;
    http_connection_handler* handler;
};

size_t write_piece(char* data, size_t size, size_t count, void* opaque) {
    auto* context = static_cast<transfer_context*>(opaque);
    if (size != 1) return 0;
    if (context->first_piece_pending) {
        context->first_piece_pending = false;
        curl_off_t length = 0;
        long status = 0;
        context->curl->curl_easy_getinfo(context->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        context->curl->curl_easy_getinfo(context->handle, CURLINFO_RESPONSE_CODE, &status);
        if (length < 0) length = 0;
        if (!context->handler->on_response(int(status), long(length))) return 0;
    }
    return context->handler->on_data(data, count) ? count : 0;
}

// Whether a piece of `length` bytes still fits after `held` bytes.
bool fits(uint64_t held, unsigned long length, uint64_t limit) { return held <= limit && length <= limit - held; }

}  // namespace

curl_api const* load_curl_api(char const* library_name) { return load_curl_api(library_name, library_name); }

curl_api const* load_curl_api(char const* library_name, char const* reported_name) {
    void* library = dlopen(library_name, RTLD_LAZY);
    if (!library) {
        fprintf(stderr, "Unable to load %s\n", reported_name);
        return nullptr;
    }
    curl_api api;
    // A library without the global set-up is no libcurl at all: one line
    // says so. In a libcurl, every missing function is reported.
    bool complete = look_up(library, reported_name, "curl_global_init", &api.curl_global_init);
    if (complete) {
        complete &= look_up(library, reported_name, "curl_easy_cleanup", &api.curl_easy_cleanup);
        complete &= look_up(library, reported_name, "curl_easy_init", &api.curl_easy_init);
        complete &= look_up(library, reported_name, "curl_easy_perform", &api.curl_easy_perform);
        complete &= look_up(library, reported_name, "curl_easy_setopt", &api.curl_easy_setopt);
        complete &= look_up(library, reported_name, "curl_easy_strerror", &api.curl_easy_strerror);
        complete &= look_up(library, reported_name, "curl_easy_getinfo", &api.curl_easy_getinfo);
    }
    // Global set-up once, before any thread makes a handle; doing it lazily
    // inside curl_easy_init is not safe on every libcurl.
    if (!complete || api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(library);
        return nullptr;
    }
    // Stays loaded: handles may be in use on other threads until exit.
    return new curl_api(api);
}

curl_api const* default_curl_api() {
    // Opening libcurl opens some twenty libraries of its own: a static
    // initialiser doing it held the start of main back by over 10 ms.
    static curl_api const* const process_curl_api = load_curl_api("libcurl.so.4", "libcurl.so");
    return process_curl_api;
}

namespace {

void* load_in_background(void*) {
    set_current_thread_name("load_curl");
    default_curl_api();
    return nullptr;
}

}  // namespace

void load_default_curl_api_in_background() {
    thread_handle const thread = create_thread(&load_in_background, nullptr);
    if (thread)
        detach_thread(thread);
    else
        default_curl_api();
}

bool http_perform(http_request const& request, http_connection_handler* handler) {
    return http_perform(request, handler, http_timeouts(), default_curl_api());
}

bool http_perform(http_request const& request, http_connection_handler* handler, http_timeouts const& timeouts,
                  curl_api const* curl) {
    if (!curl) return false;
    CURL* handle = curl->curl_easy_init();
    if (!handle) return false;

    transfer_context context = {curl, handle, true, handler};
    std::string const url = (request.https ? "https://" : "http://") + request.host + request.path;
    // A null POST body would make libcurl read the body from standard input.
    static char const empty_body[1] = {};
    void const* body = request.body.empty() ? static_cast<void const*>(empty_body) : request.body.data();
    // Every option must take: a libcurl too old for one would otherwise run
    // the request without it (without the protocol restriction, say).
    bool const configured =
        // No redirects are followed, so the scheme cannot change underneath.
        curl->curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.https ? "https" : "http") == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        (request.post ? curl->curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK &&
                            curl->curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                                                   curl_off_t(request.body.size())) == CURLE_OK &&
                            curl->curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body) == CURLE_OK
                      : curl->curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L) == CURLE_OK) &&
        curl->curl_easy_setopt(handle, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK &&
        // Signals cannot time out a resolve on one thread of many.
        curl->curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connect_timeout_ms) == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, timeouts.low_speed_limit) == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeouts.low_speed_time_s) == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &write_piece) == CURLE_OK &&
        curl->curl_easy_setopt(handle, CURLOPT_WRITEDATA, &context) == CURLE_OK &&
        (request.ca_file.empty() || curl->curl_easy_setopt(handle, CURLOPT_CAINFO, request.ca_file.c_str()) == CURLE_OK);
    if (!configured) {
        log_helper() << "HTTP request to " << request.host << " not made: libcurl refused an option";
        curl->curl_easy_cleanup(handle);
        return false;
    }

    CURLcode const code = curl->curl_easy_perform(handle);
    long status = 0;
    curl->curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    bool const success = code == CURLE_OK && status < 400;
    if (code != CURLE_OK) {
        log_helper() << "HTTP request to " << request.host << " failed: " << curl->curl_easy_strerror(code);
    } else if (!success) {
        log_helper() << "HTTP request to " << request.host << " failed with status " << status;
    }
    handler->on_complete(success);
    curl->curl_easy_cleanup(handle);
    return success;
}

bool string_http_connection_handler::on_response(int status, long) { return status == 200; }

bool string_http_connection_handler::on_data(void const* data, unsigned long length) {
    if (!fits(out->size(), length, limit)) return false;
    out->append(static_cast<char const*>(data), length);
    return true;
}

void string_http_connection_handler::on_complete(bool success) {
    if (!success) out->clear();
}

bool string_buffer_http_connection_handler::on_response(int status, long) { return status == 200; }

bool string_buffer_http_connection_handler::on_data(void const* data, unsigned long length) {
    if (!fits(out->length, length, limit)) return false;
    out->append(data, length);
    return true;
}

void string_buffer_http_connection_handler::on_complete(bool success) {
    if (!success) out->clear_and_release();
}
