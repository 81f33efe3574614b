/*
 * Reads configuration text into a File and writes a File back as text. read hands the bytes to
 * parse, which splits them into lines, decodes names and values and fills groups in file order;
 * write sends the result of serialize to disk. escape and unescapeValue are a pair: whatever has a
 * meaning to parse, such as line ends, outer spaces, '=' in keys or brackets in group names, must
 * be escaped on the way out. Comment lines are not held in a File, so they are not written back.
 */
#include "zuvoconfigfile_p.h"

#include "zuvoconfig_debug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// Length of the valid UTF-8 sequence starting at data[i], or 0 when it is not valid.
int utf8SequenceLength(QByteArrayView data, qsizetype i)
{
    const auto c = static_cast<unsigned char>(data[i]);
    int length = 0;
    // The lead bytes c0 and c1 could only begin overlong forms, and those above f4 only code
    // points beyond U+10FFFF. ASCII returns 0 too, so the caller handles it beforehand.
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > data.size()) {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(data[i + k]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    // Overlong and surrogate forms are not UTF-8 either.
    const auto c1 = static_cast<unsigned char>(data[i + 1]);
    // The last test, f4 followed by 90 or more, rejects code points above U+10FFFF.
    if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90)
        || (c == 0xf4 && c1 >= 0x90)) {
        return 0;
    }
    return length;
}

// Always writes two digits, because unescapeValue reads exactly two; a following digit of the text
// is therefore never taken as part of the escape.
void appendHex(QByteArray &out, unsigned char c)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xf];
}

// Where the text will stand in the file, which decides the characters that need escaping besides
// the common ones.
enum class Kind
{
    Value,
    Key,
    GroupName
};

QByteArray escape(QByteArrayView in, Kind kind)
{
    QByteArray out;
    out.reserve(in.size() + 8);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        switch (c) {
        case '\\':
            // In a value, unescapeValue leaves "\," alone, so one backslash is enough there and
            // lists stay readable. Elsewhere it is doubled: a backslash followed by the letter n
            // must become "\\n", or it would read back as a line end.
            if (kind == Kind::Value && i + 1 < in.size() && in[i + 1] == ',') {
                out += '\\';
            } else {
                out += "\\\\";
            }
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case ' ':
            // parse trims both ends of a value, so only outer spaces need the escape: " a b "
            // becomes "\x20a b\x20".
            if (i == 0 || i == in.size() - 1) {
                out += "\\x20";
            } else {
                out += ' ';
            }
            continue;
        default:
            break;
        }
        // A plain '=' would end the key early and a plain ']' the group name. Brackets stay plain
        // in keys because they mark language variants such as "key[de]".
        if (c < 0x20 || c == 0x7f || (kind == Kind::Key && c == '=')
            || (kind == Kind::GroupName && (c == '[' || c == ']'))) {
            appendHex(out, c);
        } else if (c >= 0x80) {
            const int length = utf8SequenceLength(in, i);
            if (length == 0) {
                appendHex(out, c);
            } else {
                out += in.sliced(i, length);
                // The loop adds one itself, so a sequence of three bytes moves the index by two
                // here.
                i += length - 1;
            }
        } else {
            out += char(c);
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Returns a view into the caller's bytes, which must outlive it. A '\r' is dropped at the end
// only, so files with CRLF line ends read the same.
QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && (v[b] == ' ' || v[b] == '\t')) {
        ++b;
    }
    while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\t' || v[e - 1] == '\r')) {
        --e;
    }
    return v.sliced(b, e - b);
}

// Escapes are resolved before the UTF-8 decoding, so "\xc3\xa9" becomes the single character é.
QString unescapeName(QByteArrayView text)
{
    return QString::fromUtf8(ZuvoConfigFile::unescapeValue(text));
}
}

QByteArray ZuvoConfigFile::escapeValue(const QByteArray &value)
{
    return escape(value, Kind::Value);
}

QByteArray ZuvoConfigFile::unescapeValue(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that ends the text has nothing to escape and stands for itself.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char n = text[i + 1];
        switch (n) {
        case '\\':
            out += '\\';
            ++i;
            break;
        case 'n':
            out += '\n';
            ++i;
            break;
        case 't':
            out += '\t';
            ++i;
            break;
        case 'r':
            out += '\r';
            ++i;
            break;
        case 'x':
            // Without two hex digits the backslash is kept and the rest is read as plain text, so
            // "\x4g" stays unchanged.
            if (i + 3 < text.size() && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
                out += char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
                i += 3;
            } else {
                out += c;
            }
            break;
        default:
            // Unknown escapes (the "\," of lists among them) stay as they are.
            out += c;
            break;
        }
    }
    return out;
}

bool ZuvoConfigFile::File::removeGroup(const QString &name)
{
    bool removed = false;
    // The separator is part of the prefix, so removing "Foo" also takes its nested groups but
    // leaves "Foobar" alone.
    const QString prefix = name + groupSeparator;
    for (auto it = groupOrder.begin(); it != groupOrder.end();) {
        if (*it == name || it->startsWith(prefix)) {
            // The hash entry goes first, while the iterator still points at its name; the erase
            // then moves on to the next one.
            groups.remove(*it);
            it = groupOrder.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

ZuvoConfigFile::File ZuvoConfigFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return File();
    }
    return parse(file.readAll());
}

ZuvoConfigFile::File ZuvoConfigFile::parse(const QByteArray &data)
{
    File result;
    // Points into the hash of groups, where an insertion can move the values. It stays usable
    // because it is set anew each time a group is added.
    Group *current = nullptr;
    bool seenGroup = false;
    for (const QByteArray &rawLine : data.split('\n')) {
        const QByteArrayView line = trimmed(rawLine);
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            QStringList segments;
            bool immutable = false;
            qsizetype pos = 0;
            bool bad = false;
            // Collects the levels of a nested header: "[Main][Tool][$i]" gives the segments Main
            // and Tool and sets the lock.
            while (pos < line.size() && line[pos] == '[') {
                const qsizetype end = line.indexOf(']', pos + 1);
                if (end < 0) {
                    bad = true;
                    break;
                }
                const QByteArrayView segment = line.sliced(pos + 1, end - pos - 1);
                if (segment.startsWith('$')) {
                    immutable = immutable || segment.contains('i');
                } else {
                    segments.append(unescapeName(segment));
                }
                pos = end + 1;
            }
            if (bad) {
                qCWarning(ZUVOCONFIG_LOG)
                    << "Ignoring malformed group header" << line.toByteArray();
                continue;
            }
            if (segments.isEmpty()) {
                // "[$i]" before any group locks the whole file.
                if (!seenGroup && immutable) {
                    result.immutable = true;
                }
                continue;
            }
            seenGroup = true;
            current = &result.ensureGroup(segments.join(groupSeparator));
            // A group may appear several times; its entries are merged, and one locked header is
            // enough to lock it.
            current->immutable = current->immutable || immutable;
            continue;
        }
        // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". Lines without '='
        // or without a key are skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            continue;
        }
        QByteArrayView key = trimmed(line.first(eq));
        bool immutable = false;
        // Takes option suffixes off the end and stops at any other bracket: "key[de][$i]" becomes
        // the locked entry "key[de]", with the language kept in the name.
        while (key.endsWith(']')) {
            const qsizetype open = key.lastIndexOf('[');
            if (open < 0 || open + 1 >= key.size() || key[open + 1] != '$') {
                break;
            }
            immutable = immutable || key.sliced(open, key.size() - open).contains('i');
            key = key.first(open);
        }
        if (key.isEmpty()) {
            continue;
        }
        if (!current) {
            current = &result.ensureGroup(defaultGroup);
        }
        const QString keyName = unescapeName(key);
        // Trimming must come before unescaping, or a space written as "\x20" would be lost. For a
        // repeated key the last value wins, while its first position and an earlier lock remain.
        current->setEntry(keyName, unescapeValue(trimmed(line.sliced(eq + 1))));
        if (immutable) {
            current->entries[keyName].immutable = true;
        }
    }
    return result;
}

QByteArray ZuvoConfigFile::serialize(const File &file)
{
    QByteArray out;
    // Has to come first, since parse takes it as the lock of the whole file only before any group
    // header.
    if (file.immutable) {
        out += "[$i]\n";
    }
    auto writeEntries = [&out](const Group &group) {
        for (const QString &key : group.keys) {
            const Entry &entry = group.entries.value(key);
            out += escape(key.toUtf8(), Kind::Key);
            if (entry.immutable) {
                out += "[$i]";
            }
            out += '=';
            out += escape(entry.value, Kind::Value);
            out += '\n';
        }
    };
    // These entries have no header, so they must precede the other groups; after a header they
    // would be read as part of that group.
    if (const Group *def = file.group(defaultGroup)) {
        writeEntries(*def);
    }
    for (const QString &name : file.groupOrder) {
        if (name == defaultGroup) {
            continue;
        }
        const Group &group = file.groups.value(name);
        // Groups without entries are dropped unless locked, since the header is then the only
        // place that holds the lock.
        if (group.keys.isEmpty() && !group.immutable) {
            continue;
        }
        if (!out.isEmpty()) {
            out += '\n';
        }
        const QStringList segments = name.split(groupSeparator);
        for (const QString &segment : segments) {
            out += '[';
            out += escape(segment.toUtf8(), Kind::GroupName);
            out += ']';
        }
        if (group.immutable) {
            out += "[$i]";
        }
        out += '\n';
        writeEntries(group);
    }
    return out;
}

bool ZuvoConfigFile::write(const QString &path, const File &file)
{
    const QFileInfo info(path);
    // QSaveFile does not create missing folders, so the path has to exist before it opens.
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(ZUVOCONFIG_LOG) << "Cannot create the folder of" << path;
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(ZUVOCONFIG_LOG) << "Cannot write" << path << out.errorString();
        return false;
    }
    out.write(serialize(file));
    // commit also fails when an earlier write did, which is why the result of write is not checked
    // by itself. Only here does the new content replace the old file.
    if (!out.commit()) {
        qCWarning(ZUVOCONFIG_LOG) << "Cannot write" << path << out.errorString();
        return false;
    }
    return true;
}
