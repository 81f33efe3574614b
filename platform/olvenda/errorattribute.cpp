/*
 * Wraps one error text as an attribute: serialized() and deserialize() convert it to and from
 * UTF-8, and clone() copies it through the copy constructor.
 */
#include "errorattribute.h"

using namespace Olvenda;

class Olvenda::ErrorAttributePrivate
{
public:
    QString message;
};

ErrorAttribute::ErrorAttribute(const QString &message)
    : d(std::make_unique<ErrorAttributePrivate>())
{
    d->message = message;
}

// The private data is held by a unique_ptr, so it is duplicated here; changing the copy's message
// leaves the original's alone.
ErrorAttribute::ErrorAttribute(const ErrorAttribute &other)
    : Attribute(other)
    , d(std::make_unique<ErrorAttributePrivate>(*other.d))
{ }

ErrorAttribute::~ErrorAttribute() = default;

QString ErrorAttribute::message() const
{
    return d->message;
}

void ErrorAttribute::setMessage(const QString &message)
{
    d->message = message;
}

QByteArray ErrorAttribute::type() const
{
    return QByteArrayLiteral("ErrorAttribute");
}

ErrorAttribute *ErrorAttribute::clone() const
{
    return new ErrorAttribute(*this);
}

QByteArray ErrorAttribute::serialized() const
{
    return d->message.toUtf8();
}

void ErrorAttribute::deserialize(const QByteArray &data)
{
    d->message = QString::fromUtf8(data);
}
