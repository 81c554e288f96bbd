#!/usr/bin/env python3
"""Fails on any #include "..." that crosses layers in a way the layer table does not allow.

Usage: check_layers.py --root <dir> --table <file>
       check_layers.py --self-test

The table has one statement a line ('#' starts a comment):
    layer <name>: <folder prefix> [<folder prefix>...]
    allow <name>: <lower layer> [<lower layer>...]
    tests <name>: tests
The optional tests line puts every file inside a folder named tests (a module's tests) in the
named layer; without it, a module's tests belong to the module's layer.

A source file belongs to the layer whose folder prefix (relative to --root, whole path
components; "." is the whole root) is the longest one that matches it; every source file under
the root must belong to a layer. A quoted include is looked up as the compiler does: beside the
including file first, then relative to the root. Includes that name no file under the root
(system, Qt, third-party headers) are not checked; includes within one layer are always
allowed. The allow lines must not form a cycle, so no two layers can include each other.
Each forbidden include is printed as "<file>:<line>: layer '<a>' may not include layer '<b>':
"<include>"", and the exit status is 1; a malformed table gives status 2.
"""

import argparse
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".ipp", ".inl", ".mm")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
STATEMENT = re.compile(r"^(layer|allow|tests)\s+([A-Za-z0-9_.-]+)\s*:\s*(.*)$")


class TableError(Exception):
    pass


class Table:
    def __init__(self):
        self.prefixes = {}  # folder prefix -> layer
        self.allowed = {}  # layer -> set of layers it may include
        self.tests_layer = None  # the layer of files inside tests/ folders, when the table names one

    @staticmethod
    def parse(text, origin="<table>"):
        table = Table()
        allow_lines = []
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            match = STATEMENT.match(line)
            if not match or not match.group(3).split():
                raise TableError(f"{origin}:{number}: expected 'layer <name>: <prefix>...', "
                                 f"'allow <name>: <layer>...' or 'tests <name>: tests', got: {raw.strip()}")
            kind, name, items = match.group(1), match.group(2), match.group(3).split()
            if kind == "layer":
                table.allowed.setdefault(name, set())
                for item in items:
                    prefix = normalise_prefix(item)
                    if prefix in table.prefixes:
                        raise TableError(f"{origin}:{number}: folder '{item}' is already in layer "
                                         f"'{table.prefixes[prefix]}'")
                    table.prefixes[prefix] = name
            elif kind == "tests":
                if items != ["tests"]:
                    raise TableError(f"{origin}:{number}: expected 'tests {name}: tests', got: {raw.strip()}")
                table.tests_layer = (number, name)
            else:
                allow_lines.append((number, name, items))
        for number, name, items in allow_lines:
            for layer in [name] + items:
                if layer not in table.allowed:
                    raise TableError(f"{origin}:{number}: unknown layer '{layer}'")
            table.allowed[name].update(item for item in items if item != name)
        if table.tests_layer:
            number, name = table.tests_layer
            if name not in table.allowed:
                raise TableError(f"{origin}:{number}: unknown layer '{name}'")
            table.tests_layer = name
        cycle = table.find_cycle()
        if cycle:
            raise TableError(f"{origin}: the allowed includes form a cycle: {' -> '.join(cycle)}")
        return table

    def find_cycle(self):
        state = {}  # layer -> 1 while on the path, 2 when done

        def visit(layer, path):
            state[layer] = 1
            for lower in sorted(self.allowed[layer]):
                if state.get(lower) == 1:
                    return path[path.index(lower):] + [lower]
                if lower not in state:
                    found = visit(lower, path + [lower])
                    if found:
                        return found
            state[layer] = 2
            return None

        for layer in sorted(self.allowed):
            if layer not in state:
                found = visit(layer, [layer])
                if found:
                    return found
        return None

    def layer_of(self, relative_path):
        parts = relative_path.split("/")
        if self.tests_layer and "tests" in parts[:-1]:
            return self.tests_layer
        for length in range(len(parts), -1, -1):
            layer = self.prefixes.get("/".join(parts[:length]) or ".")
            if layer:
                return layer
        return None


def normalise_prefix(item):
    prefix = item.strip("/")
    return "." if prefix in ("", ".") else os.path.normpath(prefix).replace(os.sep, "/")


def source_files(root):
    for directory, subdirectories, files in os.walk(root):
        subdirectories.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def resolve(root, including_file, include):
    for base in (os.path.dirname(including_file), root):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate) and not os.path.relpath(candidate, root).startswith(".."):
            return candidate
    return None


def check(root, table):
    """The violations under root, one text each: file:line, the include and both layers."""
    root = os.path.abspath(root)
    problems = []
    for path in source_files(root):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        layer = table.layer_of(relative)
        if layer is None:
            problems.append(f"{relative}: no layer of the table holds this file")
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    continue
                target_relative = os.path.relpath(target, root).replace(os.sep, "/")
                target_layer = table.layer_of(target_relative)
                if target_layer is None:
                    problems.append(f"{relative}:{number}: includes \"{match.group(1)}\" ({target_relative}), "
                                    f"which no layer of the table holds")
                elif target_layer != layer and target_layer not in table.allowed[layer]:
                    problems.append(f"{relative}:{number}: layer '{layer}' may not include layer "
                                    f"'{target_layer}': \"{match.group(1)}\"")
    return problems


def run(root, table_path):
    try:
        with open(table_path, encoding="utf-8") as text:
            table = Table.parse(text.read(), table_path)
    except (OSError, TableError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    if not os.path.isdir(root):
        print(f"check_layers: no folder {root}", file=sys.stderr)
        return 2
    problems = check(root, table)
    for problem in problems:
        print(problem)
    files = sum(1 for _ in source_files(root))
    print(f"check_layers: {files} files under {root}, {len(problems)} forbidden include(s)")
    return 1 if problems else 0


def self_test():
    """Runs the checker on a small made-up tree and fails unless each rule is enforced."""
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        files = {
            "base/result.h": "#pragma once\n",
            "log/log.h": '#include "base/result.h"\n#include <vector>\n#include "third_party.h"\n',
            "config/paths.h": '#include "log/log.h"\n',
            "config/local/store.cpp": '#include "store.h"\n#include "config/paths.h"\n',
            "config/local/store.h": '#pragma once\n',
            "config/net/peer.h": '#pragma once\n',
            "log/location.cpp": '#include "config/paths.h"\n',
            "log/tests/location_test.cpp": '  #  include "config/net/peer.h"\n',
        }
        for name, content in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as out:
                out.write(content)
        table = Table.parse("layer base: base\nlayer log: log  # comment\nlayer config: config\n"
                            "layer net: config/net\nallow log: base\nallow config: log base\n")
        problems = check(root, table)
        expect(problems == [
            "log/location.cpp:1: layer 'log' may not include layer 'config': \"config/paths.h\"",
            "log/tests/location_test.cpp:1: layer 'log' may not include layer 'net': \"config/net/peer.h\"",
        ], f"unexpected findings: {problems}")
        expect(table.layer_of("config/net/peer.h") == "net", "the longest prefix must win")
        expect(table.layer_of("configs/x.h") is None, "a prefix must match whole folder names")
        with_tests = Table.parse("layer base: base\nlayer log: log\nlayer checks: checks\n"
                                 "allow log: base\nallow checks: log base\ntests checks: tests\n")
        expect(with_tests.layer_of("log/tests/location_test.cpp") == "checks",
               "a tests line must put files inside tests/ folders in its layer")
        expect(with_tests.layer_of("log/location.cpp") == "log", "a tests line must leave other files alone")

    for text, message in [
        ("layer a: a\nlayer b: b\nallow a: b\nallow b: a\n", "cycle: a -> b -> a"),
        ("layer a: a\nallow a: missing\n", "unknown layer 'missing'"),
        ("layer a: a\nlayer b: a/\n", "already in layer 'a'"),
        ("layer a a\n", "expected 'layer"),
    ]:
        try:
            Table.parse(text)
            failures.append(f"table accepted: {text!r}")
        except TableError as error:
            expect(message in str(error), f"table error {str(error)!r} lacks {message!r}")

    for failure in failures:
        print(f"self-test: {failure}")
    print(f"check_layers self-test: {'failed' if failures else 'passed'}")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", help="the include root; every source file below it is checked")
    parser.add_argument("--table", help="the layer table")
    parser.add_argument("--self-test", action="store_true", help="check the checker on a made-up tree")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    if not arguments.root or not arguments.table:
        parser.error("--root and --table are required")
    return run(arguments.root, arguments.table)


if __name__ == "__main__":
    sys.exit(main())
