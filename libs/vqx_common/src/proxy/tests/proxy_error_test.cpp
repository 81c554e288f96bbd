#include "proxy/proxy_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "proxy/any_error.h"

namespace vqx::proxy {
namespace {

TEST(ProxyError, DisplayDebugAndCauseOfEveryKind) {
  struct Case {
    ProxyError error;
    std::string message;
    std::string debug;
    std::optional<std::string> cause;
  };
  const stream::IoError reset(stream::IoErrorKind::ConnectionReset, "Connection reset by peer");
  const std::vector<Case> cases = {
      {reset, "IO Error: Connection reset by peer", "IoError({ kind: ConnectionReset, message: \"Connection reset by peer\" })",
       "Connection reset by peer"},
      {ProxyError::TargetParse{"Target address is invalid: overlong domain"},
       "Target parse error: Target address is invalid: overlong domain",
       "TargetParseError(\"Target address is invalid: overlong domain\")", std::nullopt},
      {HttpParseError::TooManyHeaders, "HTTP parse error: too many headers", "HttpParseError(TooManyHeaders)",
       "too many headers"},
      {ProxyError::MaximumResponseHeaderLengthExceeded{4097}, "The maximum response header length is exceeded: 4097",
       "MaximumResponseHeaderLengthExceeded(4097)", std::nullopt},
      {ProxyError::EndOfFile{}, "The end of file is reached", "EndOfFile", std::nullopt},
      {ProxyError::UrlBadScheme{"socks5h"}, "The url is error: socks5h", "UrlBadScheme(\"socks5h\")", std::nullopt},
      {url::UrlErrorKind::EmptyHost, "The url parse error: empty host", "UrlParseScheme(EmptyHost)", "empty host"},
      {ProxyError::NoHttpCode{}, "No HTTP code was found in the response", "NoHttpCode", std::nullopt},
      {ProxyError::HttpCode200{407}, "The HTTP code is not equal 200: 407", "HttpCode200(407)", std::nullopt},
      {ProxyError::AddressResolutionFailed{"invalid dns name"}, "The proxy address resolution failed: invalid dns name",
       "AddressResolutionFailed(\"invalid dns name\")", std::nullopt},
      {SystemTlsError{"certificate verify failed"}, "The system TLS error: certificate verify failed",
       "SystemTlsError(\"certificate verify failed\")", "certificate verify failed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.debug(), c.debug);
    EXPECT_EQ(c.error.cause(), c.cause) << c.debug;
  }
}

TEST(AnyError, CarriesEachErrorUnchangedAndRecoverableByType) {
  const AnyError proxy(ProxyError(ProxyError::HttpCode200{407}));
  ASSERT_NE(proxy.get_if<ProxyError>(), nullptr);
  EXPECT_NE(proxy.get_if<ProxyError>()->get_if<ProxyError::HttpCode200>(), nullptr);
  EXPECT_EQ(proxy.message(), "The HTTP code is not equal 200: 407");

  const AnyError timeout(stream::IoError::deadline_elapsed());
  EXPECT_TRUE(timeout.is_deadline_elapsed());
  EXPECT_EQ(timeout.get_if<ProxyError>(), nullptr);
  EXPECT_EQ(timeout.message(), "deadline has elapsed");

  const AnyError socks(Socks5Error{"Host unreachable"});
  EXPECT_EQ(socks.get_if<Socks5Error>()->message, "Host unreachable");
  EXPECT_FALSE(socks.is_deadline_elapsed());
  EXPECT_EQ(AnyError::message_only("Failed to connect to h:1").message(), "Failed to connect to h:1");
}

}  // namespace
}  // namespace vqx::proxy
