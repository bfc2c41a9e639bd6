// The update check against a loopback HTTPS server with a certificate of
// its own, trusted through the request: a newer build is worth telling,
// damaged, huge and plain-HTTP answers are not, and nothing waits on the
// main thread.

#include "app/update/update_fetch.h"
#include "app/update/periodic_update_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/oracle.h"
#include "tests/support/python_server.h"
#include "tests/support/temporary_folder.h"

namespace {

// Answers each path's first component with a manifest: /newer, /same,
// /no_url, /plain_url, /damaged, /huge (4 MiB), /empty. The certificate is
// written into the folder given, for the client to trust.
char const server_script[] = R"(
import http.server, os, ssl, subprocess, sys

answers = {
    'newer': b'{"latest_version": 4216, "update_url": "https://example.invalid/download"}',
    'same': b'{"latest_version": 4215, "update_url": "https://example.invalid/download"}',
    'hidden': b'{"latest_version": 4216, "update_url": "https://example.invalid/d", "show_linux": false}',
    'no_url': b'{"latest_version": 4216}',
    'plain_url': b'{"latest_version": 4216, "update_url": "http://example.invalid/download"}',
    'damaged': b'{"latest_version": 4216, "update_url": ',
    'huge': b'{"pad": "' + b'x' * (4 << 20) + b'"}',
    'empty': b'',
}

class handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        body = answers.get(self.path.split('?')[0].strip('/'), b'')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

folder = sys.argv[1]
key, cert = os.path.join(folder, 'key.pem'), os.path.join(folder, 'cert.pem')
subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
                '-addext', 'subjectAltName=IP:127.0.0.1', '-days', '1', '-keyout', key, '-out', cert],
               check=True, capture_output=True)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
server.daemon_threads = True
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class update_fetch_threads : public testing::Test {
protected:
    void SetUp() override {
        if (!test_support::have_program("openssl")) GTEST_SKIP() << "needs openssl to make a certificate";
        server = std::make_unique<test_support::python_server>(server_script,
                                                              std::vector<std::string>{folder.path()});
        ASSERT_FALSE(server->port.empty());
    }
    http_request request(std::string const& answer) const {
        http_request r;
        r.host = "127.0.0.1:" + server->port;
        r.path = update_check_url("/" + answer + "?version=4215&platform=linux", 1700000000);
        r.ca_file = folder.path() + "/cert.pem";
        return r;
    }
    update_result fetch(std::string const& answer) {
        return fetch_update_info(request(answer), "4215", platform_version{true, 2, 36});
    }

    test_support::temporary_folder folder;
    std::unique_ptr<test_support::python_server> server;
};

TEST_F(update_fetch_threads, each_answer_gives_its_result_and_only_a_newer_https_build_is_worth_telling) {
    struct row {
        char const* answer;
        char const* error;  // the start of the error's message, or null
        bool worth_showing;
    };
    for (row const& r : {row{"newer", nullptr, true}, row{"same", nullptr, false}, row{"hidden", nullptr, false},
                         row{"plain_url", nullptr, false}, row{"no_url", "Malformed update reference", false},
                         row{"damaged", "Unable to parse notification. Error trying to parse: ", false},
                         row{"huge", "Unable to fetch update url contents", false},
                         row{"empty", "Unable to fetch update url contents", false}}) {
        update_result const got = fetch(r.answer);
        EXPECT_EQ(got.ok(), r.error == nullptr) << r.answer;
        if (r.error && !got.ok()) {
            EXPECT_EQ(got.error().message.rfind(r.error, 0), 0u) << got.error().message;
        }
        if (!r.error && got.ok()) {
            EXPECT_EQ(got.value().latest_version, r.answer == std::string("same") ? 4215 : 4216);
        }
        EXPECT_EQ(update_worth_showing(got, 4215), r.worth_showing) << r.answer;
    }
}

TEST_F(update_fetch_threads, a_server_no_authority_vouches_for_is_no_answer) {
    http_request untrusted = request("newer");
    untrusted.ca_file.clear();
    update_result const got = fetch_update_info(untrusted, "4215", platform_version{});
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message, "Unable to fetch update url contents");
}

TEST_F(update_fetch_threads, the_check_answers_on_the_main_thread_after_200_ms_at_the_soonest) {
    bool answered = false;
    int64_t latest = 0;
    int64_t const started = time_now_milliseconds();
    int64_t answered_after = 0;
    start_update_check(request("newer"), "4215", [&](update_result const& got) {
        EXPECT_TRUE(is_main_thread());
        answered = true;
        answered_after = time_now_milliseconds() - started;
        if (got.ok()) latest = got.value().latest_version;
    });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&answered] { return answered; }));
    EXPECT_EQ(latest, 4216);
    EXPECT_GE(answered_after, 200);
}

TEST(update_fetch, the_request_path_carries_the_time_and_only_https_addresses_open) {
    EXPECT_EQ(update_check_url("/updates/4/stable_update_check?version=4215", 1700000000),
              "/updates/4/stable_update_check?version=4215&now=1700000000");
    for (char const* url : {"https://example.invalid/x", "https://"}) EXPECT_TRUE(is_openable_update_url(url)) << url;
    for (char const* url : {"http://example.invalid/x", "file:///etc/passwd", "javascript:x", "", "HTTPS:/x"})
        EXPECT_FALSE(is_openable_update_url(url)) << url;
    platform_version const here = system_platform_version();
    EXPECT_TRUE(here.known);
    std::string const python = test_support::run_python("import platform\nprint(platform.libc_ver()[1])\n");
    EXPECT_EQ(std::to_string(here.major) + "." + std::to_string(here.minor) + "\n", python);
}

}  // namespace

namespace {

TEST_F(update_fetch_threads, the_daily_check_runs_when_due_and_hands_on_only_a_newer_build) {
    struct row {
        char const* answer;
        bool shown;
    };
    for (row const& r : {row{"newer", true}, row{"same", false}, row{"damaged", false}, row{"plain_url", false}}) {
        http_request base = request(r.answer);
        base.path = std::string("/") + r.answer + "?version=4215&platform=linux";
        SP<periodic_update_check> check(new periodic_update_check(base, 4215));
        int64_t shown_version = 0;
        check->show = [&shown_version](update_info const& info) { shown_version = info.latest_version; };
        int64_t const now = 1700000000;
        int64_t next = now + 86400;
        EXPECT_FALSE(check->maybe_check(now, &next, true)) << "not due yet";
        next = now + 86401;
        EXPECT_FALSE(check->maybe_check(now, &next, false)) << "switched off";
        ASSERT_TRUE(check->maybe_check(now, &next, true)) << r.answer;
        EXPECT_EQ(next, now + 86400);
        EXPECT_FALSE(check->maybe_check(now, &next, true)) << "one at a time";
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&check] { return !check->running(); }));
        EXPECT_EQ(shown_version, r.shown ? 4216 : 0) << r.answer;
    }
}

}  // namespace
