// The top-level job of a composition: builds the skeleton message and a tree of content jobs over
// the text or invitation and the attachments, with Autocrypt headers, a signature and one
// encryption per recipient group as asked, and makes one finished message per top content job.
#pragma once

#include "scrivel/assembly/jobbase.h"
#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentpart.h"
#include "sigvard/enum.h"

#include <QList>
#include <QStringList>

#include <gpgme++/key.h>

#include <memory>
#include <utility>
#include <vector>

namespace ZuvoMime
{
class Message;
}

namespace Scrivel
{
class ComposerJobPrivate;
class GlobalPart;
class InfoPart;
class ItipPart;
class TextPart;

class SCRIVEL_EXPORT ComposerJob : public JobBase
{
    Q_OBJECT
public:
    explicit ComposerJob(QObject *parent = nullptr);
    ~ComposerJob() override;

    // Never null. Invokable: the jobs below find it through their chain of Qt parents.
    Q_INVOKABLE Scrivel::GlobalPart *globalPart() const;
    InfoPart *infoPart() const;
    // Created on first call; deleted by the clear functions.
    TextPart *textPart() const;
    void clearTextPart();
    ItipPart *itipPart() const;
    void clearItipPart();

    QList<Medulo::AttachmentPart::Ptr> attachmentParts() const;
    // The resize flag asks for automatic image resizing, which needs the image resizer; without
    // it the part is added as it is.
    void addAttachmentPart(const Medulo::AttachmentPart::Ptr &part, bool autoresizeImage = false);
    void addAttachmentParts(
        const QList<Medulo::AttachmentPart::Ptr> &parts, bool autoresizeImage = false);
    void removeAttachmentPart(const Medulo::AttachmentPart::Ptr &part);

    void setSignAndEncrypt(bool sign, bool encrypt);
    void setCryptoMessageFormat(Sigvard::CryptoMessageFormat format);
    void setSigningKeys(const std::vector<GpgME::Key> &keys);
    // One pair per recipient group: the addresses that get this copy and the keys it is
    // encrypted to.
    void setEncryptionKeys(const QList<std::pair<QStringList, std::vector<GpgME::Key>>> &data);
    void setNoCrypto(bool noCrypto);
    void setAutoSave(bool isAutoSave);
    bool autoSave() const;
    void setAutocryptEnabled(bool autocryptEnabled);
    // The identity's Autocrypt choice, written as prefer-encrypt=mutual.
    void setAutocryptPreferEncrypted(bool preferEncrypted);
    void setSenderEncryptionKey(const GpgME::Key &senderKey);
    // The GnuPG home of the encryption and Autocrypt header jobs of this composition (empty: the
    // engine's default). Signing always uses the user's own key ring, where the secret key is.
    void setGnupgHome(const QString &home);
    QString gnupgHome() const;

    void start() override;

    // Valid after a successful report: one message per recipient group when encrypting, else
    // one, in the order they were finished.
    QList<std::shared_ptr<ZuvoMime::Message>> resultMessages() const;
    // The attachments that inline OpenPGP sent beside the signed or encrypted body, neither
    // signed nor encrypted; the caller warns before sending.
    QList<Medulo::AttachmentPart::Ptr> unprotectedAttachmentParts() const;
    bool finished() const;

protected Q_SLOTS:
    void slotResult(ZuvoJob *job) override;

private:
    friend class ComposerJobPrivate;
    Q_DECLARE_PRIVATE(ComposerJob)
};
}
