// The part for a text node: its children carry the text, and it knows how much of it was signed or
// encrypted inline.
#pragma once

#include "arborel/enums.h"
#include "arborel/messagepartlist.h"

namespace Arborel
{
class TextMessagePartPrivate;

class ARBOREL_EXPORT TextMessagePart : public MessagePartList
{
    Q_OBJECT
    Q_PROPERTY(bool showLink READ showLink)
    Q_PROPERTY(bool isFirstTextPart READ isFirstTextPart)
    Q_PROPERTY(bool hasLabel READ hasLabel)
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(QString comment READ comment)

public:
    TextMessagePart(ObjectTreeParser *otp, ZuvoMime::Content *node, bool decryptMessage);
    ~TextMessagePart() override;

    PelorinMsgSignatureState signatureState() const;
    PelorinMsgEncryptionState encryptionState() const;
    bool decryptMessage() const;

    // Writes the node to a temporary file unless that was done already; empty on failure.
    QString temporaryFilePath() const;
    // Reading it writes the temporary file.
    bool showLink() const;
    bool isFirstTextPart() const;
    bool hasLabel() const;
    QString label() const;
    // The Content-Description, unless it only repeats the label.
    QString comment() const;

protected:
    void setSignatureState(PelorinMsgSignatureState state);
    void setEncryptionState(PelorinMsgEncryptionState state);

private:
    // The parser answers isFirstTextPart once for every part after its walk.
    friend class ObjectTreeParser;
    void parseContent();

    std::unique_ptr<TextMessagePartPrivate> const d;
};
}
