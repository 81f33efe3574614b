// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
// Value handling shared by the nodes and filters: printing, truthiness, member look-up,
// iteration and comparison with Django's rules.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QObject;

namespace ZuvoTextTemplate::Util
{
QString htmlEscape(const QString &input);
QString toText(const QVariant &value);
bool isTrue(const QVariant &value);

struct MemberName
{
    QString name;
    QByteArray utf8;
    bool isIndex = false;
    int index = -1;
};
QVariant lookUpMember(const QVariant &object, const MemberName &member);

// Whether `value` holds a QObject pointer (plain or smart); `object` may still be null.
bool toQObject(const QVariant &value, QObject **object);

// The elements a `for` loop visits; false when the value cannot be iterated.
bool iterate(const QVariant &value, QVariantList *items, bool includeStrings);

bool isNumeric(const QVariant &value);
bool isStringLike(const QVariant &value);
bool equals(const QVariant &left, const QVariant &right);
// False when the two cannot be ordered.
bool lessThan(const QVariant &left, const QVariant &right, bool *comparable);
bool contains(const QVariant &container, const QVariant &item);
}
