// The children of a multipart/alternative, one per display mode.
#pragma once

#include "arborel/messagepart.h"
#include "arborel/mimemessagepart.h"
#include "arborel/util.h"

#include <QMap>

namespace Arborel
{
class AlternativeMessagePartPrivate;

// The child parts are no sub parts: subParts() stays empty and they get no parent.
class ARBOREL_EXPORT AlternativeMessagePart : public MessagePart
{
    Q_OBJECT
public:
    AlternativeMessagePart(
        ObjectTreeParser *otp, ZuvoMime::Content *node, Util::HtmlMode preferredMode);
    ~AlternativeMessagePart() override;

    QString text() const override;
    QString plaintextContent() const override;
    QString htmlContent() const override;
    bool isHtml() const override;
    // Fixes the plain child, and the preferred one unless plain text is preferred.
    void fix() const override;

    Util::HtmlMode preferredMode() const;
    void setPreferredMode(Util::HtmlMode preferredMode);
    // The modes that have a child part, ascending.
    QList<Util::HtmlMode> availableModes();
    QMap<Util::HtmlMode, QSharedPointer<MimeMessagePart>> childParts() const;

private:
    std::unique_ptr<AlternativeMessagePartPrivate> const d;
};
}
