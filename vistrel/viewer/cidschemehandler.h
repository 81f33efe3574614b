// Answers the "cid:" requests that were not redirected to an embedded part: not found.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QWebEngineUrlSchemeHandler>

namespace Vistrel
{
class VISTREL_EXPORT CidSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit CidSchemeHandler(QObject *parent = nullptr);
    ~CidSchemeHandler() override;

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
}
