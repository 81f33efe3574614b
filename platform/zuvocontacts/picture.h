// A contact's photo: either the image itself (held with the contact) or the address it can be
// fetched from. An empty picture has neither.
#pragma once

#include "zuvocontacts/zuvocontacts_export.h"

#include <QImage>
#include <QSharedDataPointer>
#include <QString>

namespace ZuvoContacts
{
class PicturePrivate;

class ZUVOCONTACTS_EXPORT Picture
{
public:
    Picture();
    explicit Picture(const QImage &data);
    explicit Picture(const QString &url);
    Picture(const Picture &other);
    Picture &operator=(const Picture &other);
    ~Picture();

    [[nodiscard]] bool isEmpty() const;
    // The image data is held; otherwise url() tells where it is.
    [[nodiscard]] bool isIntern() const;
    [[nodiscard]] QImage data() const;
    void setData(const QImage &data);
    [[nodiscard]] QString url() const;
    void setUrl(const QString &url);
    // The format the image came in ("png", "jpeg"...), lower case; empty when unknown.
    [[nodiscard]] QString type() const;
    void setType(const QString &type);
    // The bytes the image was read from, when it was read from bytes; written back unchanged.
    [[nodiscard]] QByteArray rawData() const;
    void setRawData(const QByteArray &bytes, const QString &type);

    bool operator==(const Picture &other) const;

private:
    QSharedDataPointer<PicturePrivate> d;
};
}
