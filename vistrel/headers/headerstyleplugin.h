// The base of header-style plug-ins: the style and strategy the viewer writes headers with, the
// plug-in's entry in the viewer's "Headers" menu, hints for the attachment list in the header,
// and extra CSS for the page's screen, print and common sections.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QActionGroup;
class QWidget;
class ZuvoActionCollection;
class ZuvoActionMenu;

namespace Vistrel
{
class HeaderStrategy;
class HeaderStyle;
class HeaderStyleInterface;
class HeaderStylePluginPrivate;

class VISTREL_EXPORT HeaderStylePlugin : public QObject
{
    Q_OBJECT
public:
    explicit HeaderStylePlugin(QObject *parent = nullptr);
    ~HeaderStylePlugin() override;

    // Owned by the plug-in and kept for its lifetime. The defaults give nothing, for plug-ins
    // that only add style sheet text.
    virtual HeaderStyle *headerStyle() const;
    virtual HeaderStrategy *headerStrategy() const;
    // The plug-in's entry in one viewer's menu; parent is the menu manager.
    virtual HeaderStyleInterface *createView(ZuvoActionMenu *menu, QActionGroup *actionGroup,
        ZuvoActionCollection *actionCollection, QObject *parent = nullptr);
    // The style's identifier: the key of the menu and the value stored in the settings.
    virtual QString name() const;
    // False: the top-level attachment entries get no padding and margin.
    virtual bool hasMargin() const;
    // The CSS float value of each attachment entry.
    virtual QString alignment() const;
    // -1 shows attachment names whole; otherwise the width in pixels they are elided to.
    virtual int elidedTextSize() const;
    // Put in front of a non-empty attachment list.
    virtual QString attachmentHtml() const;
    virtual bool hasConfigureDialog() const;
    virtual void showConfigureDialog(QWidget *parent = nullptr);

    // Each takes the header font declarations of its section; empty means nothing extra (for the
    // common section the page then uses its default header table rule).
    virtual QString extraScreenCss(const QString &headerFont) const;
    virtual QString extraPrintCss(const QString &headerFont) const;
    virtual QString extraCommonCss(const QString &headerFont) const;

    void setIsEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

private:
    std::unique_ptr<HeaderStylePluginPrivate> const d;
};
}
