// Turns one message into the HTML of the header block above its body. A style lives as long as
// its plug-in and is reused for every page, so each per-render setting keeps its last value until
// the next setter call.
#pragma once

#include "vistrel/vistrel_export.h"

#include "olvenda/messagestatus.h"
#include "tessaly/theme.h"

#include <QString>

#include <memory>

class QObject;

namespace ZuvoMime
{
class Message;
}

namespace Arborel
{
class NodeHelper;
}

namespace Vistrel
{
class HeaderStrategy;
class HeaderStylePrivate;

class VISTREL_EXPORT HeaderStyle
{
public:
    HeaderStyle();
    virtual ~HeaderStyle();

    virtual const char *name() const = 0;
    // The header HTML; empty for a null message.
    virtual QString format(ZuvoMime::Message *message) const = 0;

    void setTheme(const TessalyTheme::Theme &theme);
    [[nodiscard]] TessalyTheme::Theme theme() const;
    // Not owned.
    void setHeaderStrategy(const HeaderStrategy *strategy);
    [[nodiscard]] const HeaderStrategy *headerStrategy() const;
    // Link target of the message's vCard; empty when it has none.
    void setVCardName(const QString &vCardName);
    [[nodiscard]] QString vCardName() const;
    void setAttachmentHtml(const QString &html);
    [[nodiscard]] QString attachmentHtml() const;
    // Not owned.
    void setNodeHelper(Arborel::NodeHelper *nodeHelper);
    [[nodiscard]] Arborel::NodeHelper *nodeHelper() const;
    // Receives the contact look-up's signals; not owned.
    void setSourceObject(QObject *sourceObject);
    [[nodiscard]] QObject *sourceObject() const;
    void setMessageStatus(Olvenda::MessageStatus status);
    [[nodiscard]] Olvenda::MessageStatus messageStatus() const;
    void setPrinting(bool printing);
    [[nodiscard]] bool isPrinting() const;
    void setTopLevel(bool topLevel);
    [[nodiscard]] bool isTopLevel() const;
    // Whether the style may start look-ups that finish later (the sender picture).
    void setAllowAsync(bool allowAsync);
    [[nodiscard]] bool allowAsync() const;
    void setReadOnlyMessage(bool readOnly);
    [[nodiscard]] bool readOnlyMessage() const;
    void setShowEmoticons(bool showEmoticons);
    [[nodiscard]] bool showEmoticons() const;

private:
    Q_DISABLE_COPY(HeaderStyle)
    std::unique_ptr<HeaderStylePrivate> const d;
};
}
