/*
 * Filters a fixed table of encodings down to those Qt can decode and answers look-ups from the
 * result. The constructor fills two parallel lists, names and groups, which the methods afterwards
 * only read. A name becomes a "group ( name )" text and is found again from it; both directions go
 * through displayName, so the ISO spelling shown to users still matches. Groups are kept
 * untranslated and translated when a description is built.
 */
#include "zuvocharsets.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QStringDecoder>

namespace
{
struct Entry
{
    // Serves both as the key for QStringDecoder and as the spelling handed to callers.
    const char *name;
    const char *group; // translated through the look-up
};

// The encodings offered to users, grouped by script or region. Only those Qt can convert on the
// running system are listed.
const Entry entries[] = {
    { "ISO-8859-6", "Arabic" },
    { "windows-1256", "Arabic" },
    { "ISO-8859-4", "Baltic" },
    { "ISO-8859-13", "Baltic" },
    { "windows-1257", "Baltic" },
    { "ISO-8859-2", "Central European" },
    { "windows-1250", "Central European" },
    { "GB2312", "Chinese Simplified" },
    { "GBK", "Chinese Simplified" },
    { "GB18030", "Chinese Simplified" },
    { "Big5", "Chinese Traditional" },
    { "Big5-HKSCS", "Chinese Traditional" },
    { "ISO-8859-5", "Cyrillic" },
    { "windows-1251", "Cyrillic" },
    { "KOI8-R", "Cyrillic" },
    { "KOI8-U", "Cyrillic" },
    { "IBM866", "Cyrillic" },
    { "ISO-8859-7", "Greek" },
    { "windows-1253", "Greek" },
    { "ISO-8859-8", "Hebrew" },
    { "ISO-8859-8-I", "Hebrew" },
    { "windows-1255", "Hebrew" },
    { "Shift_JIS", "Japanese" },
    { "EUC-JP", "Japanese" },
    { "ISO-2022-JP", "Japanese" },
    { "EUC-KR", "Korean" },
    { "ISO-8859-3", "South European" },
    { "ISO-8859-16", "South-Eastern European" },
    { "TIS-620", "Thai" },
    { "windows-874", "Thai" },
    { "ISO-8859-9", "Turkish" },
    { "windows-1254", "Turkish" },
    { "UTF-8", "Unicode" },
    { "UTF-16", "Unicode" },
    { "UTF-7", "Unicode" },
    { "windows-1258", "Vietnamese" },
    { "US-ASCII", "Western European" },
    { "ISO-8859-1", "Western European" },
    { "ISO-8859-15", "Western European" },
    { "ISO-8859-14", "Western European" },
    { "windows-1252", "Western European" },
};

QString translatedGroup(const char *group)
{
    return zuvoi18ndc("zuvocharsets6", "@item Text character set", group);
}

// "ISO-8859-1" is shown as "ISO 8859-1", as users know it.
QString displayName(const QString &name)
{
    // Just the first dash is replaced: "ISO-2022-JP" becomes "ISO 2022-JP".
    if (name.startsWith(QLatin1String("ISO-"))) {
        return QLatin1String("ISO ") + name.mid(4);
    }
    return name;
}
}

class ZuvoCharsetsPrivate
{
public:
    // Entry i here belongs to entry i of groups, so the two lists must grow together.
    QStringList names;
    QStringList groups;
};

ZuvoCharsets::ZuvoCharsets()
    : d(std::make_unique<ZuvoCharsetsPrivate>())
{
    for (const Entry &e : entries) {
        // A decoder built from a name Qt does not know is invalid. Such an entry is left out of
        // both lists, which keeps their indexes aligned.
        if (QStringDecoder(e.name).isValid()) {
            d->names.append(QString::fromLatin1(e.name));
            d->groups.append(QString::fromLatin1(e.group));
        }
    }
}

ZuvoCharsets::~ZuvoCharsets() = default;

ZuvoCharsets *ZuvoCharsets::charsets()
{
    // Built on the first call, once even when several threads arrive together. The caller gets a
    // borrowed pointer and must not delete it.
    static ZuvoCharsets instance;
    return &instance;
}

QStringList ZuvoCharsets::availableEncodingNames() const
{
    return d->names;
}

QStringList ZuvoCharsets::descriptiveEncodingNames() const
{
    QStringList out;
    out.reserve(d->names.size());
    for (const QString &n : std::as_const(d->names)) {
        out.append(descriptionForEncoding(n));
    }
    return out;
}

QString ZuvoCharsets::descriptionForEncoding(const QString &name) const
{
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return zuvoi18ndc("zuvocharsets6", "@item %1 character set, %2 encoding", "%1 ( %2 )",
                translatedGroup(d->groups.at(i).toLatin1().constData()),
                displayName(d->names.at(i)));
        }
    }
    // An unlisted name is inserted as given, without the ISO respelling; an empty name ends up
    // here too.
    return zuvoi18ndc("zuvocharsets6", "@item %1 character set, %2 encoding", "%1 ( %2 )",
        zuvoi18ndc("zuvocharsets6", "@item Text character set", "Other"), name);
}

QString ZuvoCharsets::encodingForName(const QString &descriptiveName) const
{
    // The last pair of parentheses is taken, so a group text with its own pair does no harm: "A
    // (b) ( UTF-8 )" yields "UTF-8".
    const qsizetype open = descriptiveName.lastIndexOf(QLatin1Char('('));
    const qsizetype close = descriptiveName.lastIndexOf(QLatin1Char(')'));
    // A missing ")" gives -1, which is below any valid open and so is covered by the second test,
    // as is ")(".
    if (open < 0 || close < open) {
        return descriptiveName;
    }
    const QString inner = descriptiveName.mid(open + 1, close - open - 1).trimmed();
    if (inner.isEmpty()) {
        return descriptiveName;
    }
    // Either spelling matches in any case, and the listed one is returned: "( iso 8859-1 )" gives
    // "ISO-8859-1".
    for (const QString &n : std::as_const(d->names)) {
        if (displayName(n).compare(inner, Qt::CaseInsensitive) == 0
            || n.compare(inner, Qt::CaseInsensitive) == 0) {
            return n;
        }
    }
    return inner;
}
