// The localizer that translates through the platform's translation look-ups.
#pragma once

#include "zuvotexttemplate/abstractlocalizer.h"
#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QByteArray>

#include <memory>

namespace ZuvoTextTemplate
{
class QtLocalizerPrivate;

// Looks texts up in the translation domain set by the application (for example "libvistrel6").
class ZUVOTEXTTEMPLATE_EXPORT QtLocalizer : public AbstractLocalizer
{
public:
    QtLocalizer();
    ~QtLocalizer() override;

    void setApplicationDomain(const QByteArray &domain);
    QByteArray applicationDomain() const;

    QString localizeString(const QString &string, const QStringList &arguments = {}) const override;
    QString localizeContextString(const QString &string, const QString &context,
        const QStringList &arguments = {}) const override;
    QString localizePluralString(const QString &singular, const QString &plural, qint64 count,
        const QStringList &arguments = {}) const override;
    QString localizePluralContextString(const QString &singular, const QString &plural,
        const QString &context, qint64 count, const QStringList &arguments = {}) const override;

private:
    Q_DISABLE_COPY(QtLocalizer)
    std::unique_ptr<QtLocalizerPrivate> const d;
};
}
