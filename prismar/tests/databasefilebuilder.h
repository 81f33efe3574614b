// Builds hash-prefix database files for tests, byte by byte: header, count, offset table and
// records of a length byte followed by the prefix.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

namespace DatabaseFileBuilder
{
inline QByteArray build(const QList<QByteArray> &prefixes, quint16 major = 2, quint16 minor = 0)
{
    QByteArray out(12 + 8 * prefixes.size(), Qt::Uninitialized);
    qToLittleEndian<quint16>(major, out.data());
    qToLittleEndian<quint16>(minor, out.data() + 2);
    qToLittleEndian<quint64>(quint64(prefixes.size()), out.data() + 4);
    quint64 offset = out.size();
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        qToLittleEndian<quint64>(offset, out.data() + 12 + 8 * i);
        offset += 1 + prefixes.at(i).size();
    }
    for (const QByteArray &prefix : prefixes) {
        out.append(char(prefix.size()));
        out.append(prefix);
    }
    return out;
}

inline bool write(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(contents) == contents.size();
}
}
