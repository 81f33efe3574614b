// Loads HTML into an off-screen page and reads back the inner HTML of its body and head elements.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QObject>
#include <QVariant>

namespace Stencilor
{
class TemplateWebEnginePage;

class STENCILOR_EXPORT TemplateExtractHtmlElementFromMail : public QObject
{
    Q_OBJECT
public:
    explicit TemplateExtractHtmlElementFromMail(QObject *parent = nullptr);
    ~TemplateExtractHtmlElementFromMail() override;

    void setHtmlContent(const QString &html);
    [[nodiscard]] QString bodyElement() const;
    [[nodiscard]] QString headerElement() const;
    [[nodiscard]] QString htmlContent() const;
    void clear();

Q_SIGNALS:
    void loadContentDone(bool success);

private:
    void pageLoaded(bool ok);
    void scriptResult(const QVariant &result);

    QString mBodyElement;
    QString mHeaderElement;
    QString mHtmlContent;
    TemplateWebEnginePage *const mPage;
    bool mLoadReported = false;
};
}
