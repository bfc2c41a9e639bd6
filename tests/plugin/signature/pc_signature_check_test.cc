// The signature check against keys and signatures that the openssl program
// makes, an implementation independent of libtomcrypt.

#include "plugin/signature/pc_signature_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_bytes(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class pc_signature_check_test : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pc_signature_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void openssl(std::string const& arguments) {
        std::string const command = "cd '" + folder.string() + "' && /usr/bin/openssl " + arguments + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A new key on the curve: its public key as DER (the point in the given
    // form) and the key file's name.
    std::string make_key(std::string const& name, std::string const& curve, std::string const& form = "uncompressed") {
        openssl("ecparam -name " + curve + " -genkey -noout -out " + name + ".pem");
        openssl("ec -in " + name + ".pem -pubout -outform DER -conv_form " + form + " -out " + name + ".pub");
        return read_bytes(folder / (name + ".pub"));
    }

    // The DER signature of the data's SHA-256 digest by the key.
    std::string sign(std::string const& key, std::string const& data) {
        std::ofstream(folder / "data", std::ios::binary) << data;
        openssl("dgst -sha256 -sign " + key + ".pem -out data.sig data");
        return read_bytes(folder / "data.sig");
    }

    fs::path folder;
};

TEST_F(pc_signature_check_test, genuine_signatures_verify_and_altered_data_does_not) {
    std::string const key = make_key("p256", "prime256v1");
    for (std::string const& data : {std::string("package contents\n"), std::string(), std::string(100000, '\xff')}) {
        std::string const signature = sign("p256", data);
        EXPECT_TRUE(check_pc_signature(data, signature, key)) << data.size();
        std::string altered = data.empty() ? std::string("x") : data;
        if (!data.empty()) altered[altered.size() / 2] ^= 1;
        EXPECT_FALSE(check_pc_signature(altered, signature, key)) << data.size();
    }
    // Another key's signature.
    make_key("other", "prime256v1");
    EXPECT_FALSE(check_pc_signature("package contents\n", sign("other", "package contents\n"), key));
}

// r and s out of the DER SEQUENCE, each as 32 big-endian bytes.
std::string raw_r_and_s(std::string const& der) {
    std::string raw;
    size_t at = 2;
    for (int i = 0; i < 2; ++i) {
        size_t const length = static_cast<unsigned char>(der[at + 1]);
        std::string value = der.substr(at + 2, length);
        while (value.size() > 32) value.erase(0, 1);
        raw += std::string(32 - value.size(), '\0') + value;
        at += 2 + length;
    }
    return raw;
}

TEST_F(pc_signature_check_test, other_curves_forms_and_encodings_are_refused) {
    std::string const data = "signed text";
    std::string const key = make_key("p256", "prime256v1");
    std::string const signature = sign("p256", data);
    ASSERT_TRUE(check_pc_signature(data, signature, key));

    std::string const raw = raw_r_and_s(signature);
    ASSERT_EQ(raw.size(), 64u);
    EXPECT_FALSE(check_pc_signature(data, raw, key));

    // The same key with its point compressed.
    openssl("ec -in p256.pem -pubout -outform DER -conv_form compressed -out p256c.pub");
    std::string const compressed = read_bytes(folder / "p256c.pub");
    EXPECT_LT(compressed.size(), key.size());
    EXPECT_FALSE(check_pc_signature(data, signature, compressed));

    std::string const p384 = make_key("p384", "secp384r1");
    EXPECT_FALSE(check_pc_signature(data, sign("p384", data), p384));
    // The P-384 curve named on P-256 coordinates is still refused: the
    // curve's name decides, not the point's size.
    std::string renamed = key;
    size_t const curve_at = renamed.find(std::string("\x06\x08\x2a\x86\x48\xce\x3d\x03\x01\x07", 10));
    ASSERT_NE(curve_at, std::string::npos);
    renamed[curve_at + 9] = 0x08;
    EXPECT_FALSE(check_pc_signature(data, signature, renamed));

    // Not an EC key at all.
    openssl("genpkey -algorithm ed25519 -out ed.pem");
    openssl("pkey -in ed.pem -pubout -outform DER -out ed.pub");
    EXPECT_FALSE(check_pc_signature(data, signature, read_bytes(folder / "ed.pub")));
}

TEST_F(pc_signature_check_test, points_off_the_curve_and_broken_der_are_refused) {
    std::string const data = "signed text";
    std::string const key = make_key("p256", "prime256v1");
    std::string const signature = sign("p256", data);
    ASSERT_EQ(key.size(), 91u);
    // The point is the last 65 bytes: 4, X, Y.
    std::string off_curve = key;
    off_curve.back() ^= 1;
    EXPECT_FALSE(check_pc_signature(data, signature, off_curve));
    std::string hybrid = key;
    hybrid[key.size() - 65] = 6;
    EXPECT_FALSE(check_pc_signature(data, signature, hybrid));
    for (size_t length = 0; length < key.size(); ++length) {
        EXPECT_FALSE(check_pc_signature(data, signature, key.substr(0, length))) << length;
    }
    for (size_t length = 0; length < signature.size(); ++length) {
        EXPECT_FALSE(check_pc_signature(data, signature.substr(0, length), key)) << length;
    }
}

}  // namespace
