#include "platform/plist/plist_reader.h"

#include <gtest/gtest.h>

namespace marovane::platform::plist {
namespace {

constexpr const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.tolbryn.a&amp;b</string>
	<key>CFBundleShortVersionString</key>
	<string>1.6.0
</string>
	<key>LSMinimumSystemVersion</key>
	<integer>12</integer>
	<key>NSHighResolutionCapable</key>
	<true/>
	<key>CFBundleDocumentTypes</key>
	<array><string>x</string></array>
	<key>Nested</key>
	<dict><key>CFBundleIdentifier</key><string>inner</string></dict>
</dict>
</plist>
)";

TEST(PlistReader, GivesTopLevelScalarsAsText) {
  const std::pair<const char*, std::string> cases[] = {
      {"CFBundleIdentifier", "com.tolbryn.a&b"},
      {"CFBundleShortVersionString", "1.6.0\n"},
      {"LSMinimumSystemVersion", "12"},
      {"NSHighResolutionCapable", "true"},
      {"CFBundleDocumentTypes", "error: value of CFBundleDocumentTypes is not a scalar"},
      {"Missing", "error: Entry, \":Missing\", Does Not Exist"},
      {"inner", "error: Entry, \":inner\", Does Not Exist"},
  };
  for (const auto& [key, expected] : cases) {
    const auto value = top_level_value(kInfo, key);
    EXPECT_EQ(value.ok() ? *value : "error: " + value.error(), expected) << key;
  }
}

TEST(PlistReader, RefusesWhatIsNoPropertyList) {
  for (const char* text : {"", "<plist><array/></plist>", "<dict><key>a</key>", "not xml"}) {
    const auto value = top_level_value(text, "a");
    ASSERT_FALSE(value.ok()) << text;
    EXPECT_EQ(value.error().rfind("not a property list", 0), 0u) << value.error();
  }
  EXPECT_EQ(top_level_value_of_file("/nonexistent/Info.plist", "a").error(), "Error Reading File: /nonexistent/Info.plist");
}

}  // namespace
}  // namespace marovane::platform::plist
