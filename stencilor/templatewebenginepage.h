// The off-screen page in which the template job reads an original's HTML: no scripts, no
// plug-ins, no images, no file access, and a profile of its own that lets no request leave it.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QWebEnginePage>

#include <memory>

class QTemporaryDir;

namespace Stencilor
{
class STENCILOR_EXPORT TemplateWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit TemplateWebEnginePage(QObject *parent = nullptr);
    ~TemplateWebEnginePage() override;

    enum Rendering
    {
        // Laid out, for reading the text as the engine renders it.
        Rendered,
        // Never laid out (the root is not displayed), for reading the markup only.
        MarkupOnly,
    };
    // Loads the document with its style sheets off (its style elements and attributes stay in
    // it, unapplied): a sender's styles cannot make the page too slow to read. A document past
    // the size the engine takes in place is read from a file in a directory of this page's own.
    void loadDocument(const QString &html, Rendering rendering = Rendered);

protected:
    // Only the document the page is given is loaded: a refresh or link of the mail would replace
    // it by a blocked load, and the original's text would be lost.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    void removeDocumentFile();

    std::unique_ptr<QTemporaryDir> mDocumentDir;
};
}
