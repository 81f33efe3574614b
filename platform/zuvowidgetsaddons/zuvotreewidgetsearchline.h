// A search line that hides the rows of a tree widget whose texts do not contain the typed text.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QLineEdit>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class ZuvoTreeWidgetSearchLinePrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoTreeWidgetSearchLine : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuvoTreeWidgetSearchLine(QWidget *parent = nullptr, QTreeWidget *treeWidget = nullptr);
    ~ZuvoTreeWidgetSearchLine() override;

    [[nodiscard]] QTreeWidget *treeWidget() const;
    void setTreeWidget(QTreeWidget *treeWidget);
    [[nodiscard]] Qt::CaseSensitivity caseSensitivity() const;
    void setCaseSensitivity(Qt::CaseSensitivity sensitivity);

public Q_SLOTS:
    void updateSearch(const QString &pattern = {});

Q_SIGNALS:
    void searchUpdated(const QString &searchString);

private:
    bool filterItem(QTreeWidgetItem *item, const QString &pattern);
    std::unique_ptr<ZuvoTreeWidgetSearchLinePrivate> const d;
};
