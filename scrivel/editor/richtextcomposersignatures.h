// Finds, replaces and spares the identity signature in the text of one composer editor.
#pragma once

#include "scrivel/scrivel_export.h"

#include "zuvoidentitymanagement/signature.h"

#include <QObject>

#include <memory>

namespace Scrivel
{
class RichTextComposerNg;
class RichTextComposerSignaturesPrivate;

class SCRIVEL_EXPORT RichTextComposerSignatures : public QObject
{
    Q_OBJECT
public:
    RichTextComposerSignatures(RichTextComposerNg *editor, QObject *parent = nullptr);
    ~RichTextComposerSignatures() override;

    // Collapses runs of blanks, drops blanks before line breaks and keeps at most one empty
    // line, everywhere but in quoted lines and in the signature; one undo step.
    void cleanWhitespace(const ZuvoIdentityManagementCore::Signature &signature);

    // Puts the new signature in place of the old one's block: the occurrence of the old text
    // that stands on lines of its own outside quoted text, the one after the separator line
    // when there is one, else the last. Text of the user that merely equals the signature
    // stays. An empty new signature takes the separator line (or the line break) before the
    // old one with it. True when the old signature was found and replaced.
    bool replaceSignature(const ZuvoIdentityManagementCore::Signature &oldSignature,
        const ZuvoIdentityManagementCore::Signature &newSignature);

private:
    std::unique_ptr<RichTextComposerSignaturesPrivate> const d;
};
}
