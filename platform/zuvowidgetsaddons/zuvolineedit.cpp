/*
 * Adds a pop-up list of completions to QLineEdit; the caller supplies the items, no matching
 * happens here. setCompletedItems() stores them and, unless the mode is CompletionNone, fills the
 * box and decides whether it shows. Activating a row copies its text into the edit and hides the
 * box.
 */
#include "zuvolineedit.h"

#include <QListWidget>

class ZuvoLineEditPrivate
{
public:
    ZuvoCompletion::CompletionMode mMode = ZuvoCompletion::CompletionPopup;
    QListWidget *mBox = nullptr;
    QStringList mItems;
};

ZuvoLineEdit::ZuvoLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , d(std::make_unique<ZuvoLineEditPrivate>())
{ }

ZuvoLineEdit::~ZuvoLineEdit() = default;

ZuvoCompletion::CompletionMode ZuvoLineEdit::completionMode() const
{
    return d->mMode;
}

void ZuvoLineEdit::setCompletionMode(ZuvoCompletion::CompletionMode mode)
{
    if (mode == d->mMode) {
        return;
    }
    d->mMode = mode;
    if (mode == ZuvoCompletion::CompletionNone && d->mBox) {
        d->mBox->hide();
    }
    Q_EMIT completionModeChanged(mode);
}

QListWidget *ZuvoLineEdit::completionBox(bool create)
{
    if (!d->mBox && create) {
        d->mBox = new QListWidget(this);
        // The ToolTip flag makes the box a window of its own despite its parent, so it is placed
        // in global coordinates.
        d->mBox->setWindowFlags(Qt::ToolTip);
        d->mBox->hide();
        connect(d->mBox, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
            setText(item->text());
            d->mBox->hide();
            Q_EMIT completionBoxActivated(item->text());
        });
    }
    return d->mBox;
}

void ZuvoLineEdit::setCompletedItems(const QStringList &items, bool autoSuggest)
{
    d->mItems = items;
    if (d->mMode == ZuvoCompletion::CompletionNone) {
        return;
    }
    QListWidget *box = completionBox(true);
    box->clear();
    box->addItems(items);
    // Without autoSuggest or focus, a filled box stays as it was, shown or hidden.
    if (autoSuggest && !items.isEmpty() && hasFocus()) {
        box->move(mapToGlobal(QPoint(0, height())));
        box->show();
    } else if (items.isEmpty()) {
        box->hide();
    }
}

QStringList ZuvoLineEdit::completionItems() const
{
    return d->mItems;
}
