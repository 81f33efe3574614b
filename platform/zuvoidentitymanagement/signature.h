// The signature of an identity: inline text (plain or HTML) or the content of a file. Kept on
// the identity among its named values, so identities without one need nothing extra.
#pragma once

#include "zuvoidentitymanagement/zuvoidentitymanagement_export.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace ZuvoIdentityManagementCore
{
class Identity;

class ZUVOIDENTITYMANAGEMENT_EXPORT Signature
{
public:
    enum Type
    {
        Disabled = 0,
        Inlined = 1,
        FromFile = 2,
    };

    // Where an editor puts the signature.
    enum Placement
    {
        Start = 0,
        End = 1,
        AtCursor = 2,
    };
    enum AddedTextFlag
    {
        AddNothing = 0,
        AddSeparator = 1,
        AddNewLines = 2,
    };
    Q_DECLARE_FLAGS(AddedText, AddedTextFlag)

    // An image an HTML signature shows, by the name its HTML uses.
    struct EmbeddedImage
    {
        QImage image;
        QString name;
    };
    using EmbeddedImagePtr = QSharedPointer<EmbeddedImage>;

    Signature();
    // An inline plain-text signature.
    explicit Signature(const QString &text);

    [[nodiscard]] Type type() const;
    void setType(Type type);
    // The inline text, or the file's path for FromFile.
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] QString path() const;
    void setPath(const QString &path);
    [[nodiscard]] bool isInlinedHtml() const;
    void setInlinedHtml(bool html);

    // The signature's text as written: the inline text or the file's content (read as UTF-8);
    // empty when disabled. *ok tells whether the file could be read; *errorMessage why not.
    [[nodiscard]] QString rawText(bool *ok = nullptr, QString *errorMessage = nullptr) const;
    // For inline HTML, the text without its markup; otherwise rawText().
    [[nodiscard]] QString toPlainText() const;
    // rawText() behind the separator line: "-- \n", or "-- <br>" for HTML, so that the
    // separator always ends right before the text. Empty when the text is; a text that already
    // starts with the separator gets none.
    [[nodiscard]] QString withSeparator(bool *ok = nullptr, QString *errorMessage = nullptr) const;

    // Whether the signature is to be used; a signature keeps its text while switched off.
    // Disabled-type signatures are never enabled.
    [[nodiscard]] bool isEnabledSignature() const;
    void setEnabledSignature(bool enabled);

    [[nodiscard]] QList<EmbeddedImagePtr> embeddedImages() const;
    void setEmbeddedImages(const QList<EmbeddedImagePtr> &images);
    void addImage(const QImage &image, const QString &name);

    bool operator==(const Signature &other) const;

private:
    Type mType = Disabled;
    QString mText;
    QString mPath;
    bool mInlinedHtml = false;
    bool mEnabled = true;
    QList<EmbeddedImagePtr> mImages;
};

// The identity's signature (a disabled one when it has none) and its replacement.
[[nodiscard]] ZUVOIDENTITYMANAGEMENT_EXPORT Signature signatureOf(const Identity &identity);
ZUVOIDENTITYMANAGEMENT_EXPORT void setSignatureOf(Identity &identity, const Signature &signature);
}

Q_DECLARE_OPERATORS_FOR_FLAGS(ZuvoIdentityManagementCore::Signature::AddedText)
