"""The generator's output for each call form, from a small table of its own."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import generate_bridge  # noqa: E402

TABLE = "\n".join([
    "## options",
    "main_get_local_option\tsync\tstring\tkey:string",
    "main_get_buildin_option\tsync\tstring\tkey:string",
    "main_set_env\tsync\tunit\tkey:string, value:string",
    "is_custom_client\tsync\tbool\t-",
    "session_get_common_sync\tsync\topt_string\tsessionId:session_id, key:string",
    "main_get_option\tasync\tstring\tkey:string",
    "main_set_option\tasync\tunit\tkey:string, value:string",
    "start_global_event_stream\tstream\tstring\tappType:string",
    "",
])


class GeneratedFormsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        table = os.path.join(cls.dir.name, "operations.tsv")
        with open(table, "w", encoding="utf-8") as out:
            out.write(TABLE)
        sys.argv = ["generate_bridge.py", "--table", table, "--out-dir", cls.dir.name]
        assert generate_bridge.main() == 0
        cls.files = {}
        for name in ("marovane_impl.h", "marovane_impl.cpp", "marovane_forms.cpp"):
            with open(os.path.join(cls.dir.name, "generated_bridge", name), encoding="utf-8") as generated:
                cls.files[name] = generated.read()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_each_form_declares_its_result(self):
        header = self.files["marovane_impl.h"]
        for declaration in [
            "  vqx::Result<QString, BridgeError> mainGetLocalOption(const QString& key);",
            "  vqx::Result<void, BridgeError> mainSetEnv(const QString& key, const QString& value);",
            "  vqx::Result<bool, BridgeError> isCustomClient();",
            "  vqx::Result<std::optional<QString>, BridgeError> sessionGetCommonSync(const SessionId& sessionId, "
            "const QString& key);",
            "  QCoro::Task<QString> mainGetOption(const QString& key);",
            "  QCoro::Task<void> mainSetOption(const QString& key, const QString& value);",
            "  BridgeStream<QString> startGlobalEventStream(const QString& appType);",
        ]:
            self.assertIn(declaration, header)
        self.assertIn('#include "generated_bridge/bridge_result.h"', header)
        self.assertIn("  explicit MarovaneImpl(OfflineBridge offline);", header)

    def test_sync_methods_return_what_the_form_returns(self):
        source = self.files["marovane_impl.cpp"]
        self.assertIn("vqx::Result<void, BridgeError> MarovaneImpl::mainSetEnv(const QString& key, const QString& value) {\n"
                      "  static_assert(std::is_same_v<decltype(&::wire_main_set_env), SyncAdapter_S_S::Fn>);\n"
                      "  return platform_.executeSync(BridgeSyncTask<void>{", source)
        self.assertIn("MarovaneImpl::MarovaneImpl(OfflineBridge offline) : platform_(offline) {}", source)

    def test_each_result_type_is_instantiated_once_per_form(self):
        forms = self.files["marovane_forms.cpp"].splitlines()
        expected = [
            "template vqx::Result<QString, BridgeError> BridgeRuntime::executeSync<QString>(BridgeSyncTask<QString>);",
            "template vqx::Result<void, BridgeError> BridgeRuntime::executeSync<void>(BridgeSyncTask<void>);",
            "template vqx::Result<bool, BridgeError> BridgeRuntime::executeSync<bool>(BridgeSyncTask<bool>);",
            "template QCoro::Task<QString> BridgeRuntime::executeAsync<QString>(BridgeTask<QString>);",
            "template QCoro::Task<void> BridgeRuntime::executeAsync<void>(BridgeTask<void>);",
        ]
        for line in expected:
            self.assertEqual(forms.count(line), 1, line)
        self.assertFalse([line for line in forms if "start_global_event_stream" in line or "BridgeStream" in line],
                         "streams need no instantiation")


if __name__ == "__main__":
    unittest.main()
