// The off-screen page in which the template job reads an original's HTML: no scripts, no
// plug-ins, no images, no file access, and a profile of its own that lets no request leave it.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QWebEnginePage>

namespace Stencilor
{
class STENCILOR_EXPORT TemplateWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit TemplateWebEnginePage(QObject *parent = nullptr);
    ~TemplateWebEnginePage() override;

protected:
    // Only the document the page is given is loaded: a refresh or link of the mail would replace
    // it by a blocked load, and the original's text would be lost.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
}
