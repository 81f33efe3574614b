/*
 * Feeds a case-insensitive completer from a short in-memory history. The owner adds entries
 * through addCompletionItem(); mItems is the master copy, and each change must be passed on to the
 * model to show up in completions.
 */
#include "lineeditwithcompleterng.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QCompleter>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringListModel>

namespace
{
constexpr int maxCompletionItems = 20;
}

class LineEditWithCompleterNgPrivate
{
public:
    QStringListModel *mModel = nullptr;
    QStringList mItems;
};

namespace Commora
{
LineEditWithCompleterNg::LineEditWithCompleterNg(QWidget *parent)
    : QLineEdit(parent)
    , d(std::make_unique<LineEditWithCompleterNgPrivate>())
{
    d->mModel = new QStringListModel(this);
    auto completer = new QCompleter(d->mModel, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer);
    setClearButtonEnabled(true);
}

LineEditWithCompleterNg::~LineEditWithCompleterNg() = default;

void LineEditWithCompleterNg::addCompletionItem(const QString &str)
{
    if (str.trimmed().isEmpty()) {
        return;
    }
    // Removing before prepending moves a repeated entry to the front. The comparison is exact, so
    // "Ann" and "ann" both stay.
    d->mItems.removeAll(str);
    d->mItems.prepend(str);
    // Drops the oldest: a new entry on top of 20 makes 21, and the last one goes.
    while (d->mItems.size() > maxCompletionItems) {
        d->mItems.removeLast();
    }
    d->mModel->setStringList(d->mItems);
}

QStringList LineEditWithCompleterNg::completionItems() const
{
    return d->mItems;
}

void LineEditWithCompleterNg::slotClearHistory()
{
    d->mItems.clear();
    d->mModel->setStringList({});
}

void LineEditWithCompleterNg::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addSeparator();
    QAction *clear = menu->addAction(
        QIcon::fromTheme(QStringLiteral("edit-clear-history")), zuvoi18n("Clear History"));
    clear->setEnabled(!d->mItems.isEmpty());
    connect(clear, &QAction::triggered, this, &LineEditWithCompleterNg::slotClearHistory);
    menu->exec(event->globalPos());
    // The caller owns the standard context menu, so it is deleted after exec() returns.
    delete menu;
}
}
