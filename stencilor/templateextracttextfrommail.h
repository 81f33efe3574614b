// Loads HTML into an off-screen page and reads back the plain text the engine renders from it.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QObject>

namespace Stencilor
{
class TemplateWebEnginePage;

class STENCILOR_EXPORT TemplateExtractTextFromMail : public QObject
{
    Q_OBJECT
public:
    explicit TemplateExtractTextFromMail(QObject *parent = nullptr);
    ~TemplateExtractTextFromMail() override;

    void setHtml(const QString &html);
    [[nodiscard]] QString plainText() const;

Q_SIGNALS:
    void loadContentDone(bool success);

private:
    void pageLoaded(bool ok);
    void setPlainText(const QString &plainText);

    QString mExtractedPlainText;
    TemplateWebEnginePage *const mPage;
    bool mLoadReported = false;
};
}
