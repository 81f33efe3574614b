/*
 * Looks up a source text through one replaceable translator and puts arguments into the result. A
 * plural look-up first chooses its singular or plural text and then takes the same route as a
 * plain one. Substitution and markup rendering are separate steps: substitution comes first, with
 * its arguments already escaped, because the renderer treats every tag it knows as markup,
 * wherever it came from. The translator is the only state that calls can change for one another.
 */
#include "zuvoi18n.h"

#include <QRegularExpression>

namespace
{
// Built on first use, so a look-up made while other static objects are still being initialised
// finds a valid, empty function.
ZuvoI18n::Translator &translator()
{
    static ZuvoI18n::Translator t;
    return t;
}
}

QString ZuvoI18n::substitute(const QString &text, const QStringList &args)
{
    // Without arguments no marker is replaced, and most texts have no marker at all: the text is
    // the result as it is.
    if (!text.isEmpty() && (args.isEmpty() || !text.contains(QLatin1Char('%')))) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 16 * args.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // "100%" and "%0" are no markers and are copied as they stand.
        if (c == QLatin1Char('%') && i + 1 < n && text.at(i + 1).isDigit()
            && text.at(i + 1) != QLatin1Char('0')) {
            int number = text.at(i + 1).digitValue();
            qsizetype end = i + 2;
            // At most two digits belong to a marker. With two arguments "%10" reads as 10 and
            // stays in the text; it does not become the first argument followed by a 0.
            if (end < n && text.at(end).isDigit()) {
                number = number * 10 + text.at(end).digitValue();
                ++end;
            }
            if (number <= args.size()) {
                out += args.at(number - 1);
                // Stops on the last digit of the marker, since the loop's ++i steps past it.
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString ZuvoI18n::renderMarkup(const QString &text)
{
    struct Rule
    {
        QRegularExpression re;
        QString replacement;
    };
    // The lazy (.*?) ends at the nearest closing tag, so two file names in one text are quoted
    // separately.
    static const QList<Rule> rules = {
        { QRegularExpression(QStringLiteral("<filename>(.*?)</filename>"),
              QRegularExpression::DotMatchesEverythingOption),
            QStringLiteral("\u2018\\1\u2019") },
        { QRegularExpression(QStringLiteral("<resource>(.*?)</resource>"),
              QRegularExpression::DotMatchesEverythingOption),
            QStringLiteral("\u201C\\1\u201D") },
        { QRegularExpression(QStringLiteral("<command>(.*?)</command>"),
              QRegularExpression::DotMatchesEverythingOption),
            QStringLiteral("<tt>\\1</tt>") },
        { QRegularExpression(QStringLiteral("<placeholder>(.*?)</placeholder>"),
              QRegularExpression::DotMatchesEverythingOption),
            QStringLiteral("&lt;\\1&gt;") },
        { QRegularExpression(QStringLiteral("<nl\\s*/>")), QStringLiteral("<br/>") },
        { QRegularExpression(QStringLiteral("<para>")), QStringLiteral("<p>") },
        { QRegularExpression(QStringLiteral("</para>")), QStringLiteral("</p>") },
    };
    QString out = text;
    for (const Rule &rule : rules) {
        out.replace(rule.re, rule.replacement);
    }
    return out;
}

void ZuvoI18n::setTranslator(Translator t)
{
    translator() = std::move(t);
}

QString ZuvoI18n::translate(const char *domain, const char *context, const char *text)
{
    if (!text) {
        return {};
    }
    // An empty function tests false, so installing one brings the source text back.
    if (translator()) {
        return translator()(domain, context, text);
    }
    return QString::fromUtf8(text);
}

QString ZuvoI18n::translatePlural(
    const char *domain, const char *context, const char *singular, const char *plural, qint64 n)
{
    // English has one form for exactly one and another for every other count, zero included.
    return translate(domain, context, n == 1 || !plural ? singular : plural);
}
