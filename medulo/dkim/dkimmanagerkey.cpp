/*
 * Stores DKIM public keys by selector and domain, in memory and in numbered groups of the settings
 * file. Lookups use the in-memory list, which is loaded once on construction. Adding a key
 * rewrites the file at once, while a new last-used date only starts a timer, so that many checks
 * in a row share one write. Saves that are still waiting are carried out when the application
 * quits.
 */
#include "dkimmanagerkey.h"
#include "dkimutil.h"
#include "medulo_dkimchecker_debug.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvocoreaddons/zuvotesthooks.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

using namespace Medulo;

namespace
{
// Must keep matching the names saveKeys() writes, such as "DKIM Key Record #0", since both loading
// and the removal of old groups depend on it.
const QRegularExpression &keyGroupPattern()
{
    static const QRegularExpression pattern(QStringLiteral("DKIM Key Record #\\d+"));
    return pattern;
}

ZuvoSharedConfig::Ptr openSettings()
{
    return ZuvoSharedConfig::openConfig(DKIMUtil::defaultConfigFileName(), ZuvoConfig::NoGlobals);
}
}

// The dates take no part, and case counts here, unlike in isKeyFor().
bool KeyInfo::operator==(const KeyInfo &other) const
{
    return keyValue == other.keyValue && selector == other.selector && domain == other.domain;
}

bool KeyInfo::operator!=(const KeyInfo &other) const
{
    return !(*this == other);
}

QDebug Medulo::operator<<(QDebug d, const KeyInfo &t)
{
    d << " keyvalue " << t.keyValue;
    d << " selector " << t.selector;
    d << " domain " << t.domain;
    d << " storedAtDateTime " << t.storedAtDateTime;
    d << " lastUsedDateTime " << t.lastUsedDateTime;
    return d;
}

namespace
{
// Domain names compare without case (RFC 6376 section 3.5): a signer may write d=EXAMPLE.ORG for
// the key stored for example.org. The selector is a DNS label of the key's name as well, and
// s=SEL finds the key stored for "sel" as DNS does.
bool isKeyFor(const KeyInfo &info, const QString &selector, const QString &domain)
{
    return info.selector.compare(selector, Qt::CaseInsensitive) == 0
        && info.domain.compare(domain, Qt::CaseInsensitive) == 0;
}
}

class Medulo::DKIMManagerKeyPrivate
{
public:
    // addKey() and updateLastUsed() both put their entry at the end, so the entries touched last
    // stand last.
    QList<KeyInfo> keys;
    QTimer *pendingSave = nullptr;

    // The local time, read again once a second: each reading looks up the time zone, which costs
    // more than a check with a stored key, and the file keeps whole seconds.
    QDateTime currentDateTime()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // With a reading at 5000 ms, a call at 5999 gets the cached time and one at 6000 reads
        // again. The middle test covers a clock set back: the difference would be negative and the
        // old time would stay until the clock caught up.
        if (!lastLocalTime.isValid() || now < lastReading || now - lastReading >= 1000) {
            lastLocalTime = QDateTime::currentDateTime();
            lastReading = now;
        }
        return lastLocalTime;
    }
    QDateTime lastLocalTime;
    qint64 lastReading = 0;
};

DKIMManagerKey::DKIMManagerKey(QObject *parent)
    : QObject(parent)
    , d(new DKIMManagerKeyPrivate)
{
    d->pendingSave = new QTimer(this);
    d->pendingSave->setSingleShot(true);
    // Zero means the save runs when control returns to the event loop, so all the updates made
    // before that end in one write.
    d->pendingSave->setInterval(0);
    connect(d->pendingSave, &QTimer::timeout, this, qOverload<>(&DKIMManagerKey::saveKeys));
    // There may be no application object yet; then just the timer does the deferred saving.
    if (auto app = QCoreApplication::instance()) {
        // A last-used date still waiting for the event loop is not lost when the program quits.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (d->pendingSave->isActive()) {
                saveKeys();
            }
        });
    }
    loadKeys();
}

DKIMManagerKey::~DKIMManagerKey() = default;

DKIMManagerKey *DKIMManagerKey::self()
{
    static std::unique_ptr<DKIMManagerKey> instance;
    if (!instance) {
        instance.reset(new DKIMManagerKey);
        static bool registered = false;
        if (!registered) {
            registered = true;
            ZuvoTestHooks::registerReset([] {
                // The timer is destroyed with its manager, so a waiting save has to run before the
                // instance is dropped.
                if (instance && instance->d->pendingSave->isActive()) {
                    instance->saveKeys();
                }
                instance.reset();
            });
        }
    }
    return instance.get();
}

void DKIMManagerKey::loadKeys()
{
    const ZuvoSharedConfig::Ptr config = openSettings();
    const QStringList groups = config->groupList().filter(keyGroupPattern());
    d->keys.clear();
    for (const QString &groupName : groups) {
        const ZuvoConfigGroup group = config->group(groupName);
        KeyInfo info;
        info.selector = group.readEntry(QStringLiteral("Selector"), QString());
        info.domain = group.readEntry(QStringLiteral("Domain"), QString());
        info.keyValue = group.readEntry(QStringLiteral("Key"), QString());
        info.storedAtDateTime = QDateTime::fromString(
            group.readEntry(QStringLiteral("StoredAt"), QString()), Qt::ISODate);
        info.lastUsedDateTime = QDateTime::fromString(
            group.readEntry(QStringLiteral("LastUsed"), QString()), Qt::ISODate);
        // An entry without a readable last-used date counts as last used when it was stored.
        if (!info.lastUsedDateTime.isValid()) {
            info.lastUsedDateTime = info.storedAtDateTime;
        }
        d->keys.append(info);
    }
}

void DKIMManagerKey::saveKeys(const QList<KeyInfo> &lst)
{
    // An equal list costs no file access.
    if (lst == d->keys) {
        return;
    }
    d->keys = lst;
    saveKeys();
}

void DKIMManagerKey::saveKeys()
{
    // The full list is written below, including any dates the timer was waiting to save, so a
    // second write would be redundant.
    d->pendingSave->stop();
    const ZuvoSharedConfig::Ptr config = openSettings();
    const QStringList groups = config->groupList().filter(keyGroupPattern());
    // Old groups go first because the list may have shrunk: with five groups on file and three
    // keys left, #3 and #4 would otherwise remain and be loaded again.
    for (const QString &group : groups) {
        config->deleteGroup(group);
    }
    for (qsizetype i = 0, total = d->keys.count(); i < total; ++i) {
        const KeyInfo &info = d->keys.at(i);
        // The number is just the position in the list and changes when entries move, so it cannot
        // serve as a lasting name for a key.
        ZuvoConfigGroup group = config->group(QStringLiteral("DKIM Key Record #%1").arg(i));
        group.writeEntry(QStringLiteral("Selector"), info.selector, ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("Domain"), info.domain, ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("Key"), info.keyValue, ZuvoConfig::Persistent);
        // The format must match the one loadKeys() parses. An invalid date is written as an empty
        // text and reads back as invalid.
        group.writeEntry(QStringLiteral("StoredAt"), info.storedAtDateTime.toString(Qt::ISODate),
            ZuvoConfig::Persistent);
        group.writeEntry(QStringLiteral("LastUsed"), info.lastUsedDateTime.toString(Qt::ISODate),
            ZuvoConfig::Persistent);
    }
    if (!config->sync()) {
        qCWarning(MEDULO_DKIMCHECKER_LOG) << "Impossible to write the stored DKIM keys";
    }
}

void DKIMManagerKey::addKey(const KeyInfo &key)
{
    // Removing every match before appending leaves one entry for this selector and domain, so a
    // new key value replaces the old one.
    d->keys.removeIf(
        [&key](const KeyInfo &info) { return isKeyFor(info, key.selector, key.domain); });
    d->keys.append(key);
    saveKeys();
}

void DKIMManagerKey::updateLastUsed(const QString &selector, const QString &domain)
{
    for (qsizetype i = 0, total = d->keys.count(); i < total; ++i) {
        if (isKeyFor(d->keys.at(i), selector, domain)) {
            // The entry is taken out, dated and appended, and the loop ends there; going on would
            // meet it again at the end. A pair that is not stored changes nothing and starts no
            // save.
            KeyInfo info = d->keys.takeAt(i);
            info.lastUsedDateTime = d->currentDateTime();
            d->keys.append(info);
            d->pendingSave->start();
            return;
        }
    }
}

QList<KeyInfo> DKIMManagerKey::keys() const
{
    return d->keys;
}

// Returns the first match, or an empty string when no key is stored for the pair. The last-used
// date is not touched; that is left to updateLastUsed().
QString DKIMManagerKey::keyValue(const QString &selector, const QString &domain)
{
    for (const KeyInfo &info : std::as_const(d->keys)) {
        if (isKeyFor(info, selector, domain)) {
            return info.keyValue;
        }
    }
    return {};
}
