// Private to ZuvoConfig: not installed, not part of its API (tests may include it).
// One parsed configuration file and its text form.
//
// The file format, kept stable because users' files outlive releases:
//   [$i]                     optional first line: the whole file is immutable
//   [Group Name]             a group; "[Parent][Child]" is the group Child nested in Parent;
//                            a trailing "[$i]" makes the group immutable
//   key=value                an entry; "key[$i]=value" is immutable, "key[de]=value" is the
//                            German variant of key
// Lines starting with '#' and blank lines are ignored. In values, "\\", "\n", "\t", "\r" and
// "\xNN" are escapes (a space at either end of a value is written "\x20", since the line's own
// white space is trimmed); any other backslash stays as it is, so "\s" or "\d" of a regular
// expression in a hand-written file read as written. Bytes that are not
// UTF-8 are written as "\xNN", so any byte array survives. A backslash before a comma stays as
// it is, which keeps the "\," of list values readable. In keys '=' is written as "\x3d", in group
// names '[' and ']' as "\x5b" and "\x5d". Entries before the first group belong to "<default>".
// Nested group names are held with U+001D between the levels.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace ZuvoConfigFile
{
inline constexpr QChar groupSeparator = QChar(0x1d);

struct Entry
{
    QByteArray value;
    bool immutable = false;
};

struct Group
{
    QStringList keys; // in file order
    QHash<QString, Entry> entries;
    bool immutable = false;

    const Entry *entry(const QString &key) const
    {
        const auto it = entries.constFind(key);
        return it == entries.constEnd() ? nullptr : &it.value();
    }
    void setEntry(const QString &key, const QByteArray &value)
    {
        auto it = entries.find(key);
        if (it == entries.end()) {
            keys.append(key);
            entries.insert(key, Entry { value, false });
        } else {
            it->value = value;
        }
    }
    bool removeEntry(const QString &key)
    {
        if (entries.remove(key) == 0) {
            return false;
        }
        keys.removeOne(key);
        return true;
    }
};

struct File
{
    QStringList groupOrder;
    QHash<QString, Group> groups;
    bool immutable = false;

    const Group *group(const QString &name) const
    {
        const auto it = groups.constFind(name);
        return it == groups.constEnd() ? nullptr : &it.value();
    }
    Group &ensureGroup(const QString &name)
    {
        auto it = groups.find(name);
        if (it == groups.end()) {
            groupOrder.append(name);
            it = groups.insert(name, Group());
        }
        return it.value();
    }
    // Removes the group and every group nested in it.
    bool removeGroup(const QString &name);
    void clear()
    {
        groupOrder.clear();
        groups.clear();
        immutable = false;
    }
};

// Reads a file; a missing or unreadable file yields an empty one.
File read(const QString &path);
File parse(const QByteArray &data);
QByteArray serialize(const File &file);
// Writes atomically: the old file stays intact until the new one is complete.
bool write(const QString &path, const File &file);

QByteArray escapeValue(const QByteArray &value);
QByteArray unescapeValue(QByteArrayView text);

inline const QString defaultGroup = QStringLiteral("<default>");
}
