// All remote-content rules in a searchable table, to add, edit and remove. Additions and edits
// decide look-ups at once; Ok keeps the table, Cancel puts the rules back as they were.
#pragma once

#include "vistrel/viewer/remotecontentinfo.h"
#include "vistrel/vistrel_export.h"

#include <QDialog>
#include <QTreeWidgetItem>
#include <QWidget>

class QTreeWidget;

namespace Vistrel
{
class RemoteContentStatusTypeComboBox;

class VISTREL_EXPORT RemoteContentWidgetItem : public QTreeWidgetItem
{
public:
    explicit RemoteContentWidgetItem(QTreeWidget *parent = nullptr);
    ~RemoteContentWidgetItem() override;

    [[nodiscard]] RemoteContentInfo::RemoteContentInfoStatus status() const;
    void setStatus(RemoteContentInfo::RemoteContentInfoStatus status);

private:
    RemoteContentStatusTypeComboBox *mStatusTypeCombobox = nullptr;
};

class VISTREL_EXPORT RemoteContentConfigureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RemoteContentConfigureWidget(QWidget *parent = nullptr);
    ~RemoteContentConfigureWidget() override;

    // Ok: the table becomes the rule list.
    void saveSettings();
    // Cancel: the rule list as it was when the widget was made.
    void discardChanges();

    void addRule(const RemoteContentInfo &info);
    void modifyRule(RemoteContentWidgetItem *item, const RemoteContentInfo &info);
    [[nodiscard]] QTreeWidget *treeWidget() const;

private:
    void slotCustomContextMenuRequested(const QPoint &pos);
    void slotAdd();
    void slotModify(QTreeWidgetItem *item);
    void slotRemove(QTreeWidgetItem *item);
    void insertItem(const RemoteContentInfo &info);
    void readSettings();

    QTreeWidget *mTreeWidget = nullptr;
    QList<RemoteContentInfo> mOriginalRules;
};

class VISTREL_EXPORT RemoteContentConfigureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoteContentConfigureDialog(QWidget *parent = nullptr);
    ~RemoteContentConfigureDialog() override;

private:
    RemoteContentConfigureWidget *mRemoteContentConfigureWidget = nullptr;
};
}
