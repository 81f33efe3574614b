// Saves and restores the selection, current item, expanded branches and scroll position of an
// item view in a configuration group. Items are named by strings that a subclass makes from
// model indexes and back, so the state survives restarts and models that fill later.
//
// Restoring is asynchronous: what the model cannot show yet is kept and applied as rows arrive.
// The object deletes itself once everything is applied, when the model goes away, or when rows
// have not appeared for a minute; create it with new and do not keep the pointer.
#pragma once

#include "zuvoconfig/zuvoconfig_export.h"

#include <QModelIndex>
#include <QObject>
#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class ZuvoConfigGroup;
class ZuvoConfigViewStateSaverPrivate;

class ZUVOCONFIG_EXPORT ZuvoConfigViewStateSaver : public QObject
{
    Q_OBJECT
public:
    explicit ZuvoConfigViewStateSaver(QObject *parent = nullptr);
    ~ZuvoConfigViewStateSaver() override;

    // The view also gives the selection model, unless one is set on its own.
    void setView(QAbstractItemView *view);
    QAbstractItemView *view() const;
    void setSelectionModel(QItemSelectionModel *selectionModel);
    QItemSelectionModel *selectionModel() const;

    // Keys: "Selection", "Expansion", "CurrentIndex", "ScrollState".
    void saveState(ZuvoConfigGroup &configGroup);
    // Applies the keys the group holds; requests made before (restoreSelection() and friends)
    // stay in force for keys the group lacks.
    void restoreState(const ZuvoConfigGroup &configGroup);

    void restoreSelection(const QStringList &indexStrings);
    void restoreCurrentItem(const QString &indexString);
    void restoreExpanded(const QStringList &indexStrings);
    void restoreScrollState(int verticalScroll, int horizontalScroll);

protected:
    virtual QModelIndex indexFromConfigString(
        const QAbstractItemModel *model, const QString &key) const = 0;
    virtual QString indexToConfigString(const QModelIndex &index) const = 0;

private:
    friend class ZuvoConfigViewStateSaverPrivate;
    std::unique_ptr<ZuvoConfigViewStateSaverPrivate> const d;
};
