#include "stencilorutil.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QRegularExpression>

using namespace Stencilor;

namespace
{
// A text without any address (a display name as the name commands pass it) is all name.
void splitAddress(const QString &address, QString &mail, QString &name)
{
    ZuvoEmailAddress::extractEmailAddressAndName(address, mail, name);
    if (mail.isEmpty() && name.isEmpty() && !address.contains(QLatin1Char('@'))) {
        name = address;
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"'))
            && name.endsWith(QLatin1Char('"'))) {
            name = name.mid(1, name.size() - 2);
        }
    }
}
}

void Util::deleteTemplate(const QString &id)
{
    ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(
        QStringLiteral("templatesconfigurationrc"), ZuvoConfig::NoGlobals);
    const QString group = QStringLiteral("Templates #%1").arg(id);
    if (config->hasGroup(group)) {
        config->deleteGroup(group);
        config->sync();
    }
}

QStringList Util::commandKeywords()
{
    return {
        QStringLiteral("%QUOTE"),
        QStringLiteral("%FORCEDPLAIN"),
        QStringLiteral("%FORCEDHTML"),
        QStringLiteral("%QHEADERS"),
        QStringLiteral("%HEADERS"),
        QStringLiteral("%TEXT"),
        QStringLiteral("%OTEXTSIZE"),
        QStringLiteral("%OTEXT"),
        QStringLiteral("%OADDRESSEESADDR"),
        QStringLiteral("%CCADDR"),
        QStringLiteral("%CCNAME"),
        QStringLiteral("%CCFNAME"),
        QStringLiteral("%CCLNAME"),
        QStringLiteral("%TOADDR"),
        QStringLiteral("%TONAME"),
        QStringLiteral("%TOFNAME"),
        QStringLiteral("%TOLNAME"),
        QStringLiteral("%TOLIST"),
        QStringLiteral("%FROMADDR"),
        QStringLiteral("%FROMNAME"),
        QStringLiteral("%FROMFNAME"),
        QStringLiteral("%FROMLNAME"),
        QStringLiteral("%FULLSUBJECT"),
        QStringLiteral("%MSGID"),
        QStringLiteral("%HEADER\\( "),
        QStringLiteral("%OCCADDR"),
        QStringLiteral("%OCCNAME"),
        QStringLiteral("%OCCFNAME"),
        QStringLiteral("%OCCLNAME"),
        QStringLiteral("%OTOADDR"),
        QStringLiteral("%OTONAME"),
        QStringLiteral("%OTOFNAME"),
        QStringLiteral("%OTOLNAME"),
        QStringLiteral("%OTOLIST"),
        QStringLiteral("%OTO"),
        QStringLiteral("%OFROMADDR"),
        QStringLiteral("%OFROMNAME"),
        QStringLiteral("%OFROMFNAME"),
        QStringLiteral("%OFROMLNAME"),
        QStringLiteral("%OFULLSUBJECT"),
        QStringLiteral("%OFULLSUBJ"),
        QStringLiteral("%OMSGID"),
        QStringLiteral("%DATEEN"),
        QStringLiteral("%DATESHORT"),
        QStringLiteral("%DATE"),
        QStringLiteral("%DOW"),
        QStringLiteral("%TIMELONGEN"),
        QStringLiteral("%TIMELONG"),
        QStringLiteral("%TIME"),
        QStringLiteral("%ODATEEN"),
        QStringLiteral("%ODATESHORT"),
        QStringLiteral("%ODATE"),
        QStringLiteral("%ODOW"),
        QStringLiteral("%OTIMELONGEN"),
        QStringLiteral("%OTIMELONG"),
        QStringLiteral("%OTIME"),
        QStringLiteral("%BLANK"),
        QStringLiteral("%NOP"),
        QStringLiteral("%CLEAR"),
        QStringLiteral("%DEBUGOFF"),
        QStringLiteral("%DEBUG"),
        QStringLiteral("%CURSOR"),
        QStringLiteral("%SIGNATURE"),
    };
}

QStringList Util::commandKeywordsWithArguments()
{
    return {
        QStringLiteral("%REM=\"\"%-"),
        QStringLiteral("%INSERT=\"\""),
        QStringLiteral("%SYSTEM=\"\""),
        QStringLiteral("%QUOTEPIPE=\"\""),
        QStringLiteral("%MSGPIPE=\"\""),
        QStringLiteral("%BODYPIPE=\"\""),
        QStringLiteral("%CLEARPIPE=\"\""),
        QStringLiteral("%TEXTPIPE=\"\""),
        QStringLiteral("%OHEADER=\"\""),
        QStringLiteral("%HEADER=\"\""),
        QStringLiteral("%DICTIONARYLANGUAGE=\"\""),
        QStringLiteral("%LANGUAGE=\"\""),
    };
}

QString Util::getFirstNameFromEmail(const QString &address)
{
    QString mail;
    QString name;
    splitAddress(address, mail, name);
    if (!name.isEmpty()) {
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            return name.mid(comma + 1).trimmed();
        }
        qsizetype end = 0;
        while (end < name.size() && !name.at(end).isSpace()) {
            ++end;
        }
        return name.left(end);
    }
    if (!mail.isEmpty()) {
        const qsizetype at = mail.indexOf(QLatin1Char('@'));
        return at < 0 ? mail : mail.left(at);
    }
    return {};
}

QString Util::getLastNameFromEmail(const QString &address)
{
    QString mail;
    QString name;
    splitAddress(address, mail, name);
    if (name.isEmpty()) {
        return {};
    }
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        return name.left(comma).trimmed();
    }
    qsizetype start = name.size();
    while (start > 0 && !name.at(start - 1).isSpace()) {
        --start;
    }
    return name.mid(start);
}

QString Util::removeLeadingBlankLines(const QString &text)
{
    static const QRegularExpression nonSpace(QStringLiteral("\\S"));
    const qsizetype first = text.indexOf(nonSpace);
    const qsizetype lineFeed = text.lastIndexOf(QLatin1Char('\n'), first < 0 ? -1 : first);
    if (lineFeed > 0) {
        return text.mid(lineFeed);
    }
    return text;
}
