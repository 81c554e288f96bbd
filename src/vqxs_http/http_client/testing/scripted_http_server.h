#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "vqx_common/testing/config_test_home.h"

// An HTTP(S) server on 127.0.0.1 for tests of the HTTP client and its callers, running on a
// thread of its own so that blocking clients can reach it. It reads one request per connection,
// records it and writes back exactly the bytes the test scripted, then closes.
namespace marovane::vqxs_http::testing {

struct RecordedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;

  std::optional<std::string> header(std::string_view name) const;
};

class ScriptedHttpServer {
 public:
  // The raw response to a request; nullopt closes the connection without an answer.
  using Answer = std::function<std::optional<std::string>(const RecordedRequest&)>;

  struct Options {
    bool tls = true;      // the test root's server certificate (localhost, 127.0.0.1)
    bool silent = false;  // accept connections and never read or answer
  };

  explicit ScriptedHttpServer(Answer answer);
  ScriptedHttpServer(Answer answer, Options options);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  unsigned short port() const { return port_; }
  // "https://127.0.0.1:PORT" followed by `path` ("http://" without TLS).
  std::string url(std::string_view path = "/") const;
  std::vector<RecordedRequest> requests() const;
  int connections() const { return connections_; }

  // A whole response: status line, Content-Length and the body.
  static std::string response(unsigned status, std::string_view body, std::string_view extra_headers = "");

 struct State;  // shared with the server's thread

 private:
  std::shared_ptr<State> state_;
  unsigned short port_ = 0;
  std::atomic<int>& connections_;
  std::thread thread_;
};

// The folder of the test root's certificate files (test_ca.pem, server.pem, server.key).
std::string tls_fixtures();

// A fresh HOME as in ConfigTestHome, no TLS choice remembered, and the test root trusted by both
// TLS kinds as a system root (SSL_CERT_FILE), as every client of a scripted server needs.
class TlsTestHome : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void trust_test_root();
  // The test root is no longer trusted: the scripted server's certificate fails verification.
  static void distrust_test_root();
};

}  // namespace marovane::vqxs_http::testing
