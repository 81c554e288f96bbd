#!/usr/bin/env python3
"""Generates the methods between windows from window_methods.tsv.

Outputs, below --out-dir:
  window_methods.h    the argument records, one descriptor per method (wire name, argument and
                      reply types, encode/decode, typed send and answer) and a typed sender
                      function per method
  window_methods.cpp  their definitions

The table's format is described at its top.
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field

# Field type: (C++ type, reader in window_wire, empty value, what the reason text calls it)
FIELD_TYPES = {
    "int": ("int", "readInt", "0", "a whole number"),
    "bool": ("bool", "readBool", "false", "true or false"),
    "double": ("double", "readDouble", "0.0", "a number"),
    "text": ("QString", "readText", "QString()", "text"),
    "int_list": ("std::vector<int>", "readIntList", "std::vector<int>()", "a list of whole numbers"),
    "rect": ("QRectF", "readRect", "QRectF()", "a rectangle"),
}
PRESENCES = ("required", "defaulted", "optional", "or_null", "nullable")

# Reply kind: (C++ reply type, wire form of an answer given as `value`)
REPLIES = {
    "nothing": ("void", "QJsonValue(QJsonValue::Undefined)"),
    "null": ("void", "QJsonValue(QJsonValue::Null)"),
    "bool": ("bool", "QJsonValue({value})"),
    "text": ("QString", "QJsonValue({value})"),
    "any": ("QJsonValue", "{value}"),
}
PLAIN_ARGUMENTS = ("none", "blank", "text", "any")
ENCODINGS = ("json_text", "object", "custom")
WINDOW_KINDS = ("Main", "RemoteDesktop", "FileTransfer", "ViewCamera", "PortForward", "Terminal")


class TableError(Exception):
    pass


@dataclass
class Field:
    key: str
    member: str
    type: str
    presence: str


@dataclass
class Record:
    name: str
    fields: list = field(default_factory=list)


@dataclass
class Method:
    wire: str
    name: str
    arguments: str  # a plain kind, or the record/type name
    encoding: str  # "" for plain kinds
    reply: str
    kinds: list

    @property
    def function(self):
        return self.name[0].lower() + self.name[1:]

    @property
    def args_type(self):
        if self.encoding:
            return self.arguments
        return {"none": "NoArguments", "blank": "NoArguments", "text": "QString", "any": "QJsonValue"}[self.arguments]

    @property
    def takes_arguments(self):
        return self.arguments not in ("none", "blank")

    @property
    def reply_type(self):
        return REPLIES[self.reply][0]


def parse_table(text):
    records = {}
    methods = []
    current = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        where = f"line {number}"
        kind = cells[0]
        if kind == "record":
            if len(cells) != 2 or not re.fullmatch(r"[A-Z][A-Za-z0-9]*", cells[1]):
                raise TableError(f"{where}: expected 'record<TAB>Name'")
            if cells[1] in records:
                raise TableError(f"{where}: record {cells[1]} is defined twice")
            current = Record(cells[1])
            records[current.name] = current
        elif kind == "field":
            if current is None:
                raise TableError(f"{where}: a field outside a record")
            if len(cells) != 5:
                raise TableError(f"{where}: expected 'field<TAB>key<TAB>member<TAB>type<TAB>presence'")
            _, key, member, type_, presence = cells
            if type_ not in FIELD_TYPES:
                raise TableError(f"{where}: unknown field type {type_!r}")
            if presence not in PRESENCES:
                raise TableError(f"{where}: unknown presence {presence!r}")
            if not re.fullmatch(r"[a-z][A-Za-z0-9]*", member):
                raise TableError(f"{where}: member {member!r} is not a lowerCamel name")
            if any(f.key == key or f.member == member for f in current.fields):
                raise TableError(f"{where}: {current.name} has {key!r} or {member!r} twice")
            current.fields.append(Field(key, member, type_, presence))
        elif kind == "method":
            current = None
            if len(cells) != 6:
                raise TableError(f"{where}: expected 'method<TAB>wire<TAB>Name<TAB>arguments<TAB>reply<TAB>kinds'")
            _, wire, name, arguments, reply, kinds = cells
            if not re.fullmatch(r"[A-Z][A-Za-z0-9]*", name):
                raise TableError(f"{where}: C++ name {name!r} is not UpperCamel")
            encoding = ""
            if ":" in arguments:
                arguments, encoding = arguments.split(":", 1)
                if encoding not in ENCODINGS:
                    raise TableError(f"{where}: unknown argument encoding {encoding!r}")
            elif arguments not in PLAIN_ARGUMENTS:
                raise TableError(f"{where}: unknown arguments {arguments!r}")
            if reply not in REPLIES:
                raise TableError(f"{where}: unknown reply {reply!r}")
            kind_list = kinds.split(",")
            for window_kind in kind_list:
                if window_kind not in WINDOW_KINDS:
                    raise TableError(f"{where}: unknown window kind {window_kind!r}")
            methods.append(Method(wire, name, arguments, encoding, reply, kind_list))
        else:
            raise TableError(f"{where}: unknown line kind {kind!r}")
    check(records, methods)
    return records, methods


def check(records, methods):
    names = set()
    answered = set()
    for method in methods:
        if method.name in names or method.name in records:
            raise TableError(f"the C++ name {method.name} is used twice")
        names.add(method.name)
        for kind in method.kinds:
            if (method.wire, kind) in answered:
                raise TableError(f"{kind} answers {method.wire} twice")
            answered.add((method.wire, kind))
        if method.encoding in ("json_text", "object") and method.arguments not in records:
            raise TableError(f"{method.wire}: no record {method.arguments}")
        if method.encoding == "custom" and method.arguments in records:
            raise TableError(f"{method.wire}: {method.arguments} is a table record, not a custom one")
    for record in records.values():
        if not record.fields:
            raise TableError(f"record {record.name} has no fields")


def snake(name):
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


def member_type(f):
    cpp = FIELD_TYPES[f.type][0]
    if f.presence in ("optional", "or_null"):
        return f"std::optional<{cpp}>"
    if f.presence == "nullable":
        return f"Nullable<{cpp}>"
    return cpp


def member_default(f):
    # Every member has an initializer, so that designated initializers may leave members out.
    if f.presence in ("required", "defaulted") and f.type in ("int", "bool", "double"):
        return " = " + FIELD_TYPES[f.type][2]
    return "{}"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def header(records, methods):
    out = []
    w = out.append
    w("// Generated by generate_window_methods.py from window_methods.tsv: edit the table, not this file.")
    w("#pragma once")
    w("")
    w("#include <QJsonObject>")
    w("#include <QJsonValue>")
    w("#include <QRectF>")
    w("#include <QString>")
    w("#include <functional>")
    w("#include <nlohmann/json.hpp>")
    w("#include <optional>")
    w("#include <qcoro/qcorotask.h>")
    w("#include <vector>")
    w("")
    w('#include "consts/window_kinds.h"')
    w('#include "utils/multi_window_manager/multi_window_plugin.h"')
    w('#include "utils/multi_window_manager/protocol/nullable.h"')
    w('#include "utils/multi_window_manager/protocol/window_method_wire.h"')
    for custom in sorted({m.arguments for m in methods if m.encoding == "custom"}):
        w(f'#include "utils/multi_window_manager/protocol/{snake(custom)}.h"')
    w("")
    w("namespace marovane::ui {")
    w("")
    for record in records.values():
        w(f"struct {record.name} {{")
        for f in record.fields:
            w(f"  {member_type(f)} {f.member}{member_default(f)};  // {quoted(f.key)}, {f.presence}")
        w("")
        w(f"  bool operator==(const {record.name}&) const = default;")
        w("  // The JSON form, members in table order.")
        w("  nlohmann::ordered_json toJson() const;")
        w("  QString toJsonText() const;")
        w("  QJsonObject toJsonObject() const;")
        w("  // Throws window_wire::ReadError when a required member is missing or of another type.")
        w(f"  static {record.name} fromJson(const QJsonObject& object);")
        w("};")
        w("")
    w("namespace window_methods {")
    w("")
    for m in methods:
        handler_params = m.args_type if m.takes_arguments else ""
        w(f"// {quoted(m.wire)}, answered by {', '.join(m.kinds)}.")
        w(f"struct {m.name} {{")
        w(f"  static constexpr const char* name = {quoted(m.wire)};")
        w(f"  using Arguments = {m.args_type};")
        w(f"  using Reply = {m.reply_type};")
        w(f"  using Handler = std::function<QCoro::Task<Reply>({handler_params})>;")
        w("  // Answers arguments that cannot be read; unset, the caller gets the error.")
        w("  using BadArguments = std::function<Reply(const WindowMethodArgumentError& error)>;")
        w("")
        w("  static QString wireName();")
        w("  static QJsonValue encode(const Arguments& arguments);")
        w("  // Throws WindowMethodArgumentError.")
        w("  static Arguments decode(const QJsonValue& wire);")
        w("  static QCoro::Task<Reply> send(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId,")
        w("                                 Arguments arguments);")
        w("  // The receiving side: reads the arguments, runs the handler and gives its reply the wire form.")
        w("  static QCoro::Task<QJsonValue> answer(Handler handler, BadArguments onBadArguments, QJsonValue wire);")
        w("};")
        if m.takes_arguments:
            w(f"QCoro::Task<{m.reply_type}> {m.function}(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId,")
            w(f"    {m.args_type} arguments);")
        else:
            w(f"QCoro::Task<{m.reply_type}> {m.function}(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId);")
        w("")
    w("// The wire names of the methods a kind of window answers, in table order.")
    w("std::vector<QString> methodsAnsweredBy(WindowType kind);")
    w("")
    w("}  // namespace window_methods")
    w("")
    w("}  // namespace marovane::ui")
    return "\n".join(out) + "\n"


def read_expression(f):
    reader = "window_wire::" + FIELD_TYPES[f.type][1]
    value = f"object.value(QLatin1String({quoted(f.key)}))"
    if f.presence == "required":
        return f"window_wire::required({reader}({value}), {quoted(f.key)}, {quoted(FIELD_TYPES[f.type][3])})"
    if f.presence == "defaulted":
        return f"{reader}({value}).value_or({FIELD_TYPES[f.type][2]})"
    if f.presence == "nullable":
        return f"window_wire::readNullable({value}, {reader})"
    return f"{reader}({value})"


def write_statement(f):
    key = quoted(f.key)
    name = f.member
    if f.presence in ("required", "defaulted"):
        return f"  json[{key}] = window_wire::toJson({name});"
    if f.presence == "optional":
        return f"  if ({name}) json[{key}] = window_wire::toJson(*{name});"
    if f.presence == "or_null":
        return f"  json[{key}] = {name} ? window_wire::toJson(*{name}) : window_wire::Json(nullptr);"
    return (f"  if ({name}.isSet()) json[{key}] = {name}.value() ? window_wire::toJson(*{name}.value()) "
            f": window_wire::Json(nullptr);")


def encode_body(m):
    if m.encoding == "json_text":
        return "  return QJsonValue(arguments.toJsonText());"
    if m.encoding == "object":
        return "  return QJsonValue(arguments.toJsonObject());"
    if m.encoding == "custom":
        return "  return arguments.toWire();"
    return {
        "none": "  return QJsonValue(QJsonValue::Null);",
        "blank": "  return QJsonValue(QString());",
        "text": "  return QJsonValue(arguments);",
        "any": "  return arguments;",
    }[m.arguments]


def decode_body(m):
    if m.encoding in ("json_text", "object"):
        reader = "objectOfJsonText" if m.encoding == "json_text" else "objectOf"
        return [
            f"  const QJsonObject object = window_wire::{reader}(wire, name);",
            "  try {",
            f"    return {m.arguments}::fromJson(object);",
            "  } catch (const window_wire::ReadError& error) {",
            "    throw WindowMethodArgumentError(QString::fromLatin1(name), error.reasons());",
            "  }",
        ]
    if m.encoding == "custom":
        return [
            "  try {",
            f"    return {m.arguments}::fromWire(wire);",
            "  } catch (const window_wire::ReadError& error) {",
            "    throw WindowMethodArgumentError(QString::fromLatin1(name), error.reasons());",
            "  }",
        ]
    if m.arguments == "text":
        return ["  return window_wire::textOf(wire, name);"]
    if m.arguments == "any":
        return ["  return wire;"]
    return ["  (void)wire;", "  return {};"]


def reply_wire(m, value):
    return REPLIES[m.reply][1].format(value=value)


def send_body(m):
    lines = [
        "  // Made before it is awaited, so that no temporary lives inside the await.",
        "  QCoro::Task<QJsonValue> call = plugin.invokeMethod(fromWindowId, targetWindowId, wireName(), encode(arguments));",
        "  QJsonValue reply = co_await std::move(call);",
    ]
    if m.reply in ("nothing", "null"):
        lines.append("  (void)reply;")
    elif m.reply == "bool":
        lines.append("  co_return window_wire::boolReply(reply, targetWindowId, name);")
    elif m.reply == "text":
        lines.append("  co_return window_wire::textReply(reply, targetWindowId, name);")
    else:
        lines.append("  co_return reply;")
    return lines


def answer_body(m):
    void = m.reply_type == "void"
    call = "handler(std::move(*arguments))" if m.takes_arguments else "handler()"
    lines = [
        "  std::optional<Arguments> arguments;",
        "  std::optional<WindowMethodArgumentError> refused;",
        "  try {",
        "    arguments.emplace(decode(wire));",
        "  } catch (const WindowMethodArgumentError& error) {",
        "    if (!onBadArguments) throw;",
        "    refused.emplace(error);",
        "  }",
        "  if (refused) {",
    ]
    if void:
        lines += ["    onBadArguments(*refused);", f"    co_return {reply_wire(m, '')};", "  }"]
        lines += [f"  QCoro::Task<void> running = {call};", "  co_await std::move(running);",
                  f"  co_return {reply_wire(m, '')};"]
    else:
        lines += [f"    co_return {reply_wire(m, 'onBadArguments(*refused)')};", "  }"]
        lines += [f"  QCoro::Task<Reply> running = {call};", "  Reply reply = co_await std::move(running);",
                  f"  co_return {reply_wire(m, 'std::move(reply)')};"]
    return lines


def source(records, methods):
    out = []
    w = out.append
    w("// Generated by generate_window_methods.py from window_methods.tsv: edit the table, not this file.")
    w('#include "window_methods/window_methods.h"')
    w("")
    w("#include <QJsonDocument>")
    w("")
    w("namespace marovane::ui {")
    w("")
    for record in records.values():
        n = record.name
        w(f"nlohmann::ordered_json {n}::toJson() const {{")
        w("  window_wire::Json json = window_wire::Json::object();")
        for f in record.fields:
            w(write_statement(f))
        w("  return json;")
        w("}")
        w("")
        w(f"QString {n}::toJsonText() const {{ return window_wire::jsonText(toJson()); }}")
        w("")
        w(f"QJsonObject {n}::toJsonObject() const {{ return window_wire::jsonObject(toJson()); }}")
        w("")
        w(f"{n} {n}::fromJson(const QJsonObject& object) {{")
        w(f"  {n} record;")
        for f in record.fields:
            w(f"  record.{f.member} = {read_expression(f)};")
        w("  return record;")
        w("}")
        w("")
    w("namespace window_methods {")
    w("")
    for m in methods:
        n = m.name
        w(f"QString {n}::wireName() {{ return QString::fromLatin1(name); }}")
        w("")
        w(f"QJsonValue {n}::encode(const Arguments& arguments) {{")
        if m.takes_arguments:
            w(encode_body(m))
        else:
            w("  (void)arguments;")
            w(encode_body(m))
        w("}")
        w("")
        w(f"{n}::Arguments {n}::decode(const QJsonValue& wire) {{")
        for line in decode_body(m):
            w(line)
        w("}")
        w("")
        w(f"QCoro::Task<{n}::Reply> {n}::send(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId,")
        w("                                 Arguments arguments) {")
        for line in send_body(m):
            w(line)
        w("}")
        w("")
        w(f"QCoro::Task<QJsonValue> {n}::answer(Handler handler, BadArguments onBadArguments, QJsonValue wire) {{")
        for line in answer_body(m):
            w(line)
        w("}")
        w("")
        if m.takes_arguments:
            w(f"QCoro::Task<{m.reply_type}> {m.function}(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId,")
            w(f"    {m.args_type} arguments) {{")
            w(f"  return {n}::send(plugin, fromWindowId, targetWindowId, std::move(arguments));")
        else:
            w(f"QCoro::Task<{m.reply_type}> {m.function}(MultiWindowPlugin& plugin, int fromWindowId, int targetWindowId) {{")
            w(f"  return {n}::send(plugin, fromWindowId, targetWindowId, NoArguments{{}});")
        w("}")
        w("")
    w("std::vector<QString> methodsAnsweredBy(WindowType kind) {")
    w("  std::vector<QString> names;")
    w("  switch (kind) {")
    for kind in WINDOW_KINDS:
        w(f"    case WindowType::{kind}:")
        for m in methods:
            if kind in m.kinds:
                w(f"      names.push_back({m.name}::wireName());")
        w("      break;")
    w("    case WindowType::Unknown:")
    w("      break;")
    w("  }")
    w("  return names;")
    w("}")
    w("")
    w("}  // namespace window_methods")
    w("")
    w("}  // namespace marovane::ui")
    return "\n".join(out) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--out-dir", required=True)
    options = parser.parse_args(argv)
    with open(options.table, encoding="utf-8") as table:
        try:
            records, methods = parse_table(table.read())
        except TableError as error:
            print(f"{options.table}: {error}", file=sys.stderr)
            return 1
    os.makedirs(options.out_dir, exist_ok=True)
    write(os.path.join(options.out_dir, "window_methods.h"), header(records, methods))
    write(os.path.join(options.out_dir, "window_methods.cpp"), source(records, methods))
    return 0


if __name__ == "__main__":
    sys.exit(main())
