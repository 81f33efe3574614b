/*
 * Answers avatar requests from a table shared by all jobs in the process. The caller sets address
 * and sources, connects to finished() and calls start(); resolve() then runs from the event loop,
 * picks a picture and reports. The picture has to be read while finished() is delivered, because
 * the job schedules its own deletion right after.
 */
#include "avatrelresolvurljob.h"

#include <QHash>
#include <QImage>
#include <QTimer>

using namespace Avatrel;

namespace
{
// Created on first use. Keys are trimmed and lower-cased on writing as well as on reading, and
// both sides must stay alike.
QHash<QString, QImage> &knownPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

// Returns a reference so that setAnswerNever() can assign through it.
bool &answerNever()
{
    static bool never = false;
    return never;
}
}

class Avatrel::AvatrelResolvUrlJobPrivate
{
public:
    QString email;
    QPixmap pixmap;
    bool useDefaultPixmap = false;
    bool fallbackAvatrel = false;
    bool useLibravatar = false;
    bool started = false;
};

AvatrelResolvUrlJob::AvatrelResolvUrlJob(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<AvatrelResolvUrlJobPrivate>())
{ }

AvatrelResolvUrlJob::~AvatrelResolvUrlJob() = default;

void AvatrelResolvUrlJob::setEmail(const QString &email)
{
    d->email = email;
}

QString AvatrelResolvUrlJob::email() const
{
    return d->email;
}

void AvatrelResolvUrlJob::setUseDefaultPixmap(bool use)
{
    d->useDefaultPixmap = use;
}

void AvatrelResolvUrlJob::setFallbackAvatrel(bool fallback)
{
    d->fallbackAvatrel = fallback;
}

void AvatrelResolvUrlJob::setUseLibravatar(bool use)
{
    d->useLibravatar = use;
}

bool AvatrelResolvUrlJob::canStart() const
{
    const QString email = d->email.trimmed();
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // Exactly one @ with something on both sides: in "a@b" it is at index 1 of 3 characters and
    // passes, while in "a@" it is the last character and fails.
    const bool validAddress = at > 0 && at == email.lastIndexOf(QLatin1Char('@'))
        && at < email.size() - 1 && !email.contains(QLatin1Char(' '));
    return validAddress && (d->useDefaultPixmap || d->fallbackAvatrel || d->useLibravatar);
}

void AvatrelResolvUrlJob::start()
{
    // A second start() is ignored, which keeps finished() to one emission per job.
    if (d->started) {
        return;
    }
    d->started = true;
    // Such a job does not delete itself either; it lives until its parent or its owner deletes it.
    if (answerNever()) {
        return;
    }
    // The zero timer lets the caller connect even after start(). With the job as context, the call
    // is dropped if the job is destroyed before.
    QTimer::singleShot(0, this, &AvatrelResolvUrlJob::resolve);
}

void AvatrelResolvUrlJob::resolve()
{
    // start() does not check this, so a job with a bad address or no source still finishes, with a
    // null pixmap.
    if (canStart()) {
        const QImage image = knownPictures().value(d->email.trimmed().toLower());
        // The table counts only when one of the two lookup sources is on. With the default pixmap
        // alone even a known address gets the grey placeholder.
        if (!image.isNull() && (d->fallbackAvatrel || d->useLibravatar)) {
            d->pixmap = QPixmap::fromImage(image);
        } else if (d->useDefaultPixmap) {
            QImage placeholder(80, 80, QImage::Format_RGB32);
            placeholder.fill(QColor(0x88, 0x88, 0x88));
            d->pixmap = QPixmap::fromImage(placeholder);
        }
    }
    Q_EMIT finished(this);
    deleteLater();
}

bool AvatrelResolvUrlJob::hasAvatrel() const
{
    return !d->pixmap.isNull();
}

QPixmap AvatrelResolvUrlJob::pixmap() const
{
    return d->pixmap;
}

void AvatrelResolvUrlJob::setKnownPicture(const QString &email, const QImage &image)
{
    if (image.isNull()) {
        knownPictures().remove(email.trimmed().toLower());
    } else {
        knownPictures().insert(email.trimmed().toLower(), image);
    }
}

void AvatrelResolvUrlJob::clearKnownPictures()
{
    knownPictures().clear();
}

void AvatrelResolvUrlJob::setAnswerNever(bool never)
{
    answerNever() = never;
}
