/*
 * Filters a tree each time the line's text changes, walking all rows depth first and hiding those
 * that neither match in a column nor have a visible child. The tree is held by a QPointer, so once
 * it is deleted a search only emits searchUpdated.
 */
#include "zuvotreewidgetsearchline.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QPointer>
#include <QTreeWidget>

class ZuvoTreeWidgetSearchLinePrivate
{
public:
    QPointer<QTreeWidget> mTree;
    Qt::CaseSensitivity mCase = Qt::CaseInsensitive;
};

ZuvoTreeWidgetSearchLine::ZuvoTreeWidgetSearchLine(QWidget *parent, QTreeWidget *treeWidget)
    : QLineEdit(parent)
    , d(std::make_unique<ZuvoTreeWidgetSearchLinePrivate>())
{
    setPlaceholderText(zuvoi18nc("@info:placeholder", "Search..."));
    setClearButtonEnabled(true);
    connect(
        this, &QLineEdit::textChanged, this, [this](const QString &text) { updateSearch(text); });
    setTreeWidget(treeWidget);
}

ZuvoTreeWidgetSearchLine::~ZuvoTreeWidgetSearchLine() = default;

QTreeWidget *ZuvoTreeWidgetSearchLine::treeWidget() const
{
    return d->mTree;
}

void ZuvoTreeWidgetSearchLine::setTreeWidget(QTreeWidget *treeWidget)
{
    d->mTree = treeWidget;
    setEnabled(treeWidget != nullptr);
}

Qt::CaseSensitivity ZuvoTreeWidgetSearchLine::caseSensitivity() const
{
    return d->mCase;
}

void ZuvoTreeWidgetSearchLine::setCaseSensitivity(Qt::CaseSensitivity sensitivity)
{
    // Does not filter again; the new setting counts from the next updateSearch().
    d->mCase = sensitivity;
}

void ZuvoTreeWidgetSearchLine::updateSearch(const QString &pattern)
{
    // A null pattern, the default argument, stands for the current text; an empty but non-null one
    // is used as it is and shows every row.
    const QString search = pattern.isNull() ? text() : pattern;
    if (d->mTree) {
        for (int i = 0; i < d->mTree->topLevelItemCount(); ++i) {
            filterItem(d->mTree->topLevelItem(i), search);
        }
    }
    Q_EMIT searchUpdated(search);
}

// A row stays visible when it or one of its children matches, so matches keep their context.
bool ZuvoTreeWidgetSearchLine::filterItem(QTreeWidgetItem *item, const QString &pattern)
{
    bool childVisible = false;
    for (int i = 0; i < item->childCount(); ++i) {
        // The recursive call stands first, because the short circuit would otherwise skip the
        // children after the first visible one and leave their hidden state stale.
        childVisible = filterItem(item->child(i), pattern) || childVisible;
    }
    // An empty pattern matches at once, so no column is read.
    bool match = pattern.isEmpty();
    for (int c = 0; !match && c < item->columnCount(); ++c) {
        match = item->text(c).contains(pattern, d->mCase);
    }
    const bool visible = match || childVisible;
    item->setHidden(!visible);
    return visible;
}
