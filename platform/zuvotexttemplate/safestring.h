// A piece of template text together with whether it may be printed without escaping.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

namespace ZuvoTextTemplate
{
class SafeStringPrivate;

// Values marked safe (by the `safe` filter, string literals of a template, or code that knows
// its text is HTML already) are printed as they are; everything else is escaped while
// auto-escaping is on.
class ZUVOTEXTTEMPLATE_EXPORT SafeString
{
public:
    enum Safety
    {
        IsNotSafe,
        IsSafe
    };

    SafeString();
    SafeString(const QString &text, Safety safety = IsNotSafe);
    SafeString(const QString &text, bool safe);
    SafeString(const SafeString &other);
    SafeString &operator=(const SafeString &other);
    ~SafeString();

    const QString &get() const;
    bool isSafe() const;
    void setSafety(Safety safety);

    bool operator==(const SafeString &other) const;

    // A variant that holds the text of `value` marked safe.
    static QVariant markSafe(const QVariant &value);
    static bool isSafeString(const QVariant &value);

private:
    QSharedDataPointer<SafeStringPrivate> d;
};
}

Q_DECLARE_METATYPE(ZuvoTextTemplate::SafeString)
