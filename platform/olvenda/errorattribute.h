// A failure that the service recorded for an item (for example a message it could not retrieve);
// viewers show its text above the message.
#pragma once

#include "olvenda/attribute.h"
#include "olvenda/olvenda_export.h"

#include <QString>

#include <memory>

namespace Olvenda
{
class ErrorAttributePrivate;

class OLVENDA_EXPORT ErrorAttribute : public Attribute
{
public:
    explicit ErrorAttribute(const QString &message = QString());
    ErrorAttribute(const ErrorAttribute &other);
    ~ErrorAttribute() override;

    QString message() const;
    void setMessage(const QString &message);

    // "ErrorAttribute"; stored as the UTF-8 text of the message.
    QByteArray type() const override;
    ErrorAttribute *clone() const override;
    QByteArray serialized() const override;
    void deserialize(const QByteArray &data) override;

private:
    std::unique_ptr<ErrorAttributePrivate> const d;
};
}
