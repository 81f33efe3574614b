// Translation of the texts of the i18n tags.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QString>
#include <QStringList>

namespace ZuvoTextTemplate
{
// The arguments arrive ready for the page (escaped where needed); implementations substitute
// them for %1…%n in one pass. For plural forms the count fills %1 and the arguments %2 onwards.
class ZUVOTEXTTEMPLATE_EXPORT AbstractLocalizer
{
public:
    virtual ~AbstractLocalizer();

    virtual QString localizeString(
        const QString &string, const QStringList &arguments = {}) const = 0;
    virtual QString localizeContextString(
        const QString &string, const QString &context, const QStringList &arguments = {}) const = 0;
    virtual QString localizePluralString(const QString &singular, const QString &plural,
        qint64 count, const QStringList &arguments = {}) const = 0;
    virtual QString localizePluralContextString(const QString &singular, const QString &plural,
        const QString &context, qint64 count, const QStringList &arguments = {}) const = 0;
};
}
