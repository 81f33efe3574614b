/*
 * Holds the look of a tag and turns it into bytes and back. serialized() and deserialize() must
 * agree on the stream version and on the order and types of the six fields, or stored attributes
 * become unreadable. Colours travel as text through colorName() and colorFromName().
 */
#include "tagattribute.h"

#include <QDataStream>
#include <QIODevice>

using namespace Olvenda;

class Olvenda::TagAttributePrivate
{
public:
    QString displayName;
    QString iconName;
    QColor textColor;
    QColor backgroundColor;
    QString font;
    int priority = -1;
};

TagAttribute::TagAttribute()
    : d(std::make_unique<TagAttributePrivate>())
{ }

// Copies the private object itself, so a clone() can be changed without touching the attribute it
// came from.
TagAttribute::TagAttribute(const TagAttribute &other)
    : Attribute(other)
    , d(std::make_unique<TagAttributePrivate>(*other.d))
{ }

TagAttribute::~TagAttribute() = default;

QString TagAttribute::displayName() const
{
    return d->displayName;
}

void TagAttribute::setDisplayName(const QString &name)
{
    d->displayName = name;
}

QString TagAttribute::iconName() const
{
    return d->iconName;
}

void TagAttribute::setIconName(const QString &name)
{
    d->iconName = name;
}

QColor TagAttribute::textColor() const
{
    return d->textColor;
}

void TagAttribute::setTextColor(const QColor &color)
{
    d->textColor = color;
}

QColor TagAttribute::backgroundColor() const
{
    return d->backgroundColor;
}

void TagAttribute::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
}

QString TagAttribute::font() const
{
    return d->font;
}

void TagAttribute::setFont(const QString &font)
{
    d->font = font;
}

int TagAttribute::priority() const
{
    return d->priority;
}

void TagAttribute::setPriority(int priority)
{
    d->priority = priority;
}

QByteArray TagAttribute::type() const
{
    return QByteArrayLiteral("TAG");
}

TagAttribute *TagAttribute::clone() const
{
    return new TagAttribute(*this);
}

static QString colorName(const QColor &color)
{
    // HexArgb keeps the alpha channel: half-transparent red becomes "#80ff0000". An invalid colour
    // becomes an empty string, which colorFromName() turns back into an invalid one.
    return color.isValid() ? color.name(QColor::HexArgb) : QString();
}

static QColor colorFromName(const QString &name)
{
    return name.isEmpty() ? QColor() : QColor::fromString(name);
}

QByteArray TagAttribute::serialized() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Fixes the encoding, so that the bytes do not depend on the Qt version the program runs with.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << d->displayName << d->iconName << colorName(d->textColor)
           << colorName(d->backgroundColor) << d->font << qint32(d->priority);
    return data;
}

void TagAttribute::deserialize(const QByteArray &data)
{
    *d = TagAttributePrivate();
    // No bytes means the defaults set above, with priority -1.
    if (data.isEmpty()) {
        return;
    }
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    QString text;
    QString background;
    qint32 priority = -1;
    // Three fields go straight into `d`, the others into locals that are taken over only after the
    // status check. Data that ends early sets the status to ReadPastEnd; bytes after the sixth
    // field are ignored.
    stream >> d->displayName >> d->iconName >> text >> background >> d->font >> priority;
    if (stream.status() != QDataStream::Ok) {
        // Damaged bytes give a plain tag rather than half-read fields.
        *d = TagAttributePrivate();
        return;
    }
    d->textColor = colorFromName(text);
    d->backgroundColor = colorFromName(background);
    d->priority = priority;
}
