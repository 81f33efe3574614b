// A calendar invitation to send: the iCalendar text, the readable text beside it, the iTIP
// method and the layout Microsoft Outlook expects.
#pragma once

#include "scrivel/assembly/messagepart.h"
#include "scrivel/scrivel_export.h"

#include <QString>

#include <memory>

namespace Scrivel
{
class ItipPartPrivate;

class SCRIVEL_EXPORT ItipPart : public MessagePart
{
    Q_OBJECT
    Q_PROPERTY(QString invitation READ invitation WRITE setInvitation NOTIFY invitationChanged)
    Q_PROPERTY(QString invitationBody READ invitationBody WRITE setInvitationBody NOTIFY
            invitationBodyChanged)
    Q_PROPERTY(bool outlookConformInvitation READ outlookConformInvitation WRITE
            setOutlookConformInvitation NOTIFY outlookConformInvitationChanged)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY methodChanged)
public:
    explicit ItipPart(QObject *parent = nullptr);
    ~ItipPart() override;

    // The iCalendar text.
    QString invitation() const;
    void setInvitation(const QString &invitation);
    // The readable text that accompanies it.
    QString invitationBody() const;
    void setInvitationBody(const QString &body);
    bool outlookConformInvitation() const;
    void setOutlookConformInvitation(bool outlookConform);
    // The iTIP method ("request" by default), written into the calendar part's content type.
    QString method() const;
    void setMethod(const QString &method);

Q_SIGNALS:
    void methodChanged();
    void invitationChanged();
    void invitationBodyChanged();
    void outlookConformInvitationChanged();

private:
    std::unique_ptr<ItipPartPrivate> const d;
};
}
