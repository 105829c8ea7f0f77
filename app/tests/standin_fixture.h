// The stand-in backend (tools/standin) as a test fixture: started on free loopback
// ports, optionally with TLS under a certificate authority made for this run, scripted
// and read through its control endpoints, and stopped with the fixture.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/http/http_client.h"
#include "core/base/json_text.h"

namespace pelora::testing {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a program (looked up on PATH) to its end, its output discarded; true when it
// exited with 0.
bool run_program(const std::vector<std::string>& argv);

// A test certificate authority and a server certificate for 127.0.0.1, localhost and
// `dns_names` (wildcards such as "*.solvane.example" allowed).
struct TestCertificates {
  std::filesystem::path ca_file;
  std::filesystem::path server_cert;
  std::filesystem::path server_key;
};
TestCertificates make_test_certificates(const std::filesystem::path& folder,
                                        const std::vector<std::string>& dns_names = {});

class StandinServer {
 public:
  explicit StandinServer(bool with_tls = false, const std::vector<std::string>& tls_dns_names = {});
  // A TLS server under certificates made earlier (several servers, one authority).
  explicit StandinServer(const TestCertificates& certificates);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  std::string http_base() const;   // "http://127.0.0.1:PORT"
  std::string https_base() const;  // "https://127.0.0.1:PORT" (with_tls only)
  std::string ca_file() const;     // the authority that signed the TLS certificate
  int https_port() const { return https_port_; }
  const TestCertificates& certificates() const { return certs_; }

  // Back to the seeded users, no scripts, an empty request log.
  void reset() const;
  // Appends rules: {"path", "method", "times", "status", "json" | "body", "delayMs", "drop"}.
  void script(const Json& rules) const;
  void configure(const Json& settings) const;
  // The API requests received, oldest first, optionally only those to `path`.
  Json requests(std::string_view path = {}) const;
  std::size_t count(std::string_view path) const;
  // A control call; answers the body as JSON.
  Json control(HttpMethod method, std::string_view path, const Json& body = nullptr) const;

 private:
  std::unique_ptr<TempDir> dir_;
  TestCertificates certs_;
  void start(bool with_tls);

  std::unique_ptr<HttpClient> client_;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int http_port_ = 0;
  int https_port_ = 0;
};

// Polls `predicate` until it holds or `deadline` passes; for threaded code, never a sleep.
bool wait_for(const std::function<bool()>& predicate, std::chrono::milliseconds deadline);

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A test suite sharing one stand-in between its tests: reset before each test, with the
// backend base address pointing at it. A suite that needs TLS starts its own server in
// its SetUpTestSuite.
class StandinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new StandinServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    server_->reset();
    env_ = std::make_unique<ScopedEnv>("PELORA_BACKEND_URL", server_->http_base());
  }

  static StandinServer* server_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace pelora::testing
