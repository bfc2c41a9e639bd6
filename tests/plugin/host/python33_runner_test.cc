// The real plugin_runner-3.3 as the editor's supervision starts it, beside
// the real 3.14 runner: it goes online with a package made for Python 3.3,
// whose plug-in checks signatures through the editor (request 47) with
// vectors the openssl program makes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/main_thread_queue.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/real_runners.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads the vectors, asks the editor about each and writes the verdicts
// (renamed into place, so a reader never sees half of them).
std::string const signing_plugin = R"(
import os, corvane_api

def read(name):
    with open(os.path.join(VECTORS, name), 'rb') as f:
        return f.read()

def raw_r_and_s(der):
    at, out = 2, b''
    for _ in range(2):
        length = der[at + 1]
        value = der[at + 2:at + 2 + length][-32:]
        out += b'\0' * (32 - len(value)) + value
        at += 2 + length
    return out

data = read('data')
signature = read('data.sig')
key = read('p256.pub')
flipped = bytes([data[0] ^ 1]) + data[1:]
verdicts = [
    corvane_api.verify_pc_signature(data, signature, key),
    corvane_api.verify_pc_signature(flipped, signature, key),
    corvane_api.verify_pc_signature(data, read('p384.sig'), read('p384.pub')),
    corvane_api.verify_pc_signature(data, raw_r_and_s(signature), key),
    corvane_api.verify_pc_signature(data, signature, read('p256c.pub')),
]
with open(OUT + '.part', 'w') as f:
    f.write(' '.join(repr(v) for v in verdicts) + ' debug=%r lib_path=%r' % (__debug__, hasattr(corvane_api, 'lib_path')))
os.rename(OUT + '.part', OUT)
)";

class python33_runner_threads : public ::testing::Test {
protected:
    // Runs one openssl command and requires exit status 0. The command line is printed on failure,
    // since openssl's own error output is thrown away.
    void openssl(std::string const& arguments) {
        // The cd lets the arguments use bare file names, and the quotes keep a folder path with
        // spaces in one piece.
        std::string const command = "cd '" + vectors.path() + "' && /usr/bin/openssl " + arguments + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    test_support::temporary_folder vectors;
};

TEST_F(python33_runner_threads, a_python33_plugin_checks_signatures_through_the_editor) {
    // The stream is a temporary that closes at the end of the statement, so the data is on disk
    // before openssl signs it.
    std::ofstream(vectors.path() + "/data") << "package payload";
    // The private key comes first, because both public forms and the signature are made from it.
    openssl("ecparam -name prime256v1 -genkey -noout -out p256.pem");
    openssl("ec -in p256.pem -pubout -outform DER -out p256.pub");
    // The same public key with its point compressed, to show that this form is refused even with a
    // matching signature.
    openssl("ec -in p256.pem -pubout -outform DER -conv_form compressed -out p256c.pub");
    openssl("dgst -sha256 -sign p256.pem -out data.sig data");
    // The P-384 pair signs the same data correctly, so its refusal comes from the curve and not
    // from a bad signature.
    openssl("ecparam -name secp384r1 -genkey -noout -out p384.pem");
    openssl("ec -in p384.pem -pubout -outform DER -out p384.pub");
    openssl("dgst -sha256 -sign p384.pem -out p384.sig data");

    fs::path const out = fs::path(vectors.path()) / "verdicts";
    // VECTORS and OUT are defined ahead of the plug-in text. That text does its work at module
    // level, so importing the module is enough to produce the verdicts.
    std::string const source =
        "VECTORS = '" + vectors.path() + "'\nOUT = '" + out.string() + "'\n" + signing_plugin;
    // The plug-in reads the vectors while it is imported, so all of them have to exist before the
    // runners start.
    host_testing::real_runners runners({{"Old", "3.3", source}});
    ASSERT_TRUE(runners.ready) << runners.error << "; states " << int(plugin_runner_state_of(python_3_3)) << " "
                               << int(plugin_runner_state_of(python_3_14));
    // The wait runs the main queue instead of sleeping, so work that arrives there from the runner
    // is done in the meantime.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return fs::exists(out); }));
    EXPECT_EQ(plugin_runner_state_of(python_3_3), runner_online);
    EXPECT_TRUE(runners.module_loaded("Old.old"));
    std::ifstream in(out);
    std::stringstream verdicts;
    verdicts << in.rdbuf();
    // The verdicts follow the plug-in's list: the true signature passes; changed data, the P-384
    // pair, a bare r and s instead of DER, and the compressed key fail. debug=True means that
    // Python runs without its optimising switch, and lib_path=False that corvane_api has no such
    // attribute.
    EXPECT_EQ(verdicts.str(), "True False False False False debug=True lib_path=False");
    // No compiled file beside the plug-in.
    for (auto const& entry : fs::recursive_directory_iterator(runners.data_folder()))
        EXPECT_NE(entry.path().extension(), ".pyc") << entry.path();
}

}  // namespace
