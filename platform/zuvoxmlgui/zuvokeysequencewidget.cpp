/*
 * Shows a shortcut editor with a clear button and looks for actions that already use the entered
 * sequence. Finished edits, the clear button and outside callers all go through setKeySequence,
 * which brings mSequence and the edit field in line and emits the change once. Conflicts are
 * searched only when asked for: the caller sets the collections, calls conflictingActions and may
 * then call applyStealShortcut.
 */
#include "zuvokeysequencewidget.h"

#include "zuvoactioncollection.h"

#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QPointer>
#include <QToolButton>

class ZuvoKeySequenceWidgetPrivate
{
public:
    QKeySequenceEdit *mEdit = nullptr;
    // Guarded, because a collection may be deleted while the widget still lists it.
    QList<QPointer<ZuvoActionCollection>> mCollections;
    QKeySequence mSequence;
};

ZuvoKeySequenceWidget::ZuvoKeySequenceWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ZuvoKeySequenceWidgetPrivate>())
{
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    d->mEdit = new QKeySequenceEdit(this);
    layout->addWidget(d->mEdit);
    auto clear = new QToolButton(this);
    clear->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    layout->addWidget(clear);
    connect(clear, &QToolButton::clicked, this, &ZuvoKeySequenceWidget::clearKeySequence);
    connect(d->mEdit, &QKeySequenceEdit::editingFinished, this,
        [this]() { setKeySequence(d->mEdit->keySequence()); });
}

ZuvoKeySequenceWidget::~ZuvoKeySequenceWidget() = default;

QKeySequence ZuvoKeySequenceWidget::keySequence() const
{
    return d->mSequence;
}

void ZuvoKeySequenceWidget::setCheckActionCollections(
    const QList<ZuvoActionCollection *> &collections)
{
    d->mCollections.clear();
    for (ZuvoActionCollection *c : collections) {
        d->mCollections.append(c);
    }
}

QList<QAction *> ZuvoKeySequenceWidget::conflictingActions() const
{
    QList<QAction *> result;
    if (d->mSequence.isEmpty()) {
        return result;
    }
    for (const QPointer<ZuvoActionCollection> &c : std::as_const(d->mCollections)) {
        if (!c) {
            continue;
        }
        const QList<QAction *> actions = c->actions();
        for (QAction *a : actions) {
            // Only an equal sequence counts: Ctrl+K does not clash with the two-step Ctrl+K,
            // Ctrl+S. An action in two collections is listed once.
            if (a->shortcuts().contains(d->mSequence) && !result.contains(a)) {
                result.append(a);
            }
        }
    }
    return result;
}

void ZuvoKeySequenceWidget::applyStealShortcut()
{
    const QList<QAction *> conflicts = conflictingActions();
    for (QAction *a : conflicts) {
        QList<QKeySequence> shortcuts = a->shortcuts();
        // Other shortcuts stay: an action with Ctrl+C and Ctrl+Insert that loses Ctrl+C keeps
        // Ctrl+Insert. Its stored defaults are not touched.
        shortcuts.removeAll(d->mSequence);
        a->setShortcuts(shortcuts);
    }
}

void ZuvoKeySequenceWidget::setKeySequence(const QKeySequence &seq, Validation validation)
{
    Q_UNUSED(validation)
    if (seq == d->mSequence) {
        return;
    }
    // Stored before the signal, so a slot that calls keySequence() reads the new value.
    d->mSequence = seq;
    if (d->mEdit->keySequence() != seq) {
        d->mEdit->setKeySequence(seq);
    }
    Q_EMIT keySequenceChanged(seq);
}

void ZuvoKeySequenceWidget::clearKeySequence()
{
    setKeySequence(QKeySequence());
}
