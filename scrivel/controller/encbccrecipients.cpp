#include "encbccrecipients_p.h"

#include "scrivel/assembly/util.h"
#include "zuvoemailaddress/zuvoemailaddress.h"

using namespace Scrivel;

QString EncBccRecipients::encode(const QStringList &recipients)
{
    return recipients.join(QStringLiteral(", "));
}

QStringList EncBccRecipients::decode(const QString &value)
{
    QStringList result;
    const QStringList entries = ZuvoEmailAddress::splitAddressList(value);
    for (const QString &entry : entries) {
        const QString text = entry.trimmed();
        if (!text.contains(u'<') && text.count(u'@') > 1) {
            // Old form: empty pieces are kept, as they always were.
            result += Util::cleanEmailList(text.split(u'%'));
        } else if (!text.isEmpty()) {
            result.append(ZuvoEmailAddress::extractEmailAddress(text));
        }
    }
    return result;
}
