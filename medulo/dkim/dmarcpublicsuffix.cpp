#include "dmarcpublicsuffix_p.h"
#include "medulo_dkimchecker_debug.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QUrl>

using namespace Medulo;

namespace
{
struct SuffixRules
{
    QSet<QString> rules;
    QSet<QString> wildcards; // "*.x" kept as "x"
    QSet<QString> exceptions; // "!a.x" kept as "a.x"
};

const SuffixRules &suffixRules()
{
    static const SuffixRules rules = [] {
        SuffixRules result;
        QFile file(QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(MEDULO_DKIMCHECKER_LOG)
                << "Public Suffix List not readable:" << file.fileName() << file.errorString();
            return result;
        }
        while (!file.atEnd()) {
            // A rule is the first word of a line; everything after white space is a comment.
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1String("//"))) {
                continue;
            }
            const QString rule = line.section(QLatin1Char(' '), 0, 0).toLower();
            if (rule.startsWith(QLatin1Char('!'))) {
                result.exceptions.insert(rule.mid(1));
            } else if (rule.startsWith(QLatin1String("*."))) {
                result.wildcards.insert(rule.mid(2));
            } else {
                result.rules.insert(rule);
            }
        }
        return result;
    }();
    return rules;
}

QString unicodeLabel(const QString &label)
{
    if (label.startsWith(QLatin1String("xn--"))) {
        const QString decoded = QUrl::fromAce(label.toLatin1());
        if (!decoded.isEmpty()) {
            return decoded.toLower();
        }
    }
    return label;
}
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
    QStringList unicodeLabels;
    unicodeLabels.reserve(labels.size());
    for (const QString &label : labels) {
        unicodeLabels.append(unicodeLabel(label));
    }
    const SuffixRules &rules = suffixRules();
    const qsizetype count = labels.size();
    // The number of labels of the longest matching rule; "*" (one label) when none matches.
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
        if (n >= 2 && rules.wildcards.contains(unicodeLabels.mid(count - n + 1).join(QLatin1Char('.')))) {
            suffixLabels = n;
            break;
        }
    }
    if (suffixLabels >= count) {
        return labels.join(QLatin1Char('.'));
    }
    return labels.mid(count - suffixLabels - 1).join(QLatin1Char('.'));
}
