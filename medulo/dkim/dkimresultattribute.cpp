/*
 * Carries three plain integers, status, warning and error, and turns them into a fixed 12-byte
 * array and back. serialized() and deserialize() must keep the same order and stream version, or
 * stored items would be read with their values swapped or garbled. The meaning of the numbers is
 * left to the callers, which cast their enums to int.
 */
#include "dkimresultattribute.h"

#include <QDataStream>
#include <QIODevice>

using namespace Medulo;

// Stored items written by earlier releases hold this exact layout.
static_assert(QDataStream::Qt_5_15 == 19);

class Medulo::DKIMResultAttributePrivate
{
public:
    int error = -1;
    int warning = -1;
    int status = -1;
};

DKIMResultAttribute::DKIMResultAttribute()
    : d(new DKIMResultAttributePrivate)
{ }

// Copies the private object itself, not the pointer, so that a clone can be changed without
// touching its source.
DKIMResultAttribute::DKIMResultAttribute(const DKIMResultAttribute &other)
    : Olvenda::Attribute(other)
    , d(new DKIMResultAttributePrivate(*other.d))
{ }

DKIMResultAttribute::~DKIMResultAttribute() = default;

QByteArray DKIMResultAttribute::type() const
{
    static const QByteArray name("DKIMResultAttribute");
    return name;
}

DKIMResultAttribute *DKIMResultAttribute::clone() const
{
    return new DKIMResultAttribute(*this);
}

QByteArray DKIMResultAttribute::serialized() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    // The casts fix the width at 4 bytes each. Status 1, warning 2 and error 3 give 00 00 00 01,
    // 00 00 00 02, 00 00 00 03.
    stream << qint32(d->status) << qint32(d->warning) << qint32(d->error);
    return data;
}

void DKIMResultAttribute::deserialize(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_5_15);
    qint32 status = 0;
    qint32 warning = 0;
    qint32 error = 0;
    stream >> status >> warning >> error;
    d->status = status;
    d->warning = warning;
    d->error = error;
}

int DKIMResultAttribute::error() const
{
    return d->error;
}

void DKIMResultAttribute::setError(int error)
{
    d->error = error;
}

int DKIMResultAttribute::warning() const
{
    return d->warning;
}

void DKIMResultAttribute::setWarning(int warning)
{
    d->warning = warning;
}

int DKIMResultAttribute::status() const
{
    return d->status;
}

void DKIMResultAttribute::setStatus(int status)
{
    d->status = status;
}

bool DKIMResultAttribute::operator==(const DKIMResultAttribute &other) const
{
    return d->error == other.d->error && d->warning == other.d->warning
        && d->status == other.d->status;
}
