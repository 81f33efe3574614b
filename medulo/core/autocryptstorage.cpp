#include "autocryptstorage.h"

#include "medulo/core/autocryptrecipient_p.h"
#include "medulo/core/medulo_debug.h"

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Medulo;

class Medulo::AutocryptStoragePrivate
{
public:
    AutocryptStoragePrivate()
        : basePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/autocrypt"))
    { }

    // Percent-encoding leaves only letters, digits and "-._~", so no address can leave the
    // store directory or name a hidden path below it.
    static QString fileName(const QByteArray &addr)
    {
        return QString::fromLatin1(addr.toPercentEncoding()) + QStringLiteral(".json");
    }

    QString filePath(const QByteArray &addr) const
    {
        return basePath + QLatin1Char('/') + fileName(addr);
    }

    bool hasFile(const QByteArray &addr) const
    {
        const QFileInfo info(filePath(addr));
        return info.exists() && info.isFile();
    }

    QHash<QByteArray, AutocryptRecipient::Ptr> recipients;
    const QString basePath;
};

AutocryptStorage::AutocryptStorage()
    : d(new AutocryptStoragePrivate)
{ }

AutocryptStorage::~AutocryptStorage() = default;

AutocryptStorage::Ptr AutocryptStorage::self()
{
    static Ptr instance;
    if (!instance) {
        instance.reset(new AutocryptStorage);
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] { instance.reset(); });
        }
    }
    return instance;
}

AutocryptRecipient::Ptr AutocryptStorage::getRecipient(const QByteArray &addr)
{
    const auto it = d->recipients.constFind(addr);
    if (it != d->recipients.constEnd()) {
        return it.value();
    }
    // Nothing is remembered for an unknown address, so a file another process writes later is
    // still found.
    if (!d->hasFile(addr)) {
        return {};
    }
    QFile file(d->filePath(addr));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const auto recipient = AutocryptRecipient::Ptr::create();
    recipient->fromJson(file.readAll());
    d->recipients.insert(addr, recipient);
    return recipient;
}

AutocryptRecipient::Ptr AutocryptStorage::addRecipient(const QByteArray &addr)
{
    if (const auto recipient = getRecipient(addr)) {
        return recipient;
    }
    const auto recipient = AutocryptRecipient::Ptr::create();
    recipient->d->addr = addr;
    d->recipients.insert(addr, recipient);
    return recipient;
}

void AutocryptStorage::deleteRecipient(const QByteArray &addr)
{
    QFile::remove(d->filePath(addr));
    d->recipients.remove(addr);
}

bool AutocryptStorage::save()
{
    QDir dir(d->basePath);
    if (!dir.exists()) {
        const QFileInfo info(d->basePath);
        QDir parent = info.dir();
        if (!parent.exists()) {
            qCWarning(MEDULO_AUTOCRYPT_LOG).noquote()
                << info.absoluteFilePath() << "does not exist. Cancel saving Autocrypt storage.";
            return false;
        }
        if (!parent.mkdir(info.fileName())) {
            qCWarning(MEDULO_AUTOCRYPT_LOG).noquote()
                << "Cancel saving Autocrypt storage, because failed to create"
                << info.absoluteFilePath();
            return false;
        }
    }

    bool allWritten = true;
    for (auto it = d->recipients.cbegin(); it != d->recipients.cend(); ++it) {
        const AutocryptRecipient::Ptr &recipient = it.value();
        if (!recipient->hasChanged() && d->hasFile(it.key())) {
            continue;
        }
        // The new content goes to a file of its own and is renamed over the old one, so a
        // failed write never costs the peer's last good file.
        const QString path = d->filePath(it.key());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qCWarning(MEDULO_AUTOCRYPT_LOG).noquote()
                << "Cannot write Autocrypt peer file" << path << ":" << file.errorString();
            allWritten = false;
            continue;
        }
        const QByteArray json = recipient->toJson(QJsonDocument::Compact);
        // Flushed here because commit() does not see a failed flush of its own: a full disk would
        // otherwise rename a truncated file over the good one.
        if (file.write(json) != json.size() || !file.flush() || !file.commit()) {
            qCWarning(MEDULO_AUTOCRYPT_LOG).noquote()
                << "Cannot write Autocrypt peer file" << path << ":" << file.errorString();
            file.cancelWriting();
            allWritten = false;
            continue;
        }
        recipient->setChangedFlag(false);
    }
    return allWritten;
}
