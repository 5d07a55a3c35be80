/*
 * Serves one page over TLS with a certificate made in memory and asks for it through two clients.
 * The first has default settings and must refuse the connection; the second is given the
 * certificate as its authority and must receive the page. The server runs on its own thread, so
 * the order is fixed: bind, listen, wait until it runs, send the requests, then stop and join.
 */
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "TempDir.h"
#include "engine/platform/HttpClient.h"

using namespace std::chrono_literals;

namespace {

// A self-signed certificate for 127.0.0.1, made fresh for the test.
struct SelfSigned {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();

    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from one minute ago until one hour from now, so the certificate is already in
        // force when the handshake checks it.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which lets the certificate act as its own
        // authority when a client loads it.
        X509_set_issuer_name(certificate, name);
        // The address in the URL is an IP, so it has to appear as an IP entry among the
        // alternative names for the host check to pass. X509_add_ext stores a copy, so the
        // extension is freed here.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(certificate, san, -1);
        X509_EXTENSION_free(san);
        // The signature covers the fields set above, so signing comes last.
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    void WritePem(const std::filesystem::path& file) const {
        FILE* out = std::fopen(file.c_str(), "w");
        PEM_write_X509(out, certificate);
        std::fclose(out);
    }
};

// Returns the request even if it has not ended within the bound, so the caller checks its state.
engine::WebRequest GetAndWait(engine::HttpClient& client, const std::string& url) {
    engine::WebRequest request = client.Get(url);
    auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < give_up) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return request;
}

}  // namespace

// Certificates are checked: an unknown issuer is a network error, the same server passes once its
// certificate is a trusted authority.
TEST(HttpTls, UntrustedCertificateIsRefused) {
    SelfSigned identity;
    httplib::SSLServer server(identity.certificate, identity.key);
    ASSERT_TRUE(server.is_valid());
    // A kept-alive connection must not hold up the shutdown.
    server.set_keep_alive_timeout(0);
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    // Binding picks a free port and returns it before the thread starts to listen, so the URL can
    // be built without a fixed port number.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

    engine::HttpClient strict;
    engine::WebRequest refused = GetAndWait(strict, url);
    EXPECT_TRUE(refused.IsDone());
    EXPECT_TRUE(refused.isNetworkError());
    // The refusal comes during the handshake, before any part of the page is received.
    EXPECT_TRUE(refused.bytes().empty());

    TempDir dir;
    // The file must exist before the second client is asked to connect, as it is the only
    // authority that vouches for this server.
    identity.WritePem(dir.path() / "ca.pem");
    engine::HttpClient trusting({.caBundle = (dir.path() / "ca.pem").string()});
    engine::WebRequest accepted = GetAndWait(trusting, url);
    EXPECT_TRUE(accepted.succeeded()) << accepted.error();
    EXPECT_EQ(accepted.text(), "secret");

    server.stop();
    thread.join();
}
