/*
 * Runs a chain of steps that starts with the contact search in the constructor. Its result yields
 * the mail preferences first, then the first photo found among the contacts. A photo held in the
 * contact itself ends the chain, while one given by address is read from disk or downloaded. If
 * that gives no image, or no contact has a photo, searchAvatar() is the last step. A download can
 * end by its result, the timeout or the size limit, and whichever comes first shuts off the other
 * two, so the avatar is asked for at most once. A picture ready to show is announced with update()
 * and read through the getters.
 */
#include "contactdisplaymessagememento.h"

#include "vistrel/support/vistrel_debug.h"

#include "avatrel/avatrelresolvurljob.h"
#include "avatrel/avatrelsettings.h"
#include "olvenda/contactsearchjob.h"
#include "zuvoio/transferjob.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

using namespace Vistrel;

namespace
{
// Function-local static, so one value serves all mementos in the process; the default is 10000 ms,
// that is 10 seconds.
int &transferTimeout()
{
    static int timeout = 10000;
    return timeout;
}

// A photo bigger than this is no photo; it is neither read nor downloaded further.
constexpr qint64 MaximumPhotoSize = 16 * 1024 * 1024;

const QString customApp = QStringLiteral("MARNIO");
const QString preferredFormattingKey = QStringLiteral("MailPreferedFormatting");
const QString remoteContentKey = QStringLiteral("MailAllowToRemoteContent");

// Compares case-sensitively: "TRUE" allows remote content, while "true", "1" or an empty value
// does not.
bool allowsRemoteContent(const ZuvoContacts::Addressee &contact)
{
    return contact.custom(customApp, remoteContentKey) == QLatin1String("TRUE");
}
}

ContactDisplayMessageMemento::ContactDisplayMessageMemento(const QString &emailAddress)
    : mEmail(emailAddress)
{
    qCDebug(VISTREL_VIEWER_FORMAT_LOG)
        << "ContactDisplayMessageMemento::ContactDisplayMessageMemento: " << this;
    // No job is created here, so mSearchJob stays null and the destructor has nothing to kill.
    if (emailAddress.isEmpty()) {
        mFinished = true;
        return;
    }
    mSearchJob = new Olvenda::ContactSearchJob();
    // The query uses the lower-cased address with an exact match; mEmail keeps the spelling it was
    // given, and that is what the avatar job gets later.
    mSearchJob->setQuery(Olvenda::ContactSearchJob::Email, emailAddress.toLower(),
        Olvenda::ContactSearchJob::ExactMatch);
    connect(mSearchJob.data(), &ZuvoJob::result, this,
        &ContactDisplayMessageMemento::onContactSearchResult);
}

ContactDisplayMessageMemento::~ContactDisplayMessageMemento()
{
    qCDebug(VISTREL_VIEWER_FORMAT_LOG)
        << "ContactDisplayMessageMemento::~ContactDisplayMessageMemento: " << this;
    // mSearchJob is a QPointer and reads null once the job object is gone, so a search that has
    // ended and been deleted is not touched. Disconnecting before the kill keeps the job from
    // calling back into an object that is being destroyed.
    if (mSearchJob) {
        disconnect(mSearchJob.data(), &ZuvoJob::result, this,
            &ContactDisplayMessageMemento::onContactSearchResult);
        mSearchJob->kill(ZuvoJob::Quietly);
    }
    if (mPhotoJob) {
        disconnect(mPhotoJob.data(), nullptr, this, nullptr);
        mPhotoJob->kill(ZuvoJob::Quietly);
    }
}

// Cuts off the receivers of both signals but leaves the running jobs connected to this object:
// their results are still stored, and nobody is told.
void ContactDisplayMessageMemento::detach()
{
    disconnect(this, &ContactDisplayMessageMemento::update, nullptr, nullptr);
    disconnect(this, &ContactDisplayMessageMemento::changeDisplayMail, nullptr, nullptr);
}

// Tells that the contact search is over, not that a picture is there: a photo download or an
// avatar look-up may still be running.
bool ContactDisplayMessageMemento::isFinished() const
{
    return mFinished;
}

// Can also hold a picture that is just an address; the loaded image is then in urlImage(), and
// remains null if loading failed.
ZuvoContacts::Picture ContactDisplayMessageMemento::photo() const
{
    return mPhoto;
}

QImage ContactDisplayMessageMemento::urlImage() const
{
    return mUrlImage;
}

QPixmap ContactDisplayMessageMemento::avatarPixmap() const
{
    return mAvatarPixmap;
}

bool ContactDisplayMessageMemento::remoteContentAllowed() const
{
    return mRemoteContentAllowed;
}

// Read when a download starts its timer, so a change does not affect a download already under way.
void ContactDisplayMessageMemento::setPhotoTransferTimeout(int milliseconds)
{
    transferTimeout() = milliseconds;
}

int ContactDisplayMessageMemento::photoTransferTimeout()
{
    return transferTimeout();
}

void ContactDisplayMessageMemento::onContactSearchResult(ZuvoJob *job)
{
    // Set before the error check, so a failed search counts as finished too.
    mFinished = true;
    auto *search = qobject_cast<Olvenda::ContactSearchJob *>(job);
    // A null job passes through qobject_cast as null and ends up here, which is why the log line
    // tests job again before it asks for the error text.
    if (!search || job->error()) {
        qCWarning(VISTREL_VIEWER_FORMAT_LOG)
            << "Unable to fetch contact:" << (job ? job->errorText() : QString());
        Q_EMIT update(Arborel::UpdateMode::Delayed);
        return;
    }
    const ZuvoContacts::Addressee::List contacts = search->contacts();
    if (contacts.isEmpty()) {
        return;
    }
    if (contacts.size() > 1) {
        qCWarning(VISTREL_VIEWER_FORMAT_LOG)
            << " more than 1 contact was found we return first contact";
    }
    // Preferences come from the first contact, the photo from the first contact that has one, and
    // these may differ. With A (no photo, remote content "TRUE") and B (a web photo address, no
    // such entry), the mail follows A, but B's photo is not downloaded.
    applyContactPreferences(contacts.first());

    for (const ZuvoContacts::Addressee &contact : contacts) {
        if (contact.photo().isEmpty()) {
            continue;
        }
        mPhoto = contact.photo();
        if (mPhoto.isIntern()) {
            Q_EMIT update(Arborel::UpdateMode::Delayed);
            return;
        }
        // The photo's own contact decides whether its address may be fetched.
        loadPhotoUrl(mPhoto.url(), allowsRemoteContent(contact));
        return;
    }
    // Reached when none of the contacts has a photo.
    searchAvatar();
}

void ContactDisplayMessageMemento::applyContactPreferences(const ZuvoContacts::Addressee &contact)
{
    qCDebug(VISTREL_VIEWER_FORMAT_LOG) << "addressee: " << contact.emails();
    // The format becomes 1 for "TEXT", 2 for "HTML" and 0 for other values or no entry at all.
    int format = 0; // UseGlobalSetting
    bool remoteContent = false;
    const QStringList customs = contact.customs();
    for (const QString &entry : customs) {
        // The scan over the entries just tests that the key is present; the value itself is read
        // through custom().
        if (entry.contains(preferredFormattingKey)) {
            const QString value = contact.custom(customApp, preferredFormattingKey);
            format = value == QLatin1String("TEXT") ? 1 : value == QLatin1String("HTML") ? 2 : 0;
        } else if (entry.contains(remoteContentKey)) {
            remoteContent = contact.custom(customApp, remoteContentKey) == QLatin1String("TRUE");
        }
    }
    mRemoteContentAllowed = remoteContent;
    qCDebug(VISTREL_VIEWER_FORMAT_LOG)
        << "forceDisplayTo: " << format << " mailAllowToRemoteContent "
        << (remoteContent ? "true" : "false");
    // Emitted for contacts without either entry as well, then with 0 and false, and before the
    // photo is looked at.
    Q_EMIT changeDisplayMail(format, remoteContent);
}

void ContactDisplayMessageMemento::loadPhotoUrl(const QString &urlText, bool remoteAllowed)
{
    // With AssumeLocalFile, text without a scheme becomes a file path and not a web address, so
    // "me.png" is looked for on disk.
    const QUrl url = QUrl::fromUserInput(urlText, QString(), QUrl::AssumeLocalFile);
    if (url.isEmpty()) {
        searchAvatar();
        return;
    }
    // Tested before remoteAllowed, because a file on this machine needs no permission for remote
    // content.
    if (url.isLocalFile()) {
        // Only a plain file of photo size: a device or a fifo would block the page.
        const QFileInfo info(url.toLocalFile());
        QImage image;
        // The limit is inclusive: 16777216 bytes are still read, one more is refused. The image
        // then stays null, just as after a failed decode, and both cases go on to the avatar.
        if (info.isFile() && info.size() <= MaximumPhotoSize) {
            image.load(info.filePath());
        } else {
            qCDebug(VISTREL_VIEWER_FORMAT_LOG)
                << "Contact photo is no readable picture file:" << info.filePath();
        }
        if (!image.isNull()) {
            mUrlImage = image;
            Q_EMIT update(Arborel::UpdateMode::Delayed);
            return;
        }
        searchAvatar();
        return;
    }
    if (!remoteAllowed) {
        qCDebug(VISTREL_VIEWER_FORMAT_LOG)
            << "Contact photo" << url << "not fetched: remote content is not allowed for" << mEmail;
        searchAvatar();
        return;
    }
    // The download runs in the background: the page stays responsive, and the memento may go
    // away meanwhile (its destructor kills the transfer).
    mPhotoData.clear();
    mPhotoJob = ZuvoIO::get(url, ZuvoIO::Reload, ZuvoIO::HideProgressInfo);
    connect(mPhotoJob.data(), &ZuvoIO::TransferJob::data, this,
        [this](ZuvoIO::Job *, const QByteArray &chunk) {
            mPhotoData += chunk;
            // Checked after the chunk is appended, so the buffer can exceed the limit by up to one
            // chunk before the transfer stops.
            if (mPhotoData.size() > MaximumPhotoSize && mPhotoJob) {
                qCDebug(VISTREL_VIEWER_FORMAT_LOG) << "Contact photo too large, transfer stopped";
                // Disconnect first, then kill: no further data and no result may arrive, or
                // onPhotoTransferDone() would ask for the avatar a second time.
                disconnect(mPhotoJob.data(), nullptr, this, nullptr);
                mPhotoJob->kill(ZuvoJob::Quietly);
                mPhotoData.clear();
                // A timer left running would fire later and start another avatar search.
                if (mPhotoTimer) {
                    mPhotoTimer->stop();
                }
                searchAvatar();
            }
        });
    connect(mPhotoJob.data(), &ZuvoJob::result, this,
        &ContactDisplayMessageMemento::onPhotoTransferDone);
    // Created at the first download and owned by this object, so it cannot fire after the memento
    // is gone.
    if (!mPhotoTimer) {
        mPhotoTimer = new QTimer(this);
        mPhotoTimer->setSingleShot(true);
        connect(mPhotoTimer, &QTimer::timeout, this,
            &ContactDisplayMessageMemento::onPhotoTransferTimeout);
    }
    mPhotoTimer->start(transferTimeout());
}

void ContactDisplayMessageMemento::onPhotoTransferDone(ZuvoJob *job)
{
    // The transfer has ended in time or failed; stopping the timer keeps the timeout from acting
    // on it as well.
    if (mPhotoTimer) {
        mPhotoTimer->stop();
    }
    QImage image;
    // On an error the bytes received so far are not decoded. The image stays null, as it does for
    // data that is no picture, and the avatar follows.
    if (!job->error()) {
        image.loadFromData(mPhotoData);
    } else {
        qCDebug(VISTREL_VIEWER_FORMAT_LOG)
            << "Contact photo transfer failed:" << job->errorString();
    }
    mPhotoData.clear();
    if (!image.isNull()) {
        mUrlImage = image;
        Q_EMIT update(Arborel::UpdateMode::Delayed);
        return;
    }
    searchAvatar();
}

void ContactDisplayMessageMemento::onPhotoTransferTimeout()
{
    qCDebug(VISTREL_VIEWER_FORMAT_LOG)
        << "Contact photo transfer timed out after" << transferTimeout() << "ms";
    // The disconnect keeps onPhotoTransferDone() from running for the killed job; the partial data
    // is dropped below.
    if (mPhotoJob) {
        disconnect(mPhotoJob.data(), nullptr, this, nullptr);
        mPhotoJob->kill(ZuvoJob::Quietly);
    }
    mPhotoData.clear();
    searchAvatar();
}

void ContactDisplayMessageMemento::searchAvatar()
{
    Avatrel::AvatrelSettings *settings = Avatrel::AvatrelSettings::self();
    if (!settings->avatrelSupportEnabled()) {
        return;
    }
    // The memento is the parent, so a look-up still running is deleted along with it.
    auto *job = new Avatrel::AvatrelResolvUrlJob(this);
    job->setEmail(mEmail);
    job->setUseDefaultPixmap(settings->useDefaultPixmap());
    job->setFallbackAvatrel(settings->fallbackToAvatrel());
    job->setUseLibravatar(settings->useLibravatar());
    // Asked after the address and the options are set. A job that is not started is deleted here,
    // as otherwise it would stay until the memento goes.
    if (job->canStart()) {
        connect(job, &Avatrel::AvatrelResolvUrlJob::finished, this,
            &ContactDisplayMessageMemento::onAvatarResolved);
        job->start();
    } else {
        job->deleteLater();
    }
}

void ContactDisplayMessageMemento::onAvatarResolved(Avatrel::AvatrelResolvUrlJob *job)
{
    // Without an avatar nothing changes on the page, so no update() is sent.
    if (job && job->hasAvatrel()) {
        mAvatarPixmap = job->pixmap();
        Q_EMIT update(Arborel::UpdateMode::Delayed);
    }
}
