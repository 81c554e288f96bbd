#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_catalogue.h"
#include "generated_bridge/marovane_export_ids.h"

namespace marovane::bridge {
namespace {

TEST(BridgeCatalogue, HoldsEveryOperationOnceInItsForm) {
  std::set<std::string_view> names, methods;
  int async = 0, sync = 0, streams = 0;
  for (const OperationInfo& op : kOperations) {
    names.insert(op.meta.debugName);
    methods.insert(op.method);
    async += op.form == OperationForm::Async;
    sync += op.form == OperationForm::Sync;
    streams += op.form == OperationForm::Stream;
    EXPECT_EQ(op.meta.argNames.size(), op.arguments.size()) << op.meta.debugName;
  }
  EXPECT_EQ(kOperations.size(), 296u);
  EXPECT_EQ(names.size(), 296u);
  EXPECT_EQ(methods.size(), 296u);
  EXPECT_EQ(async, 203);
  EXPECT_EQ(sync, 90);
  EXPECT_EQ(streams, 3);
  for (OperationId stream :
       {OperationId::start_global_event_stream, OperationId::session_start, OperationId::session_start_with_displays}) {
    EXPECT_EQ(operationInfo(stream).form, OperationForm::Stream) << operationInfo(stream).meta.debugName;
  }
}

TEST(BridgeCatalogue, KeepsTheArgumentOrderAndFixedValuesOfTheCore) {
  const auto& existed = operationInfo(OperationId::session_add_existed_sync);
  EXPECT_EQ(existed.arguments[0].name, "id");
  EXPECT_EQ(existed.arguments[1].kind, "session_id");
  const auto& switchDisplay = operationInfo(OperationId::session_switch_display);
  EXPECT_EQ(switchDisplay.arguments[0].name, "isDesktop");
  EXPECT_TRUE(switchDisplay.arguments[0].fixed);
  EXPECT_EQ(switchDisplay.arguments[0].fixedValue, "true");
  EXPECT_EQ(operationInfo(OperationId::cm_get_config).arguments[0].fixedValue, "\"hide_cm\"");
  EXPECT_EQ(operationInfo(OperationId::session_read_local_dir_sync).form, OperationForm::Async)
      << "a _sync name does not fix the form";
  EXPECT_EQ(operationInfo(OperationId::session_get_cursor_shape).meta.argNames[0], "sessionId");
}

TEST(BridgeCatalogue, BindsOneExportPerOperationAndTheFiveHelpers) {
  EXPECT_EQ(kExportCount, 301u);
  std::set<std::string> exports(kExportNames.begin(), kExportNames.end());
  EXPECT_EQ(exports.size(), 301u);
  for (const OperationInfo& op : kOperations) {
    EXPECT_TRUE(exports.count("wire_" + std::string(op.meta.debugName))) << op.meta.debugName;
  }
}

std::set<std::string> definedDynamicSymbols(const std::string& library) {
  std::set<std::string> symbols;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("nm -D --defined-only " + library).c_str(), "r"), pclose);
  if (!pipe) return symbols;
  char line[512];
  while (fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    auto blank = text.find_last_of(' ');
    if (blank != std::string::npos) symbols.insert(text.substr(blank + 1, text.find_last_not_of('\n') - blank));
  }
  return symbols;
}

TEST(BridgeCatalogue, TheStandInCoreDefinesEveryExport) {
  std::set<std::string> symbols = definedDynamicSymbols(MAROVANE_STANDIN_LIBRARY);
  ASSERT_FALSE(symbols.empty()) << "nm gave nothing for " << MAROVANE_STANDIN_LIBRARY;
  for (const char* name : kExportNames) EXPECT_TRUE(symbols.count(name)) << name;
  for (const char* name : {"session_get_rgba", "marovane_core_main", "handle_applicationShouldOpenUntitledFile"}) {
    EXPECT_TRUE(symbols.count(name)) << name;
  }
}

}  // namespace
}  // namespace marovane::bridge
