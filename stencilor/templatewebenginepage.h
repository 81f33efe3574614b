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
};
}
