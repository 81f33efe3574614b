// What a check-before-deleting plug-in gives the host: the question to ask before messages are
// deleted, and its actions.
#pragma once

#include "vistrel/support/vistrelcheckbeforedeletingparameters.h"
#include "vistrel/vistrel_export.h"

#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QWidget;
class ZuvoActionCollection;

namespace Vistrel
{
class VistrelCheckBeforeDeletingInterfacePrivate;

class VISTREL_EXPORT VistrelCheckBeforeDeletingInterface : public QObject
{
    Q_OBJECT
public:
    explicit VistrelCheckBeforeDeletingInterface(QObject *parent = nullptr);
    ~VistrelCheckBeforeDeletingInterface() override;

    // True when the deletion described by the parameters may go ahead.
    [[nodiscard]] virtual bool exec(const VistrelCheckBeforeDeletingParameters &params) = 0;
    [[nodiscard]] virtual QList<QAction *> actions() const;
    virtual void createActions(ZuvoActionCollection *ac);

    void setParentWidget(QWidget *parent);
    [[nodiscard]] QWidget *parentWidget() const;
    void setParameters(const VistrelCheckBeforeDeletingParameters &params);
    [[nodiscard]] VistrelCheckBeforeDeletingParameters parameters() const;

public Q_SLOTS:
    virtual void reloadConfig();

Q_SIGNALS:
    void configure(QWidget *parent);

private:
    std::unique_ptr<VistrelCheckBeforeDeletingInterfacePrivate> const d;
};
}
