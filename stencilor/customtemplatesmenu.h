// The reply, reply-to-all and forward menus of the custom templates: one entry per stored template
// of the matching type (universal ones in all three), reporting the chosen template's name.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QObject>

#include <memory>

class QWidget;
class ZuvoActionCollection;
class ZuvoActionMenu;

namespace Stencilor
{
class CustomTemplatesMenuPrivate;

class STENCILOR_EXPORT CustomTemplatesMenu : public QObject
{
    Q_OBJECT
public:
    CustomTemplatesMenu(QWidget *owner, ZuvoActionCollection *ac);
    ~CustomTemplatesMenu() override;

    [[nodiscard]] ZuvoActionMenu *replyActionMenu() const;
    [[nodiscard]] ZuvoActionMenu *replyAllActionMenu() const;
    [[nodiscard]] ZuvoActionMenu *forwardActionMenu() const;

public Q_SLOTS:
    void update();

Q_SIGNALS:
    void replyTemplateSelected(const QString &tmpl);
    void replyAllTemplateSelected(const QString &tmpl);
    void forwardTemplateSelected(const QString &tmpl);

private:
    std::unique_ptr<CustomTemplatesMenuPrivate> const d;
};
}
