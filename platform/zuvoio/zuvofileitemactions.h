// The "Open With" entries of a context menu for some files: one entry per application for their
// type and one that asks for another application. For local files the type is detected from the
// data, so a declared type cannot bring a program forward. Triggering an entry starts an
// ApplicationLauncherJob; the entries' data is the ZuvoService::Ptr they start.
#pragma once

#include "zuvoio/zuvofileitem.h"
#include "zuvoio/zuvoio_export.h"
#include "zuvoio/zuvoservice.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QWidget;
class ZuvoFileItemActionsPrivate;

class ZUVOIO_EXPORT ZuvoFileItemActions : public QObject
{
    Q_OBJECT
public:
    explicit ZuvoFileItemActions(QObject *parent = nullptr);
    ~ZuvoFileItemActions() override;

    void setItemListProperties(const ZuvoFileItemListProperties &properties);
    // The window of the launch dialogs and errors.
    void setParentWidget(QWidget *widget);
    // Inserts the entries before `before` (appends when null); returns how many were added.
    int insertOpenWithActionsTo(
        QAction *before, QMenu *menu, const QStringList &excludedDesktopEntryNames);

private:
    std::unique_ptr<ZuvoFileItemActionsPrivate> const d;
};

Q_DECLARE_METATYPE(QSharedPointer<ZuvoService>)
