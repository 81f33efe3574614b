// Looks up the avatar picture of an e-mail address. The stand-in answers from a table of known
// addresses (filled by hosts and tests) and never goes to the network; with "use default pixmap"
// an unknown address gets a placeholder picture. The job reports once through finished() from
// the event loop and then deletes itself.
#pragma once

#include "avatrel/avatrel_export.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

namespace Avatrel
{
class AvatrelResolvUrlJobPrivate;

class AVATREL_EXPORT AvatrelResolvUrlJob : public QObject
{
    Q_OBJECT
public:
    explicit AvatrelResolvUrlJob(QObject *parent = nullptr);
    ~AvatrelResolvUrlJob() override;

    void setEmail(const QString &email);
    [[nodiscard]] QString email() const;
    void setUseDefaultPixmap(bool use);
    void setFallbackAvatrel(bool fallback);
    void setUseLibravatar(bool use);

    // A valid address and at least one source to ask.
    [[nodiscard]] bool canStart() const;
    void start();

    [[nodiscard]] bool hasAvatrel() const;
    [[nodiscard]] QPixmap pixmap() const;

    // The answers of the stand-in: the picture of an address (a null image forgets it).
    static void setKnownPicture(const QString &email, const QImage &image);
    static void clearKnownPictures();
    // Jobs started while this is set never report, as when a service does not answer.
    static void setAnswerNever(bool never);

Q_SIGNALS:
    void finished(Avatrel::AvatrelResolvUrlJob *job);

private:
    void resolve();
    std::unique_ptr<AvatrelResolvUrlJobPrivate> const d;
};
}
