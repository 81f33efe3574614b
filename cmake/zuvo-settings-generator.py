#!/usr/bin/env python3
"""Writes a settings class (a .h/.cpp pair over ZuvoCoreConfigSkeleton or ZuvoConfigSkeleton)
from a declarative description in JSON.

    zuvo-settings-generator.py <description.settings.json> <output dir> <output base name>

CMake runs it through zuvo_add_settings() (cmake/Zuvo.cmake); see cmake/SETTINGS.md for the
format with a complete example. In short, a description is one JSON object:

  class         C++ class name (required)
  namespace     namespace of the class ("" for none)
  base          "ZuvoConfigSkeleton" (colours and fonts allowed) or "ZuvoCoreConfigSkeleton"
  export        {"macro": "MEDULO_EXPORT", "header": "medulo/medulo_export.h"} (optional)
  file          configuration file name, e.g. "medulorc"; "" is the application's main file
  singleton     true: static accessors over self(), registered in ZuvoSettingsHolder
  qobject       true: the class has a meta-object of its own (Q_OBJECT)
  constructor   "public", "protected" (default for singletons) or "private"
  storage       "members" (protected value members in the class) or "private" (a private
                part behind `d`)
  accessors     extra accessors per entry: "immutable" (isXImmutable()), "item" (xItem())
  parameters    [{"name": "identifier"}]: QString constructor arguments; "%1", "%2"… in group
                names are replaced by them
  comment       text (string or list of lines) for the top of the header
  includes      {"header": [...], "source": [...]}: extra includes, e.g. for default code
  groups        [{"name": "General", "entries": [entry, ...]}, ...]

An entry:

  name          item name; accessors are named after it (required)
  key           key in the file (default: the name)
  type          bool, int, uint, int64, double, string, stringlist, intlist, urllist, enum,
                color, font (required)
  default       a literal: true, 3, 1.5, "text", ["a", "b"], [1, 2], [r, g, b(, a)] for
                colours, a choice name or number for enums
  defaultCode   a C++ expression instead (e.g. "QFontDatabase::systemFont(QFontDatabase::FixedFont)")
                Without either the default is the type's empty value (false, 0, "", empty list,
                invalid colour, default font).
  min, max      bounds of int, uint, int64 and double entries (applied on read and on set)
  choices       enum only: [{"name": "Never", "label": "...", "toolTip": "...",
                "whatsThis": "..."}, ...]; values are 0, 1, 2… in that order
  storedAs      enum only: "name" (default) or "number"
  label, toolTip, whatsThis   texts, translated with zuvoi18n() in the library's domain
  comment       text put above the entry's accessors in the header

Unknown fields are errors, so that a misspelt field does not silently fall back to a default.
"""

import json
import os
import sys


class DescriptionError(Exception):
    pass


# type -> (item class, value type, argument type, base that provides it)
TYPES = {
    "bool": ("ZuvoCoreConfigSkeleton::ItemBool", "bool", "bool", "core"),
    "int": ("ZuvoCoreConfigSkeleton::ItemInt", "int", "int", "core"),
    "uint": ("ZuvoCoreConfigSkeleton::ItemUInt", "uint", "uint", "core"),
    "int64": ("ZuvoCoreConfigSkeleton::ItemLongLong", "qint64", "qint64", "core"),
    "double": ("ZuvoCoreConfigSkeleton::ItemDouble", "double", "double", "core"),
    "string": ("ZuvoCoreConfigSkeleton::ItemString", "QString", "const QString &", "core"),
    "stringlist": ("ZuvoCoreConfigSkeleton::ItemStringList", "QStringList", "const QStringList &", "core"),
    "intlist": ("ZuvoCoreConfigSkeleton::ItemIntList", "QList<int>", "const QList<int> &", "core"),
    "urllist": ("ZuvoCoreConfigSkeleton::ItemUrlList", "QList<QUrl>", "const QList<QUrl> &", "core"),
    "enum": ("ZuvoCoreConfigSkeleton::ItemEnum", "int", "int", "core"),
    "color": ("ZuvoConfigSkeleton::ItemColor", "QColor", "const QColor &", "gui"),
    "font": ("ZuvoConfigSkeleton::ItemFont", "QFont", "const QFont &", "gui"),
}
NUMERIC = {"int", "uint", "int64", "double"}
QT_HEADERS = {
    "string": ["QString"],
    "stringlist": ["QStringList"],
    "intlist": ["QList"],
    "urllist": ["QList", "QUrl"],
    "color": ["QColor"],
    "font": ["QFont"],
}

CLASS_FIELDS = {"class", "namespace", "base", "export", "file", "singleton", "qobject", "constructor",
                "storage", "accessors", "parameters", "comment", "includes", "groups"}
GROUP_FIELDS = {"name", "entries"}
ENTRY_FIELDS = {"name", "key", "type", "default", "defaultCode", "min", "max", "choices", "storedAs",
                "label", "toolTip", "whatsThis", "comment"}
CHOICE_FIELDS = {"name", "label", "toolTip", "whatsThis"}


def check_fields(obj, allowed, where):
    if not isinstance(obj, dict):
        raise DescriptionError(f"{where}: expected an object")
    unknown = sorted(set(obj) - allowed)
    if unknown:
        raise DescriptionError(f"{where}: unknown field(s) {', '.join(unknown)}")


def is_identifier(text):
    return isinstance(text, str) and text != "" and (text[0].isalpha() or text[0] == "_") \
        and all(c.isalnum() or c == "_" for c in text) and text.isascii()


def upper_first(text):
    return text[:1].upper() + text[1:]


def lower_first(text):
    return text[:1].lower() + text[1:]


def c_string(text):
    """A C++ narrow string literal (UTF-8) for text."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "?":
            # Keeps "??x" from being read as a trigraph by older compilers.
            out.append("\\?" if out and out[-1] == "?" else "?")
        elif ord(ch) < 0x20:
            out.append(f"\\{ord(ch):03o}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def qstring(text):
    return "QString()" if text == "" else f"QStringLiteral({c_string(text)})"


def tr(text):
    return f"zuvoi18n({c_string(text)})"


def comment_lines(text, indent):
    if text is None:
        return []
    lines = text if isinstance(text, list) else text.split("\n")
    return [f"{indent}// {line}".rstrip() for line in lines]


class Entry:
    def __init__(self, raw, group, where):
        check_fields(raw, ENTRY_FIELDS, where)
        self.where = where
        self.group = group
        self.name = raw.get("name")
        if not is_identifier(self.name):
            raise DescriptionError(f"{where}: 'name' must be a C++ identifier")
        self.key = raw.get("key", self.name)
        if not isinstance(self.key, str) or not self.key:
            raise DescriptionError(f"{where}: 'key' must be a non-empty string")
        self.type = raw.get("type")
        if self.type not in TYPES:
            raise DescriptionError(f"{where}: unknown type {self.type!r} (one of {', '.join(TYPES)})")
        self.item_class, self.value_type, self.arg_type, self.needs = TYPES[self.type]
        self.param = self.arg_type + ("v" if self.arg_type.endswith("&") else " v")
        for text_field in ("label", "toolTip", "whatsThis"):
            if text_field in raw and not isinstance(raw[text_field], str):
                raise DescriptionError(f"{where}: '{text_field}' must be a string")
        self.label = raw.get("label")
        self.tool_tip = raw.get("toolTip")
        self.whats_this = raw.get("whatsThis")
        self.comment = raw.get("comment")

        self.choices = []
        if self.type == "enum":
            choices = raw.get("choices")
            if not isinstance(choices, list) or not choices:
                raise DescriptionError(f"{where}: an enum needs a non-empty 'choices' list")
            for i, choice in enumerate(choices):
                cwhere = f"{where}, choice {i}"
                check_fields(choice, CHOICE_FIELDS, cwhere)
                if not is_identifier(choice.get("name")):
                    raise DescriptionError(f"{cwhere}: 'name' must be a C++ identifier")
                if choice["name"] == "COUNT":
                    raise DescriptionError(f"{cwhere}: 'COUNT' is taken by the number of choices")
                self.choices.append(choice)
            names = [c["name"] for c in self.choices]
            if len(set(names)) != len(names):
                raise DescriptionError(f"{where}: choice names repeat")
            stored = raw.get("storedAs", "name")
            if stored not in ("name", "number"):
                raise DescriptionError(f"{where}: 'storedAs' is \"name\" or \"number\"")
            self.stored_by_name = stored == "name"
        else:
            for enum_field in ("choices", "storedAs"):
                if enum_field in raw:
                    raise DescriptionError(f"{where}: '{enum_field}' is for enum entries only")

        self.min = raw.get("min")
        self.max = raw.get("max")
        if (self.min is not None or self.max is not None) and self.type not in NUMERIC:
            raise DescriptionError(f"{where}: 'min'/'max' are for int, uint, int64 and double entries")
        for bound in (self.min, self.max):
            if bound is not None:
                self.check_number(bound, "bound")
        if self.min is not None and self.max is not None and self.min > self.max:
            raise DescriptionError(f"{where}: 'min' is above 'max'")

        if "default" in raw and "defaultCode" in raw:
            raise DescriptionError(f"{where}: give 'default' or 'defaultCode', not both")
        if "defaultCode" in raw:
            if not isinstance(raw["defaultCode"], str) or not raw["defaultCode"].strip():
                raise DescriptionError(f"{where}: 'defaultCode' must be a C++ expression")
            self.default = raw["defaultCode"]
        else:
            self.default = self.literal(raw.get("default"))

    def check_number(self, value, what):
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise DescriptionError(f"{self.where}: {what} must be a number")
        if self.type != "double" and not isinstance(value, int):
            raise DescriptionError(f"{self.where}: {what} must be a whole number")
        if self.type == "uint" and value < 0:
            raise DescriptionError(f"{self.where}: {what} of a uint cannot be negative")

    def literal(self, value):
        t = self.type
        where = self.where
        if t == "bool":
            if value is None:
                return "false"
            if not isinstance(value, bool):
                raise DescriptionError(f"{where}: the default of a bool is true or false")
            return "true" if value else "false"
        if t in NUMERIC:
            if value is None:
                value = 0
            self.check_number(value, "the default")
            if self.min is not None and value < self.min or self.max is not None and value > self.max:
                raise DescriptionError(f"{where}: the default lies outside min/max")
            if t == "double":
                return repr(float(value))
            if t == "uint":
                return f"{value}u"
            if t == "int64":
                return f"Q_INT64_C({value})"
            return str(value)
        if t == "enum":
            if value is None:
                return "0"
            if isinstance(value, str):
                names = [c["name"] for c in self.choices]
                if value not in names:
                    raise DescriptionError(f"{where}: the default {value!r} is not one of the choices")
                return str(names.index(value))
            if isinstance(value, bool) or not isinstance(value, int):
                raise DescriptionError(f"{where}: the default of an enum is a choice name or number")
            return str(value)
        if t == "string":
            if value is None:
                value = ""
            if not isinstance(value, str):
                raise DescriptionError(f"{where}: the default of a string is a string")
            return qstring(value)
        if t in ("stringlist", "urllist", "intlist"):
            if value is None:
                value = []
            item_type = int if t == "intlist" else str
            if not isinstance(value, list) or not all(
                    isinstance(v, item_type) and not isinstance(v, bool) for v in value):
                raise DescriptionError(f"{where}: the default of a {t} is a list of "
                                       f"{'numbers' if t == 'intlist' else 'strings'}")
            if t == "stringlist":
                return "QStringList{" + ", ".join(qstring(v) for v in value) + "}" if value else "QStringList()"
            if t == "urllist":
                return "QList<QUrl>{" + ", ".join(f"QUrl({qstring(v)})" for v in value) + "}" \
                    if value else "QList<QUrl>()"
            return "QList<int>{" + ", ".join(str(v) for v in value) + "}" if value else "QList<int>()"
        if t == "color":
            if value is None:
                return "QColor()"
            if not isinstance(value, list) or len(value) not in (3, 4) or not all(
                    isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 255 for v in value):
                raise DescriptionError(f"{where}: the default of a color is [r, g, b] or [r, g, b, a] "
                                       "(0..255), or use 'defaultCode'")
            return "QColor(" + ", ".join(str(v) for v in value) + ")"
        if t == "font":
            if value is not None:
                raise DescriptionError(f"{where}: a font default is given as 'defaultCode'")
            return "QFont()"
        raise AssertionError(t)

    @property
    def member(self):
        return "m" + upper_first(self.name)

    @property
    def getter(self):
        return lower_first(self.name)

    @property
    def setter(self):
        return "set" + upper_first(self.name)

    @property
    def immutable_accessor(self):
        return "is" + upper_first(self.name) + "Immutable"

    @property
    def item_accessor(self):
        return lower_first(self.name) + "Item"

    @property
    def item_var(self):
        return "item" + upper_first(self.name)


class Description:
    def __init__(self, raw, source_name):
        where = source_name
        check_fields(raw, CLASS_FIELDS, where)
        self.source_name = source_name
        self.cls = raw.get("class")
        if not is_identifier(self.cls):
            raise DescriptionError(f"{where}: 'class' must be a C++ identifier")
        self.namespace = raw.get("namespace", "")
        if self.namespace and not all(is_identifier(p) for p in self.namespace.split("::")):
            raise DescriptionError(f"{where}: 'namespace' must be a C++ namespace name")
        self.base = raw.get("base", "ZuvoConfigSkeleton")
        if self.base not in ("ZuvoConfigSkeleton", "ZuvoCoreConfigSkeleton"):
            raise DescriptionError(f"{where}: 'base' is ZuvoConfigSkeleton or ZuvoCoreConfigSkeleton")
        export = raw.get("export", {})
        check_fields(export, {"macro", "header"}, f"{where}, export")
        self.export_macro = export.get("macro", "")
        self.export_header = export.get("header", "")
        if self.export_macro and not is_identifier(self.export_macro):
            raise DescriptionError(f"{where}: the export macro must be an identifier")
        self.file = raw.get("file", "")
        if not isinstance(self.file, str):
            raise DescriptionError(f"{where}: 'file' must be a string")
        self.singleton = raw.get("singleton", False)
        self.qobject = raw.get("qobject", True)
        for flag in ("singleton", "qobject"):
            if not isinstance(raw.get(flag, False), bool):
                raise DescriptionError(f"{where}: '{flag}' is true or false")
        self.constructor = raw.get("constructor", "protected" if self.singleton else "public")
        if self.constructor not in ("public", "protected", "private"):
            raise DescriptionError(f"{where}: 'constructor' is public, protected or private")
        self.storage = raw.get("storage", "members")
        if self.storage not in ("members", "private"):
            raise DescriptionError(f"{where}: 'storage' is \"members\" or \"private\"")
        self.accessors = raw.get("accessors", [])
        if not isinstance(self.accessors, list) or not set(self.accessors) <= {"immutable", "item"}:
            raise DescriptionError(f"{where}: 'accessors' lists \"immutable\" and/or \"item\"")
        self.parameters = []
        for i, p in enumerate(raw.get("parameters", [])):
            check_fields(p, {"name"}, f"{where}, parameter {i}")
            if not is_identifier(p.get("name")):
                raise DescriptionError(f"{where}, parameter {i}: 'name' must be a C++ identifier")
            self.parameters.append(p["name"])
        if self.singleton and self.parameters:
            raise DescriptionError(f"{where}: a singleton cannot take constructor parameters")
        self.comment = raw.get("comment")
        includes = raw.get("includes", {})
        check_fields(includes, {"header", "source"}, f"{where}, includes")
        self.header_includes = includes.get("header", [])
        self.source_includes = includes.get("source", [])

        groups = raw.get("groups")
        if not isinstance(groups, list) or not groups:
            raise DescriptionError(f"{where}: 'groups' must be a non-empty list")
        self.groups = []
        self.entries = []
        for gi, g in enumerate(groups):
            gwhere = f"{where}, group {gi}"
            check_fields(g, GROUP_FIELDS, gwhere)
            name = g.get("name")
            if not isinstance(name, str) or not name:
                raise DescriptionError(f"{gwhere}: 'name' must be a non-empty string")
            for n in range(len(self.parameters) + 1, 10):
                if f"%{n}" in name:
                    raise DescriptionError(f"{gwhere}: '%{n}' in {name!r} has no parameter")
            entries = []
            for ei, e in enumerate(g.get("entries", [])):
                entry = Entry(e, name, f"{gwhere} ({name}), entry {ei}"
                              + (f" ({e.get('name')})" if isinstance(e, dict) else ""))
                if entry.needs == "gui" and self.base != "ZuvoConfigSkeleton":
                    raise DescriptionError(f"{entry.where}: {entry.type} entries need the base "
                                           "ZuvoConfigSkeleton")
                entries.append(entry)
            self.groups.append((name, entries))
            self.entries.extend(entries)
        names = [e.name for e in self.entries]
        dupes = sorted({n for n in names if names.count(n) > 1})
        if dupes:
            raise DescriptionError(f"{where}: item names repeat: {', '.join(dupes)}")
        # Two items on one group and key would overwrite each other in the file.
        seen = {}
        for e in self.entries:
            if (e.group, e.key) in seen:
                raise DescriptionError(f"{e.where}: group {e.group!r} key {e.key!r} is also used by "
                                       f"{seen[(e.group, e.key)]}")
            seen[(e.group, e.key)] = e.name

    def group_expression(self, name):
        if not self.parameters:
            return qstring(name)
        used = [p for i, p in enumerate(self.parameters) if f"%{i + 1}" in name]
        if not used:
            return qstring(name)
        # One multi-argument arg(): a "%2" inside a substituted parameter stays as it is.
        args = ", ".join("mParam" + upper_first(p) for p in self.parameters[:max(
            i + 1 for i, p in enumerate(self.parameters) if f"%{i + 1}" in name)])
        return f"{qstring(name)}.arg({args})"

    def value(self, entry):
        return ("d->" if self.storage == "private" else "") + entry.member

    def owner(self):
        return "self()->" if self.singleton else ""


def include_line(inc):
    return f"#include {inc}" if inc.startswith("<") else f'#include "{inc}"'


def write_header(desc, generated_from):
    out = []
    out.append(f"// Generated from {generated_from} by zuvo-settings-generator.py; edit the description.")
    out.extend(comment_lines(desc.comment, ""))
    out.append("#pragma once")
    out.append("")
    if desc.export_header:
        out.append(include_line(desc.export_header))
        out.append("")
    out.append('#include "zuvoconfig/zuvoconfigskeleton.h"' if desc.base == "ZuvoConfigSkeleton"
               else '#include "zuvoconfig/zuvocoreconfigskeleton.h"')
    for inc in desc.header_includes:
        out.append(include_line(inc))
    out.append("")
    qt = sorted({h for e in desc.entries for h in QT_HEADERS.get(e.type, [])} | {"QString"})
    for h in qt:
        out.append(f"#include <{h}>")
    if desc.storage == "private":
        out.append("")
        out.append("#include <memory>")
    out.append("")
    indent = ""
    if desc.namespace:
        out.append(f"namespace {desc.namespace}")
        out.append("{")
    if desc.storage == "private":
        out.append(f"class {desc.cls}Private;")
        out.append("")
    export = desc.export_macro + " " if desc.export_macro else ""
    out.append(f"class {export}{desc.cls} : public {desc.base}")
    out.append("{")
    if desc.qobject:
        out.append("    Q_OBJECT")
    out.append("public:")
    for e in desc.entries:
        if e.type != "enum":
            continue
        out.append(f"    class Enum{upper_first(e.name)}")
        out.append("    {")
        out.append("    public:")
        out.append("        enum type")
        out.append("        {")
        for i, c in enumerate(e.choices):
            out.append(f"            {c['name']} = {i},")
        out.append("            COUNT")
        out.append("        };")
        out.append("    };")
    ctor_args = ", ".join(f"const QString &{p}" for p in desc.parameters)
    explicit = "explicit " if len(desc.parameters) == 1 else ""
    if desc.singleton:
        if any(e.type == "enum" for e in desc.entries):
            out.append("")
        out.append("    // The registered settings object: the most recently constructed one, else an object")
        out.append("    // of this class made and read here.")
        out.append(f"    static {desc.cls} *self();")
    if desc.constructor == "public":
        out.append(f"    {explicit}{desc.cls}({ctor_args});")
    out.append(f"    ~{desc.cls}() override;")
    static = "static " if desc.singleton else ""
    const = "" if desc.singleton else " const"
    for name, entries in desc.groups:
        for e in entries:
            out.append("")
            out.extend(comment_lines(e.comment, "    "))
            out.append(f"    {static}void {e.setter}({e.param});")
            out.append(f"    {static}{e.value_type} {e.getter}(){const};")
            if "immutable" in desc.accessors:
                out.append(f"    {static}bool {e.immutable_accessor}(){const};")
            if "item" in desc.accessors:
                out.append(f"    {e.item_class} *{e.item_accessor}();")
    if desc.constructor != "public":
        out.append("")
        out.append(f"{desc.constructor}:")
        out.append(f"    {explicit}{desc.cls}({ctor_args});")
    if desc.storage == "members" or desc.parameters:
        section = "protected:" if desc.storage == "members" else "private:"
        if section != f"{desc.constructor}:":
            out.append("")
            out.append(section)
        for p in desc.parameters:
            out.append(f"    QString mParam{upper_first(p)};")
        if desc.storage == "members":
            for name, entries in desc.groups:
                out.append(f"    // {name}")
                for e in entries:
                    out.append(f"    {e.value_type} {e.member};")
    if desc.storage == "private":
        if f"{desc.constructor}:" != "private:" and not desc.parameters:
            out.append("")
            out.append("private:")
        out.append(f"    std::unique_ptr<{desc.cls}Private> const d;")
    out.append("};")
    if desc.namespace:
        out.append("}")
    return "\n".join(out) + "\n"


def write_source(desc, header_name):
    cls = desc.cls
    out = []
    out.append(f'#include "{header_name}"')
    out.append("")
    for inc in desc.source_includes:
        out.append(include_line(inc))
    if desc.singleton:
        out.append('#include "zuvoconfig/zuvosettingsholder.h"')
    out.append('#include "zuvoi18n/zuvoi18n.h"')
    out.append("")
    if desc.namespace:
        out.append(f"using namespace {desc.namespace};")
        out.append("")
    if desc.storage == "private":
        out.append(f"class {desc.namespace + '::' if desc.namespace else ''}{cls}Private")
        out.append("{")
        out.append("public:")
        for name, entries in desc.groups:
            out.append(f"    // {name}")
            for e in entries:
                out.append(f"    {e.value_type} {e.member};")
        out.append("};")
        out.append("")
    if desc.singleton:
        out.append(f"using Holder = ZuvoSettingsHolder<{cls}>;")
        out.append("")
        out.append(f"{cls} *{cls}::self()")
        out.append("{")
        out.append("    if (!Holder::registered()) {")
        out.append("        // The constructor registers the object; the holder deletes it at exit.")
        out.append(f"        auto *settings = new {cls};")
        out.append("        Holder::takeOwnership(settings);")
        out.append("        settings->read();")
        out.append("    }")
        out.append("    return Holder::registered();")
        out.append("}")
        out.append("")
    ctor_args = ", ".join(f"const QString &{p}" for p in desc.parameters)
    out.append(f"{cls}::{cls}({ctor_args})")
    out.append(f"    : {desc.base}({qstring(desc.file)})")
    for p in desc.parameters:
        out.append(f"    , mParam{upper_first(p)}({p})")
    if desc.storage == "private":
        out.append(f"    , d(new {cls}Private)")
    out.append("{")
    if desc.singleton:
        # Registered before the items are added, so that defaults computed from other settings
        # already see this object.
        out.append("    Holder::registerObject(this);")
    for name, entries in desc.groups:
        out.append("")
        out.append(f"    setCurrentGroup({desc.group_expression(name)});")
        for e in entries:
            args = f"currentGroup(), {qstring(e.key)}, {desc.value(e)}"
            if e.type == "enum":
                choices_var = "choices" + upper_first(e.name)
                out.append(f"    const QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> {choices_var} {{")
                for c in e.choices:
                    fields = [qstring(c["name"])] + [
                        tr(c[f]) if c.get(f) else "QString()" for f in ("label", "toolTip", "whatsThis")]
                    out.append(f"        {{ {', '.join(fields)} }},")
                out.append("    };")
                args += f", {choices_var}"
            out.append(f"    auto *{e.item_var} = new {e.item_class}({args}, {e.default});")
            if e.type == "enum" and not e.stored_by_name:
                out.append(f"    {e.item_var}->setStoredByName(false);")
            if e.min is not None:
                out.append(f"    {e.item_var}->setMinValue({e.literal(e.min)});")
            if e.max is not None:
                out.append(f"    {e.item_var}->setMaxValue({e.literal(e.max)});")
            if e.label is not None:
                out.append(f"    {e.item_var}->setLabel({tr(e.label)});")
            if e.tool_tip is not None:
                out.append(f"    {e.item_var}->setToolTip({tr(e.tool_tip)});")
            if e.whats_this is not None:
                out.append(f"    {e.item_var}->setWhatsThis({tr(e.whats_this)});")
            out.append(f"    addItem({e.item_var}, {qstring(e.name)});")
    out.append("}")
    out.append("")
    out.append(f"{cls}::~{cls}()")
    out.append("{")
    if desc.singleton:
        out.append("    Holder::unregisterObject(this);")
    out.append("}")
    owner = desc.owner()
    const = "" if desc.singleton else " const"
    for e in desc.entries:
        name = qstring(e.name)
        out.append("")
        out.append(f"void {cls}::{e.setter}({e.param})")
        out.append("{")
        out.append(f"    if (!{owner}isImmutable({name})) {{")
        out.append(f"        {owner}{desc.value(e)} = v;")
        out.append("    }")
        out.append("}")
        out.append("")
        out.append(f"{e.value_type} {cls}::{e.getter}(){const}")
        out.append("{")
        out.append(f"    return {owner}{desc.value(e)};")
        out.append("}")
        if "immutable" in desc.accessors:
            out.append("")
            out.append(f"bool {cls}::{e.immutable_accessor}(){const}")
            out.append("{")
            out.append(f"    return {owner}isImmutable({name});")
            out.append("}")
        if "item" in desc.accessors:
            out.append("")
            out.append(f"{e.item_class} *{cls}::{e.item_accessor}()")
            out.append("{")
            out.append(f"    return static_cast<{e.item_class} *>(findItem({name}));")
            out.append("}")
    return "\n".join(out) + "\n"


def write_file(path, text):
    # Written whole and renamed, so an interrupted run leaves no half-written class behind.
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    description_path, out_dir, base_name = argv[1:]
    shown = os.path.basename(description_path)
    try:
        with open(description_path, encoding="utf-8") as f:
            raw = json.load(f)
    except OSError as e:
        print(f"{description_path}: cannot read: {e.strerror}", file=sys.stderr)
        return 1
    except json.JSONDecodeError as e:
        print(f"{description_path}:{e.lineno}:{e.colno}: not valid JSON: {e.msg}", file=sys.stderr)
        return 1
    try:
        desc = Description(raw, shown)
    except DescriptionError as e:
        print(f"{description_path}: error: {str(e).removeprefix(shown + ': ')}", file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    write_file(os.path.join(out_dir, base_name + ".h"), write_header(desc, shown))
    write_file(os.path.join(out_dir, base_name + ".cpp"), write_source(desc, base_name + ".h"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
