// The base of header style plug-ins. What the viewer page's style sheet takes from the active
// one: extra CSS for the screen, print and common sections.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QString>

namespace Vistrel
{
class VISTREL_EXPORT HeaderStylePlugin : public QObject
{
    Q_OBJECT
public:
    explicit HeaderStylePlugin(QObject *parent = nullptr);
    ~HeaderStylePlugin() override;

    // Each takes the header font declarations of its section; empty means nothing extra (for the
    // common section the page then uses its default header table rule).
    virtual QString extraScreenCss(const QString &headerFont) const;
    virtual QString extraPrintCss(const QString &headerFont) const;
    virtual QString extraCommonCss(const QString &headerFont) const;
};
}
