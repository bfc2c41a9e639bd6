#include "core/http_client.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/python_server.h"
#include "core/string_buffer.h"
#include "tests/core/recording_log_listener.h"
#include "tests/support/oracle.h"

namespace {

// Serves chosen responses on an ephemeral loopback port and prints the port:
//   /bytes/N          200 with N bytes of pattern(i), announced, in 1000-byte writes
//   /unannounced/N    the same without a length, ended by closing
//   /status/C         status C with a short body; /status/C/empty without one
//   /stall            announces 100 bytes, sends 2, then goes quiet
//   /silent           reads the request and never answers
//   POST /echo        200 with "<user agent>\n<Content-Length>\n" and the body
// With the argument "tls" it speaks HTTPS with a fresh self-signed certificate.
char const server_script[] = R"(
import http.server, os, ssl, subprocess, sys, tempfile, time

def pattern(n):
    return bytes((i * 31 + 7) % 256 for i in range(n))

class handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_pieces(self, data):
        for start in range(0, len(data), 1000):
            self.wfile.write(data[start:start + 1000])
            self.wfile.flush()

    def do_GET(self):
        parts = self.path.split('/')
        if parts[1] == 'bytes':
            data = pattern(int(parts[2]))
            self.send_response(200)
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.send_pieces(data)
        elif parts[1] == 'unannounced':
            self.close_connection = True
            self.send_response(200)
            self.end_headers()
            self.send_pieces(pattern(int(parts[2])))
        elif parts[1] == 'status':
            empty = len(parts) > 3
            body = b'' if empty else b'status page'
            self.send_response(int(parts[2]))
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif parts[1] == 'stall':
            self.send_response(200)
            self.send_header('Content-Length', '100')
            self.end_headers()
            self.wfile.write(b'ab')
            self.wfile.flush()
            time.sleep(30)
        elif parts[1] == 'silent':
            time.sleep(30)

    def do_POST(self):
        length = self.headers.get('Content-Length')
        body = self.rfile.read(int(length or 0))
        reply = (self.headers.get('User-Agent', '') + '\n' + str(length) + '\n').encode() + body
        self.send_response(200)
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
server.daemon_threads = True
if sys.argv[1:] == ['tls']:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    with tempfile.TemporaryDirectory() as folder:
        key, cert = os.path.join(folder, 'key.pem'), os.path.join(folder, 'cert.pem')
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
                        '-addext', 'subjectAltName=IP:127.0.0.1', '-days', '1', '-keyout', key, '-out', cert],
                       check=True, capture_output=True)
        context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

std::string pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = char((i * 31 + 7) % 256);
    return bytes;
}

// The server above, killed when the test ends.
class test_server : public test_support::python_server {
public:
    explicit test_server(char const* mode = "plain") : python_server(server_script, {mode}) {}

    http_request get(std::string const& path) const {
        http_request request;
        request.host = "127.0.0.1:" + port;
        request.path = path;
        request.user_agent = "corvane-test";
        return request;
    }
};

// Records every call; can be told to reject the status or a piece.
class recording_handler : public http_connection_handler {
public:
    bool on_response(int status, long content_length) override {
        ++responses;
        last_status = status;
        last_length = content_length;
        return accept_status;
    }
    bool on_data(void const* data, unsigned long length) override {
        EXPECT_EQ(responses, 1) << "a piece before the status";
        ++pieces;
        body.append(static_cast<char const*>(data), length);
        return pieces < reject_from_piece;
    }
    void on_complete(bool success) override {
        ++completions;
        completed_ok = success;
    }

    bool accept_status = true;
    int reject_from_piece = 1 << 30;
    int responses = 0, pieces = 0, completions = 0;
    int last_status = 0;
    long last_length = -1;
    bool completed_ok = false;
    std::string body;
};

bool server_ready(test_server const& server) { return !server.port.empty(); }

TEST(http_client_threads, the_installed_library_loads_once_whichever_threads_ask_first) {
    // The load the program starts in the background, and threads asking
    // while it runs: all get the one library. Everything below needs it; a
    // missing libcurl is reported here first.
    load_default_curl_api_in_background();
    std::vector<curl_api const*> got(8, nullptr);
    std::vector<std::thread> askers;
    for (curl_api const*& api : got) askers.emplace_back([&api] { api = default_curl_api(); });
    for (std::thread& asker : askers) asker.join();
    ASSERT_NE(default_curl_api(), nullptr);
    for (curl_api const* api : got) EXPECT_EQ(api, default_curl_api());
}

TEST(http_client, a_body_arrives_whole_with_its_status_and_length) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    for (size_t size : {size_t(0), size_t(1), size_t(999), size_t(1000), size_t(300000), size_t(2500001)}) {
        SCOPED_TRACE(size);
        recording_handler handler;
        EXPECT_TRUE(http_perform(server.get("/bytes/" + std::to_string(size)), &handler));
        EXPECT_EQ(handler.body, pattern(size));
        EXPECT_EQ(handler.completions, 1);
        EXPECT_TRUE(handler.completed_ok);
        if (size == 0) {
            EXPECT_EQ(handler.responses, 0) << "no body, no status call";
        } else {
            EXPECT_EQ(handler.responses, 1);
            EXPECT_EQ(handler.last_status, 200);
            EXPECT_EQ(handler.last_length, long(size));
        }
        if (size > 100000) {
            EXPECT_GT(handler.pieces, 1) << "a large body should come in pieces";
        }
    }
}

TEST(http_client, an_unannounced_length_is_reported_as_zero) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    recording_handler handler;
    EXPECT_TRUE(http_perform(server.get("/unannounced/5000"), &handler));
    EXPECT_EQ(handler.last_length, 0);
    EXPECT_EQ(handler.body, pattern(5000));
}

TEST(http_client, the_string_handlers_collect_a_200_body) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    std::string text;
    string_http_connection_handler to_string(&text);
    EXPECT_TRUE(http_perform(server.get("/bytes/70000"), &to_string));
    EXPECT_EQ(text, pattern(70000));

    string_buffer buffer;
    string_buffer_http_connection_handler to_buffer(&buffer, 70000);
    EXPECT_TRUE(http_perform(server.get("/bytes/70000"), &to_buffer));
    EXPECT_EQ(buffer.str(), pattern(70000)) << "a body exactly at the limit fits";
}

TEST(http_client, error_statuses_fail_and_leave_the_string_handlers_empty) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    for (char const* path : {"/status/404", "/status/500", "/status/404/empty", "/status/500/empty", "/status/201"}) {
        SCOPED_TRACE(path);
        std::string text = "stale";
        string_http_connection_handler to_string(&text);
        bool const ok = http_perform(server.get(path), &to_string);
        EXPECT_FALSE(ok);
        EXPECT_EQ(text, "");

        string_buffer buffer;
        buffer.append(substring("stale"));
        string_buffer_http_connection_handler to_buffer(&buffer, 1 << 20);
        EXPECT_FALSE(http_perform(server.get(path), &to_buffer));
        EXPECT_EQ(buffer.length, 0u);
    }
}

TEST(http_client, an_error_status_without_a_body_reaches_only_on_complete) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    recording_handler handler;
    EXPECT_FALSE(http_perform(server.get("/status/404/empty"), &handler));
    EXPECT_EQ(handler.responses, 0);
    EXPECT_EQ(handler.completions, 1);
    EXPECT_FALSE(handler.completed_ok);

    // A handler that takes the error page still sees the call fail.
    recording_handler takes_anything;
    EXPECT_FALSE(http_perform(server.get("/status/404"), &takes_anything));
    EXPECT_EQ(takes_anything.last_status, 404);
    EXPECT_EQ(takes_anything.body, "status page");
    EXPECT_EQ(takes_anything.completions, 1);
    EXPECT_FALSE(takes_anything.completed_ok);
}

TEST(http_client, a_handler_that_rejects_ends_the_transfer) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    recording_handler rejects_status;
    rejects_status.accept_status = false;
    EXPECT_FALSE(http_perform(server.get("/bytes/300000"), &rejects_status));
    EXPECT_EQ(rejects_status.pieces, 0);
    EXPECT_EQ(rejects_status.completions, 1);
    EXPECT_FALSE(rejects_status.completed_ok);

    recording_handler rejects_piece;
    rejects_piece.reject_from_piece = 2;
    EXPECT_FALSE(http_perform(server.get("/bytes/300000"), &rejects_piece));
    EXPECT_EQ(rejects_piece.pieces, 2);
    EXPECT_FALSE(rejects_piece.completed_ok);
}

TEST(http_client, a_body_over_the_limit_fails_and_is_discarded) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    std::string text;
    string_http_connection_handler to_string(&text, 70000);
    EXPECT_FALSE(http_perform(server.get("/bytes/70001"), &to_string));
    EXPECT_EQ(text, "");

    string_buffer buffer;
    string_buffer_http_connection_handler to_buffer(&buffer, 70000);
    EXPECT_FALSE(http_perform(server.get("/unannounced/70001"), &to_buffer));
    EXPECT_EQ(buffer.length, 0u);

    std::string nothing_allowed;
    string_http_connection_handler zero_limit(&nothing_allowed, 0);
    EXPECT_FALSE(http_perform(server.get("/bytes/1"), &zero_limit));
    EXPECT_TRUE(http_perform(server.get("/bytes/0"), &zero_limit));
}

TEST(http_client, post_sends_the_body_and_user_agent) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    std::string const payload("key=value&\0binary\xff", 18);
    for (std::string const& body : {payload, std::string()}) {
        SCOPED_TRACE(body.size());
        http_request request = server.get("/echo");
        request.post = 1;
        request.body.assign(body.begin(), body.end());
        std::string reply;
        string_http_connection_handler handler(&reply);
        EXPECT_TRUE(http_perform(request, &handler));
        EXPECT_EQ(reply, "corvane-test\n" + std::to_string(body.size()) + "\n" + body);
    }
}

using std::chrono::steady_clock;

TEST(http_client, a_refused_connection_fails_without_waiting_for_the_time_out) {
    // A port that was just free: nothing listens on it.
    int const probe = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    close(probe);

    http_request request;
    request.host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    request.path = "/";
    recording_handler handler;
    http_timeouts timeouts;
    timeouts.connect_timeout_ms = 60000;
    auto const start = steady_clock::now();
    EXPECT_FALSE(http_perform(request, &handler, timeouts, default_curl_api()));
    // Far below the connect time-out: refusal is recognised, not waited out.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(handler.responses, 0);
    EXPECT_EQ(handler.completions, 1);
    EXPECT_FALSE(handler.completed_ok);
}

TEST(http_client, a_stalled_server_hits_the_low_speed_limit) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    http_timeouts timeouts;
    timeouts.low_speed_limit = 1;
    timeouts.low_speed_time_s = 1;
    for (char const* path : {"/stall", "/silent"}) {
        SCOPED_TRACE(path);
        std::string text;
        string_http_connection_handler handler(&text);
        auto const start = steady_clock::now();
        EXPECT_FALSE(http_perform(server.get(path), &handler, timeouts, default_curl_api()));
        // The server stays quiet for 30 s; ending well before shows the limit cut it off.
        EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(text, "");
    }
}

TEST(http_client, https_is_not_spoken_to_a_plain_server) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    http_request request = server.get("/bytes/10");
    request.https = 1;
    recording_handler handler;
    EXPECT_FALSE(http_perform(request, &handler));
    EXPECT_EQ(handler.responses, 0);
    EXPECT_FALSE(handler.completed_ok);
}

TEST(http_client, a_self_signed_certificate_is_refused) {
    if (!test_support::have_program("openssl")) GTEST_SKIP() << "needs openssl to make a certificate";
    test_server server("tls");
    ASSERT_TRUE(server_ready(server));
    // The server does answer HTTPS to a client that skips verification ...
    std::string const fetched = test_support::run_python(
        "import ssl, sys, urllib.request\n"
        "context = ssl._create_unverified_context()\n"
        "sys.stdout.write(urllib.request.urlopen('https://127.0.0.1:' + sys.argv[1] + '/bytes/3', context=context).read().hex())\n",
        {}, {server.port});
    EXPECT_EQ(fetched, "072645");  // pattern(3): 7, 38, 69
    // ... but not to us: its certificate is signed by no trusted authority.
    http_request request = server.get("/bytes/3");
    request.https = 1;
    recording_handler handler;
    recording_log_listener log;
    {
        scoped_log_listener listening(&log);
        EXPECT_FALSE(http_perform(request, &handler));
    }
    EXPECT_EQ(handler.responses, 0);
    EXPECT_EQ(handler.completions, 1);
    EXPECT_FALSE(handler.completed_ok);
    std::vector<std::string> const lines = log.texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("certificate"), std::string::npos) << lines[0];
}

TEST(http_client_threads, requests_run_on_several_threads_at_once) {
    test_server server;
    ASSERT_TRUE(server_ready(server));
    std::string const expected = pattern(50000);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int& failed : failures) {
        threads.emplace_back([&server, &expected, &failed] {
            for (int round = 0; round < 5; ++round) {
                std::string text;
                string_http_connection_handler handler(&text);
                if (!http_perform(server.get("/bytes/50000"), &handler) || text != expected) ++failed;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(http_client, a_missing_library_fails_cleanly) {
    testing::internal::CaptureStderr();
    curl_api const* missing = load_curl_api("libcorvane-no-such-curl.so.4");
    std::string const report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(report, "Unable to load libcorvane-no-such-curl.so.4\n");

    recording_handler handler;
    http_request request;
    request.host = "127.0.0.1:1";
    EXPECT_FALSE(http_perform(request, &handler, http_timeouts(), missing));
    EXPECT_EQ(handler.responses + handler.pieces + handler.completions, 0) << "the handler stays untouched";
}

TEST(http_client, a_library_without_the_functions_is_refused) {
    testing::internal::CaptureStderr();
    curl_api const* wrong = load_curl_api("libz.so.1");
    std::string const report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrong, nullptr);
    EXPECT_EQ(report, "Unable to load curl_global_init from libz.so.1\n");
}

// The process's own library is reported as "libcurl.so", whichever file was
// asked for.
TEST(http_client, reports_name_the_reported_library) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_curl_api("libcorvane-no-such-curl.so.4", "libcurl.so"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to load libcurl.so\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(load_curl_api(PARTIAL_CURL_LIBRARY, "libcurl.so"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to load curl_easy_cleanup from libcurl.so\n"
              "Unable to load curl_easy_perform from libcurl.so\n"
              "Unable to load curl_easy_setopt from libcurl.so\n"
              "Unable to load curl_easy_strerror from libcurl.so\n"
              "Unable to load curl_easy_getinfo from libcurl.so\n");
}

}  // namespace
