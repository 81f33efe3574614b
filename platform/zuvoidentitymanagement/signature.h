// The signature of an identity: inline text (plain or HTML) or the content of a file. Kept on
// the identity among its named values, so identities without one need nothing extra.
#pragma once

#include "zuvoidentitymanagement/zuvoidentitymanagement_export.h"

#include <QString>

namespace ZuvoIdentityManagementCore
{
class Identity;

class ZUVOIDENTITYMANAGEMENT_EXPORT Signature
{
public:
    enum Type {
        Disabled = 0,
        Inlined = 1,
        FromFile = 2,
    };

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

    bool operator==(const Signature &other) const;

private:
    Type mType = Disabled;
    QString mText;
    QString mPath;
    bool mInlinedHtml = false;
};

// The identity's signature (a disabled one when it has none) and its replacement.
[[nodiscard]] ZUVOIDENTITYMANAGEMENT_EXPORT Signature signatureOf(const Identity &identity);
ZUVOIDENTITYMANAGEMENT_EXPORT void setSignatureOf(Identity &identity, const Signature &signature);
}
