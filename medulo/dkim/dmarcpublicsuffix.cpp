/*
 * Reduces a domain name to its public suffix plus one label by matching its trailing labels
 * against rules parsed from the Public Suffix List. The rules are read on the first look-up and
 * kept in a function-local static, which naming another file empties. While no rules are loaded,
 * look-ups go to DKIMUtil::emailSubDomain instead.
 */
#include "dkimutil.h"
#include "dmarcpublicsuffix_p.h"
#include "medulo_dkimchecker_debug.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <optional>

using namespace Medulo;

namespace
{
struct SuffixRules
{
    bool loaded = false;
    QSet<QString> rules;
    QSet<QString> wildcards; // "*.x" kept as "x"
    QSet<QString> exceptions; // "!a.x" kept as "a.x"
};

QString &configuredFileName()
{
    static QString name;
    return name;
}

std::optional<SuffixRules> &cachedRules()
{
    static std::optional<SuffixRules> rules;
    return rules;
}

QString installedFileName()
{
    // locate() returns an empty string when no data directory has the file; the fixed path then
    // gives loadRules() a name to try and to show in its warning.
    const QString found = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("publicsuffix/public_suffix_list.dat"));
    return found.isEmpty() ? QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat")
                           : found;
}

SuffixRules loadRules(const QString &fileName)
{
    SuffixRules result;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Public Suffix List not readable, organisational domains are guessed:"
            << file.fileName() << file.errorString();
        return result;
    }
    while (!file.atEnd()) {
        // A rule is the first word of a line; everything after white space is a comment.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//"))) {
            continue;
        }
        qsizetype end = 0;
        while (end < line.size() && !line.at(end).isSpace()) {
            ++end;
        }
        const QString rule = line.left(end).toLower();
        if (rule.startsWith(QLatin1Char('!'))) {
            result.exceptions.insert(rule.mid(1));
        } else if (rule.startsWith(QLatin1String("*."))) {
            result.wildcards.insert(rule.mid(2));
        } else {
            result.rules.insert(rule);
        }
    }
    // An empty or unreadable list would make every name its own organisational domain.
    result.loaded = !result.rules.isEmpty();
    // Only plain rules count: a file with nothing but wildcards or exceptions is treated as not
    // loaded too.
    if (!result.loaded) {
        qCWarning(MEDULO_DKIMCHECKER_LOG)
            << "Public Suffix List holds no rules, organisational domains are guessed:" << fileName;
    }
    return result;
}

const SuffixRules &suffixRules()
{
    // A failed load is cached as well, with loaded false, so neither the read nor its warning is
    // repeated until setListFileName() resets the optional. That reset also ends the life of the
    // returned reference.
    std::optional<SuffixRules> &rules = cachedRules();
    if (!rules) {
        rules = loadRules(DMARCPublicSuffix::listFileName());
    }
    return *rules;
}

// The list writes internationalised names in Unicode.
QString unicodeLabel(const QString &label)
{
    // Expects a lower-cased label, as the prefix test is case-sensitive. A label that cannot be
    // decoded stays in its ASCII form.
    if (label.startsWith(QLatin1String("xn--"))) {
        const QString decoded = QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist);
        if (!decoded.isEmpty()) {
            return decoded.toLower();
        }
    }
    return label;
}
}

void DMARCPublicSuffix::setListFileName(const QString &fileName)
{
    configuredFileName() = fileName;
    cachedRules().reset();
}

QString DMARCPublicSuffix::listFileName()
{
    return configuredFileName().isEmpty() ? installedFileName() : configuredFileName();
}

QString DMARCPublicSuffix::organizationalDomain(const QString &domain)
{
    QString name = domain.trimmed().toLower();
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    const QStringList labels = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.isEmpty()) {
        return name;
    }
    const SuffixRules &rules = suffixRules();
    if (!rules.loaded) {
        return DKIMUtil::emailSubDomain(labels.join(QLatin1Char('.')));
    }
    QStringList unicodeLabels;
    unicodeLabels.reserve(labels.size());
    for (const QString &label : labels) {
        unicodeLabels.append(unicodeLabel(label));
    }
    const qsizetype count = labels.size();
    // The number of labels of the prevailing rule: an exception, else the longest matching rule,
    // else "*" (one label).
    qsizetype suffixLabels = 1;
    for (qsizetype n = count; n >= 1; --n) {
        const QString candidate = unicodeLabels.mid(count - n).join(QLatin1Char('.'));
        if (rules.exceptions.contains(candidate)) {
            // An exception is a registrable name: its public suffix lacks its first label.
            suffixLabels = n - 1;
            break;
        }
        if (rules.rules.contains(candidate)) {
            suffixLabels = n;
            break;
        }
        // Wildcards are stored without "*.", so the candidate's first label is dropped before
        // comparing; a single label has none to spare.
        if (n >= 2
            && rules.wildcards.contains(unicodeLabels.mid(count - n + 1).join(QLatin1Char('.')))) {
            suffixLabels = n;
            break;
        }
    }
    if (suffixLabels >= count) {
        return labels.join(QLatin1Char('.'));
    }
    // Cut from the labels as given, so an "xn--" name comes back in ASCII form. With the rule
    // "co.uk", "a.b.co.uk" has four labels, two of them suffix, and mid(1) leaves "b.co.uk".
    return labels.mid(count - suffixLabels - 1).join(QLatin1Char('.'));
}
