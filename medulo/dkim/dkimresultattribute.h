// The outcome of a DKIM check kept on a stored item, so that showing the message again needs no
// new check.
#pragma once

#include "medulo/medulo_export.h"

#include "olvenda/attribute.h"

#include <QByteArray>

#include <memory>

namespace Medulo
{
class DKIMResultAttributePrivate;

class MEDULO_EXPORT DKIMResultAttribute : public Olvenda::Attribute
{
public:
    // All three values -1.
    DKIMResultAttribute();
    ~DKIMResultAttribute() override;

    // "DKIMResultAttribute".
    [[nodiscard]] QByteArray type() const override;
    [[nodiscard]] DKIMResultAttribute *clone() const override;
    // Status, warning and error as three big-endian 32-bit integers.
    [[nodiscard]] QByteArray serialized() const override;
    // A value missing from a short array reads as 0.
    void deserialize(const QByteArray &data) override;

    [[nodiscard]] int error() const;
    void setError(int error);
    [[nodiscard]] int warning() const;
    void setWarning(int warning);
    [[nodiscard]] int status() const;
    void setStatus(int status);

    [[nodiscard]] bool operator==(const DKIMResultAttribute &other) const;

private:
    DKIMResultAttribute(const DKIMResultAttribute &other);
    std::unique_ptr<DKIMResultAttributePrivate> const d;
};
}
