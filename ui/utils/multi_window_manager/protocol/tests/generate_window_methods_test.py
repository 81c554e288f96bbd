"""The window-method generator on small tables: what it makes of a record and a method, and the
tables it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

import generate_window_methods as gen

HERE = os.path.dirname(os.path.abspath(__file__))
GOOD = """\
# comment
record\tPeer
field\tid\tid\ttext\trequired
field\tshared\tisShared\tbool\tnullable
field\tdisplays\tdisplays\tint_list\toptional
method\tnew_x\tNewX\tPeer:json_text\tnull\tRemoteDesktop,Terminal
method\tping\tPing\tblank\tbool\tMain
method\tping\tPingSession\tnone\tnothing\tTerminal
"""


def table(*lines):
    return "\n".join(lines) + "\n"


class GeneratedCodeTest(unittest.TestCase):
    def setUp(self):
        self.records, self.methods = gen.parse_table(GOOD)
        self.header = gen.header(self.records, self.methods)
        self.source = gen.source(self.records, self.methods)

    def test_record_members_follow_their_presence(self):
        self.assertIn("  QString id{};", self.header)
        self.assertIn("  Nullable<bool> isShared{};", self.header)
        self.assertIn("  std::optional<std::vector<int>> displays{};", self.header)

    def test_members_are_written_in_table_order(self):
        writes = [self.source.index(f'json["{key}"]') for key in ("id", "shared", "displays")]
        self.assertEqual(writes, sorted(writes))

    def test_methods_get_a_descriptor_and_a_typed_sender(self):
        self.assertIn('static constexpr const char* name = "new_x";', self.header)
        self.assertIn("QCoro::Task<void> newX(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId,", self.header)
        self.assertIn("QCoro::Task<bool> ping(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId);", self.header)
        self.assertIn("using Handler = std::function<QCoro::Task<Reply>()>;", self.header)
        self.assertIn('return QJsonValue(QString());', self.source)  # "blank" sends ""

    def test_a_name_two_kinds_answer_differently_keeps_one_wire_name(self):
        self.assertEqual([m.wire for m in self.methods if m.wire == "ping"], ["ping", "ping"])
        terminal = self.source[self.source.index("case WindowType::Terminal:"):]
        self.assertIn("NewX::wireName()", terminal[:terminal.index("break;")])
        self.assertIn("PingSession::wireName()", terminal[:terminal.index("break;")])

    def test_the_script_writes_both_files(self):
        with tempfile.TemporaryDirectory() as out:
            path = os.path.join(out, "t.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write(GOOD)
            script = os.path.join(HERE, "..", "generate_window_methods.py")
            subprocess.run([sys.executable, script, "--table", path, "--out-dir", out], check=True)
            self.assertTrue(os.path.exists(os.path.join(out, "window_methods.h")))
            self.assertTrue(os.path.exists(os.path.join(out, "window_methods.cpp")))


class RefusedTablesTest(unittest.TestCase):
    CASES = {
        "unknown field type": table("record\tR", "field\ta\ta\tfloat\trequired"),
        "unknown presence": table("record\tR", "field\ta\ta\ttext\tmaybe"),
        "field outside a record": table("field\ta\ta\ttext\trequired"),
        "a key twice": table("record\tR", "field\ta\ta\ttext\trequired", "field\ta\tb\ttext\trequired"),
        "record without fields": table("record\tR", "method\tm\tM\tnone\tnull\tMain"),
        "missing record": table("method\tm\tM\tR:json_text\tnull\tMain"),
        "unknown encoding": table("record\tR", "field\ta\ta\ttext\trequired", "method\tm\tM\tR:xml\tnull\tMain"),
        "unknown reply": table("method\tm\tM\tnone\tint\tMain"),
        "unknown kind": table("method\tm\tM\tnone\tnull\tSideways"),
        "one kind answers a name twice": table("method\tm\tM\tnone\tnull\tMain", "method\tm\tN\tnone\tnull\tMain"),
        "a C++ name twice": table("method\tm\tM\tnone\tnull\tMain", "method\tn\tM\tnone\tnull\tTerminal"),
        "too few cells": table("method\tm\tM\tnone\tnull"),
    }

    def test_each_broken_table_is_refused(self):
        for name, text in self.CASES.items():
            with self.subTest(name):
                with self.assertRaises(gen.TableError):
                    gen.parse_table(text)

    def test_the_real_table_is_taken(self):
        with open(os.path.join(HERE, "..", "window_methods.tsv"), encoding="utf-8") as f:
            records, methods = gen.parse_table(f.read())
        self.assertIn("SessionRequest", records)
        self.assertIn("new_remote_desktop", [m.wire for m in methods])


if __name__ == "__main__":
    unittest.main()
