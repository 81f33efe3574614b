/*
 * Pairs a text with a flag saying whether it may be printed without escaping. The flag travels
 * with the value inside a QVariant, where Node and the translation tags test it before they
 * escape. Marking a value safe never alters its text.
 */
#include "safestring.h"

#include "util_p.h"

namespace ZuvoTextTemplate
{
class SafeStringPrivate : public QSharedData
{
public:
    QString text;
    // Unsafe by default, so a text nobody vouched for gets escaped.
    bool safe = false;
};

SafeString::SafeString()
    : d(new SafeStringPrivate)
{ }

SafeString::SafeString(const QString &text, Safety safety)
    : d(new SafeStringPrivate)
{
    d->text = text;
    d->safe = safety == IsSafe;
}

SafeString::SafeString(const QString &text, bool safe)
    : SafeString(text, safe ? IsSafe : IsNotSafe)
{ }

SafeString::SafeString(const SafeString &other) = default;
SafeString &SafeString::operator=(const SafeString &other) = default;
SafeString::~SafeString() = default;

const QString &SafeString::get() const
{
    return d->text;
}

bool SafeString::isSafe() const
{
    return d->safe;
}

void SafeString::setSafety(Safety safety)
{
    d->safe = safety == IsSafe;
}

bool SafeString::operator==(const SafeString &other) const
{
    // The flag counts too: equal texts with different safety are not equal.
    return d->text == other.d->text && d->safe == other.d->safe;
}

// An already safe value is returned unchanged, an unsafe SafeString comes back as a flagged copy,
// and anything else is first turned into text, so its original type is lost.
QVariant SafeString::markSafe(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<SafeString>()) {
        SafeString s = value.value<SafeString>();
        if (s.isSafe()) {
            return value;
        }
        s.setSafety(IsSafe);
        return QVariant::fromValue(s);
    }
    return QVariant::fromValue(SafeString(Util::toText(value), IsSafe));
}

// False for a plain QString and for a SafeString whose flag is off.
bool SafeString::isSafeString(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<SafeString>() && value.value<SafeString>().isSafe();
}
}
