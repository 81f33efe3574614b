/*
 * Holds a signature's type, text, file path, flags and images, and yields its raw text, plain text
 * or text behind a separator. rawText() picks the source by type, and toPlainText() and
 * withSeparator() both start from its result, so a file is read anew on each call. signatureOf()
 * and setSignatureOf() convert between a Signature and a map kept as one property of the identity,
 * so the keys used in the two must match.
 */
#include "signature.h"
#include "identity.h"

#include <QFile>
#include <QRegularExpression>
#include <QVariantMap>

using namespace ZuvoIdentityManagementCore;

namespace
{
const QString signatureKey = QStringLiteral("Signature");
}

Signature::Signature() = default;

Signature::Signature(const QString &text)
    : mType(Inlined)
    , mText(text)
{ }

Signature::Type Signature::type() const
{
    return mType;
}

void Signature::setType(Type type)
{
    mType = type;
}

QString Signature::text() const
{
    return mText;
}

void Signature::setText(const QString &text)
{
    mText = text;
}

QString Signature::path() const
{
    return mPath;
}

void Signature::setPath(const QString &path)
{
    mPath = path;
}

// The HTML flag counts only for the Inlined type, so toPlainText() leaves file content as it is,
// even when the flag is set.
bool Signature::isInlinedHtml() const
{
    return mType == Inlined && mInlinedHtml;
}

void Signature::setInlinedHtml(bool html)
{
    mInlinedHtml = html;
}

QString Signature::rawText(bool *ok, QString *errorMessage) const
{
    if (ok) {
        *ok = true;
    }
    switch (mType) {
    case Disabled:
        return {};
    case Inlined:
        return mText;
    case FromFile: {
        QFile file(mPath);
        if (!file.open(QIODevice::ReadOnly)) {
            if (ok) {
                *ok = false;
            }
            if (errorMessage) {
                *errorMessage = file.errorString();
            }
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }
    }
    // Reached for a value that is no enumerator, such as a stored type of 3 cast by signatureOf().
    return {};
}

QString Signature::toPlainText() const
{
    QString text = rawText();
    if (!isInlinedHtml()) {
        return text;
    }
    static const QRegularExpression lineBreaks(
        QStringLiteral("<\\s*(br\\s*/?|/p|/div|/li|/tr|/h[1-6])\\s*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("[\\r\\n]+"));
    // Source line breaks are only white space in HTML, so they turn into spaces before the break
    // tags add real line breaks; the other way round those would be lost.
    text.replace(space, QStringLiteral(" "));
    text.replace(lineBreaks, QStringLiteral("\n"));
    text.remove(tags);
    // Entities are decoded after the tags are gone, so that an escaped less-than sign isn't taken
    // for the start of a tag. The ampersand comes last: &amp;lt; ends up as &lt; and is not
    // decoded twice.
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QString(QChar(0xa0)));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    while (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

QString Signature::withSeparator(bool *ok, QString *errorMessage) const
{
    const QString text = rawText(ok, errorMessage);
    if (text.isEmpty()) {
        return text;
    }
    const QString separator = isInlinedHtml() ? QStringLiteral("-- <br>") : QStringLiteral("-- \n");
    // Looks for the separator of the present format, so a file that begins with "-- \n" comes back
    // unchanged.
    if (text.startsWith(separator)) {
        return text;
    }
    return separator + text;
}

bool Signature::isEnabledSignature() const
{
    return mEnabled && mType != Disabled;
}

void Signature::setEnabledSignature(bool enabled)
{
    mEnabled = enabled;
}

QList<Signature::EmbeddedImagePtr> Signature::embeddedImages() const
{
    // The list is copied, but its pointers still lead to the same image objects, so a change made
    // through one shows in the signature too.
    return mImages;
}

void Signature::setEmbeddedImages(const QList<EmbeddedImagePtr> &images)
{
    mImages = images;
}

void Signature::addImage(const QImage &image, const QString &name)
{
    auto embedded = EmbeddedImagePtr::create();
    embedded->image = image;
    embedded->name = name;
    mImages.append(embedded);
}

// Images take no part, so signatures that differ only in their images compare equal.
bool Signature::operator==(const Signature &other) const
{
    return mType == other.mType && mText == other.mText && mPath == other.mPath
        && mInlinedHtml == other.mInlinedHtml && mEnabled == other.mEnabled;
}

Signature ZuvoIdentityManagementCore::signatureOf(const Identity &identity)
{
    const QVariantMap map = identity.property(signatureKey).toMap();
    Signature signature;
    // Without a stored signature the map is empty: the type becomes 0, Disabled, and the enabled
    // flag falls back to true as in a new Signature.
    signature.setType(static_cast<Signature::Type>(map.value(QStringLiteral("type")).toInt()));
    signature.setText(map.value(QStringLiteral("text")).toString());
    signature.setPath(map.value(QStringLiteral("path")).toString());
    signature.setInlinedHtml(map.value(QStringLiteral("html")).toBool());
    signature.setEnabledSignature(map.value(QStringLiteral("enabled"), true).toBool());
    QList<Signature::EmbeddedImagePtr> images;
    const QVariantList imageList = map.value(QStringLiteral("images")).toList();
    for (const QVariant &entry : imageList) {
        const QVariantMap image = entry.toMap();
        auto embedded = Signature::EmbeddedImagePtr::create();
        embedded->image = image.value(QStringLiteral("image")).value<QImage>();
        embedded->name = image.value(QStringLiteral("name")).toString();
        images.append(embedded);
    }
    signature.setEmbeddedImages(images);
    return signature;
}

void ZuvoIdentityManagementCore::setSignatureOf(Identity &identity, const Signature &signature)
{
    QVariantList images;
    const QList<Signature::EmbeddedImagePtr> embedded = signature.embeddedImages();
    for (const Signature::EmbeddedImagePtr &image : embedded) {
        images.append(QVariantMap {
            { QStringLiteral("image"), image->image }, { QStringLiteral("name"), image->name } });
    }
    // isEnabledSignature() is false for the Disabled type whatever the flag says, so that type is
    // stored as enabled; a type chosen later would otherwise start switched off.
    identity.setProperty(signatureKey,
        QVariantMap { { QStringLiteral("type"), int(signature.type()) },
            { QStringLiteral("text"), signature.text() },
            { QStringLiteral("path"), signature.path() },
            { QStringLiteral("html"), signature.isInlinedHtml() },
            { QStringLiteral("enabled"),
                signature.isEnabledSignature() || signature.type() == Signature::Disabled },
            { QStringLiteral("images"), images } });
}
