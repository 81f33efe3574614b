// The view of a tool plug-in: a widget the window shows beside its main view, with the action
// that toggles it.
#pragma once

#include "commora/commora_export.h"

#include <QWidget>

class QAction;

namespace Commora
{
class COMMORA_EXPORT CustomToolsViewInterface : public QWidget
{
    Q_OBJECT
public:
    explicit CustomToolsViewInterface(QWidget *parent = nullptr);
    ~CustomToolsViewInterface() override;

    // The text the tool is to work on; nothing here.
    virtual void setText(const QString &text);
    // The action that shows the view; none here.
    [[nodiscard]] virtual QAction *action() const;
};
}
