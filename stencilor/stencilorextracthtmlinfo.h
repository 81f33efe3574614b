// Reads an original message's rendered plain text and its body and head elements in two
// off-screen pages, one after the other, and reports once through finished(); then it deletes
// itself.
#pragma once

#include "stencilor/stencilor_export.h"
#include "stencilor/stencilorextracthtmlinforesult.h"

#include <QObject>

namespace Stencilor
{
class TemplateExtractTextFromMail;
class TemplateExtractHtmlElementFromMail;

class STENCILOR_EXPORT StencilorExtractHtmlInfo : public QObject
{
    Q_OBJECT
public:
    explicit StencilorExtractHtmlInfo(QObject *parent = nullptr);
    ~StencilorExtractHtmlInfo() override;

    void setHtmlForExtractingPlainText(const QString &html);
    void setHtmlForExtractingElements(const QString &html);
    void setTemplate(const QString &templateText);

    // Emits finished() exactly once: inside start() when both inputs are empty, else later. A
    // page that does not load marks the result loadFailed.
    void start();

Q_SIGNALS:
    void finished(const StencilorExtractHtmlInfoResult &result);

private:
    void plainTextExtracted(bool success);
    void elementsExtracted(bool success);

    StencilorExtractHtmlInfoResult mResult;
    QString mHtmlForExtractingPlainText;
    QString mHtmlForExtractingElements;
    QString mTemplateText;
    TemplateExtractTextFromMail *mTemplateWebEngineViewExtractPlainText = nullptr;
    TemplateExtractHtmlElementFromMail *mTemplateWebEngineViewExtractHtmlElement = nullptr;
};
}
