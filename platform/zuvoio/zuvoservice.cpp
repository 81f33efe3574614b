/*
 * Reads one desktop entry into a value object, or makes a service from a bare command. The path
 * constructor loads the file at once: load gathers the keys of the main group, keeping the best
 * translation of each, then unescapes them into the fields and decides validity. The getters only
 * return what was stored, so an existing object does not notice a changed file. A file that cannot
 * be read is reported solely through isValid.
 */
#include "zuvoservice.h"

#include "zuvoio/zuvoapplicationtrader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

class ZuvoServicePrivate
{
public:
    void load(const QString &path);

    QString entryPath;
    QString storageId;
    QString name;
    QString genericName;
    QString icon;
    QString exec;
    QString tryExec;
    QStringList mimeTypes;
    bool terminal = false;
    bool noDisplay = false;
    bool valid = false;
};

namespace
{
// The escapes every desktop entry string value may use.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        // Both characters are consumed together, so two backslashes followed by "s" give one
        // backslash and an "s", not a space.
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        default:
            // Kept for the Exec parser, whose quoting has escapes of its own.
            out.append(c);
            out.append(n);
            break;
        }
    }
    return out;
}

// Splits at ";", with a backslash before it making it a literal semicolon. Blank items are dropped
// and the last one needs no ";": "a/b; ;c/d" gives "a/b" and "c/d".
QStringList splitList(const QString &value)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(';')) {
            current.append(QLatin1Char(';'));
            ++i;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) {
                // Trimming comes before unescaping, so a space written as an escape at the edge of
                // an item survives.
                items.append(unescapeValue(current.trimmed()));
            }
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.trimmed().isEmpty()) {
        items.append(unescapeValue(current.trimmed()));
    }
    return items;
}

// The comparison is exact: "True" or "yes" count as false.
bool isTrue(const QString &value)
{
    return value == QLatin1String("true") || value == QLatin1String("1");
}
}

void ZuvoServicePrivate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The fields keep their defaults, so the service stays invalid.
        return;
    }
    // Localised keys: the best of "Key[ll_CC]", "Key[ll]" and "Key" wins.
    const QString locale = QLocale().name();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    QHash<QString, QString> values;
    QHash<QString, int> rank;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those of desktop actions, have Name and Exec keys of their own
            // that must not replace the main ones.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            continue;
        }
        QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Rank 1 is the plain key, 2 a match of the language, 3 of the full locale. Under "de_AT",
        // "Name[de]" beats "Name" whichever comes first in the file, and "Name[fr]" is skipped.
        int r = 1;
        const qsizetype bracket = key.indexOf(QLatin1Char('['));
        if (bracket > 0 && key.endsWith(QLatin1Char(']'))) {
            // For "Name[de]" the bracket is at 4 and the size is 8, so 2 characters from position
            // 5 are taken: "de".
            const QString keyLocale = key.mid(bracket + 1, key.size() - bracket - 2);
            key = key.left(bracket);
            if (keyLocale == locale) {
                r = 3;
            } else if (keyLocale == language) {
                r = 2;
            } else {
                continue;
            }
        }
        // A key not seen yet has rank 0 and is taken at any rank. Between lines of equal rank the
        // later one wins.
        if (rank.value(key) <= r) {
            rank.insert(key, r);
            values.insert(key, value);
        }
    }
    name = unescapeValue(values.value(QStringLiteral("Name")));
    genericName = unescapeValue(values.value(QStringLiteral("GenericName")));
    icon = unescapeValue(values.value(QStringLiteral("Icon")));
    exec = unescapeValue(values.value(QStringLiteral("Exec")));
    tryExec = unescapeValue(values.value(QStringLiteral("TryExec")));
    // Passed on raw, because splitList must see the escaped semicolons before anything is
    // unescaped.
    mimeTypes = splitList(values.value(QStringLiteral("MimeType")));
    terminal = isTrue(values.value(QStringLiteral("Terminal")));
    noDisplay = isTrue(values.value(QStringLiteral("NoDisplay")));
    // Hidden makes the entry invalid, as if it were deleted; NoDisplay leaves it valid and is for
    // callers to honour.
    valid = values.value(QStringLiteral("Type")) == QLatin1String("Application") && !exec.isEmpty()
        && !isTrue(values.value(QStringLiteral("Hidden")));
}

ZuvoService::ZuvoService(const QString &entryPath, const QString &storageId)
    : d(std::make_unique<ZuvoServicePrivate>())
{
    d->entryPath = entryPath;
    // The file name equals the catalogue's ID only for an entry directly in an applications
    // folder: "foo/bar.desktop" gives "bar.desktop" here but "foo-bar.desktop" there.
    d->storageId = storageId.isEmpty() ? QFileInfo(entryPath).fileName() : storageId;
    d->load(entryPath);
}

// Reads no file. Entry path and storage ID stay empty, so services made this way cannot be told
// apart by their ID. A blank command makes the service invalid.
ZuvoService::ZuvoService(const QString &name, const QString &exec, const QString &icon)
    : d(std::make_unique<ZuvoServicePrivate>())
{
    d->name = name;
    d->exec = exec;
    d->icon = icon;
    d->valid = !exec.trimmed().isEmpty();
}

// Copies the private data into a new object, so the two services are independent afterwards.
ZuvoService::ZuvoService(const ZuvoService &other)
    : d(std::make_unique<ZuvoServicePrivate>(*other.d))
{ }

// Overwrites the contents and keeps the private object itself; self-assignment changes nothing.
ZuvoService &ZuvoService::operator=(const ZuvoService &other)
{
    *d = *other.d;
    return *this;
}

ZuvoService::~ZuvoService() = default;

bool ZuvoService::isValid() const
{
    return d->valid;
}

QString ZuvoService::name() const
{
    return d->name;
}

QString ZuvoService::genericName() const
{
    return d->genericName;
}

QString ZuvoService::icon() const
{
    return d->icon;
}

QString ZuvoService::exec() const
{
    return d->exec;
}

QString ZuvoService::tryExec() const
{
    return d->tryExec;
}

QString ZuvoService::entryPath() const
{
    return d->entryPath;
}

QString ZuvoService::storageId() const
{
    return d->storageId;
}

QString ZuvoService::desktopEntryName() const
{
    QString id = d->storageId;
    if (id.endsWith(QLatin1String(".desktop"))) {
        // 8 is the length of ".desktop": "foo-bar.desktop" becomes "foo-bar".
        id.chop(8);
    }
    return id;
}

QStringList ZuvoService::mimeTypes() const
{
    return d->mimeTypes;
}

bool ZuvoService::terminal() const
{
    return d->terminal;
}

bool ZuvoService::noDisplay() const
{
    return d->noDisplay;
}

// Compares the listed names only, ignoring case. Aliases and parent types do not match here,
// unlike in ZuvoApplicationTrader::queryByMimeType.
bool ZuvoService::hasMimeType(const QString &mimeType) const
{
    return d->mimeTypes.contains(mimeType, Qt::CaseInsensitive);
}

// Each call reads the application folders again and returns a new object, so keep the result
// rather than asking repeatedly.
ZuvoService::Ptr ZuvoService::serviceByStorageId(const QString &storageId)
{
    return ZuvoApplicationTrader::serviceByStorageId(storageId);
}
