/*
 * Holds a picture in one of two states told apart by the intern flag: image data kept in the
 * object, or a URL. setData(), setUrl() and setRawData() each set the flag and clear what belongs
 * to the other state. Copies share the private object until a non-const method detaches it.
 */
#include "picture.h"

#include <QBuffer>

using namespace ZuvoContacts;

class ZuvoContacts::PicturePrivate : public QSharedData
{
public:
    QImage data;
    QByteArray raw;
    QString url;
    QString type;
    bool intern = false;
};

Picture::Picture()
    : d(new PicturePrivate)
{ }

Picture::Picture(const QImage &data)
    : d(new PicturePrivate)
{
    setData(data);
}

Picture::Picture(const QString &url)
    : d(new PicturePrivate)
{
    setUrl(url);
}

Picture::Picture(const Picture &other) = default;
Picture &Picture::operator=(const Picture &other) = default;
Picture::~Picture() = default;

bool Picture::isEmpty() const
{
    return d->intern ? d->data.isNull() : d->url.isEmpty();
}

bool Picture::isIntern() const
{
    return d->intern;
}

QImage Picture::data() const
{
    return d->data;
}

void Picture::setData(const QImage &data)
{
    d->intern = true;
    d->data = data;
    d->raw.clear();
    d->url.clear();
}

QString Picture::url() const
{
    return d->url;
}

void Picture::setUrl(const QString &url)
{
    d->intern = false;
    d->url = url;
    d->data = QImage();
    d->raw.clear();
}

QString Picture::type() const
{
    return d->type;
}

void Picture::setType(const QString &type)
{
    d->type = type.toLower();
}

QByteArray Picture::rawData() const
{
    // Bytes given to setRawData() win, even if they did not decode. An image from setData() has
    // none and is encoded as PNG on each call.
    if (!d->raw.isEmpty() || d->data.isNull()) {
        return d->raw;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    d->data.save(&buffer, "PNG");
    return bytes;
}

void Picture::setRawData(const QByteArray &bytes, const QString &type)
{
    d->intern = true;
    d->raw = bytes;
    // Undecodable bytes give a null image, so isEmpty() is true although the bytes are kept.
    d->data = QImage::fromData(bytes);
    d->url.clear();
    setType(type);
}

bool Picture::operator==(const Picture &other) const
{
    return d->intern == other.d->intern && d->url == other.d->url && d->data == other.d->data;
}
