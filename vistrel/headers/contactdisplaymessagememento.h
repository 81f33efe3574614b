// Looks the sender of a shown message up in the address book, once per message, and keeps what it
// found on the message node: the contact's photo (held or loaded from its address), an avatar as
// fall-back, the display format the user chose for mail from this contact and whether it may
// load remote content.
#pragma once

#include "vistrel/vistrel_export.h"

#include "arborel/bodypartmemento.h"
#include "arborel/enums.h"
#include "zuvocontacts/addressee.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class ZuvoJob;

namespace Avatrel
{
class AvatrelResolvUrlJob;
}

namespace ZuvoIO
{
class Job;
class TransferJob;
}

namespace Olvenda
{
class ContactSearchJob;
}

namespace Vistrel
{
class VISTREL_EXPORT ContactDisplayMessageMemento : public QObject,
                                                    public Arborel::Interface::BodyPartMemento
{
    Q_OBJECT
    Q_INTERFACES(Arborel::Interface::BodyPartMemento)
public:
    // An empty address never starts a search and is finished at once.
    explicit ContactDisplayMessageMemento(const QString &emailAddress);
    ~ContactDisplayMessageMemento() override;

    void detach() override;

    [[nodiscard]] bool isFinished() const;
    [[nodiscard]] ZuvoContacts::Picture photo() const;
    [[nodiscard]] QImage urlImage() const;
    [[nodiscard]] QPixmap avatarPixmap() const;
    // Whether the found contact allows remote content; its photo address is used only then,
    // unless it is a local file.
    [[nodiscard]] bool remoteContentAllowed() const;

    // How long a photo download may take before the avatar is asked instead (milliseconds).
    static void setPhotoTransferTimeout(int milliseconds);
    static int photoTransferTimeout();

Q_SIGNALS:
    void update(Arborel::UpdateMode mode);
    // displayAsHtml is a Viewer::DisplayFormatMessage value: UseGlobalSetting 0, Text 1, Html 2.
    void changeDisplayMail(int displayAsHtml, bool remoteContent);

private:
    void onContactSearchResult(ZuvoJob *job);
    void applyContactPreferences(const ZuvoContacts::Addressee &contact);
    void loadPhotoUrl(const QString &urlText, bool remoteAllowed);
    void onPhotoTransferDone(ZuvoJob *job);
    void onPhotoTransferTimeout();
    void searchAvatar();
    void onAvatarResolved(Avatrel::AvatrelResolvUrlJob *job);

    ZuvoContacts::Picture mPhoto;
    QPixmap mAvatarPixmap;
    QImage mUrlImage;
    QString mEmail;
    QByteArray mPhotoData;
    QPointer<Olvenda::ContactSearchJob> mSearchJob;
    QPointer<ZuvoIO::TransferJob> mPhotoJob;
    class QTimer *mPhotoTimer = nullptr;
    bool mFinished = false;
    bool mRemoteContentAllowed = false;
};
}
