#include "multiplyinglineeditor.h"
#include "multiplyingline.h"
#include "multiplyinglinefactory.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Vexa;

namespace
{
// Lines shown before the column starts to scroll.
constexpr int visibleLines = 4;
}

class Vexa::MultiplyingLineEditorPrivate
{
public:
    MultiplyingLineEditorPrivate(MultiplyingLineEditor *qq, MultiplyingLineFactory *f)
        : q(qq)
        , factory(f)
    { }

    MultiplyingLine *appendLine();
    void deleteLine(MultiplyingLine *line);
    void returnPressed(MultiplyingLine *line);
    void moveFocus(MultiplyingLine *line, int step);
    bool isFull() const;

    MultiplyingLineEditor *const q;
    QPointer<MultiplyingLineFactory> factory;
    QScrollArea *scrollArea = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *pageLayout = nullptr;
    QList<MultiplyingLine *> lines;
    int columnWidth = 0;
    ZuvoCompletion::CompletionMode completionMode = ZuvoCompletion::CompletionPopup;
};

bool MultiplyingLineEditorPrivate::isFull() const
{
    const int maximum = factory ? factory->maximumRecipients() : -1;
    if (maximum < 0) {
        return false;
    }
    int used = 0;
    for (MultiplyingLine *line : lines) {
        if (!line->isEmpty()) {
            ++used;
        }
    }
    return used >= maximum;
}

MultiplyingLine *MultiplyingLineEditorPrivate::appendLine()
{
    if (!factory) {
        return nullptr;
    }
    MultiplyingLine *line = factory->newLine(page);
    if (!line) {
        return nullptr;
    }
    line->setParent(page);
    pageLayout->insertWidget(lines.size(), line);
    lines.append(line);
    line->setCompletionMode(completionMode);
    const int width = line->setColumnWidth(columnWidth);
    if (width > columnWidth) {
        columnWidth = width;
        for (MultiplyingLine *other : std::as_const(lines)) {
            other->setColumnWidth(columnWidth);
        }
    }
    QObject::connect(
        line, &MultiplyingLine::returnPressed, q, [this](MultiplyingLine *l) { returnPressed(l); });
    QObject::connect(
        line, &MultiplyingLine::deleteLine, q, [this](MultiplyingLine *l) { deleteLine(l); });
    QObject::connect(line, &MultiplyingLine::focusUp, q, [this, line] { moveFocus(line, -1); });
    QObject::connect(line, &MultiplyingLine::focusDown, q, [this, line] { moveFocus(line, 1); });
    QObject::connect(line, &MultiplyingLine::completionModeChanged, q,
        [this](ZuvoCompletion::CompletionMode mode) { q->setCompletionMode(mode); });
    line->show();
    Q_EMIT q->lineAdded(line);
    q->updateGeometry();
    Q_EMIT q->sizeHintChanged();
    return line;
}

void MultiplyingLineEditorPrivate::deleteLine(MultiplyingLine *line)
{
    const int pos = lines.indexOf(line);
    if (pos < 0) {
        return;
    }
    if (!line->isEmpty()) {
        q->mModified = true;
    }
    // The only line, and the empty line at the bottom, stay: they are where the user types next.
    if (lines.size() == 1 || (pos == lines.size() - 1 && line->isEmpty())) {
        line->clear();
        return;
    }
    const bool hadFocus = line->isActive();
    line->aboutToBeDeleted();
    lines.removeAt(pos);
    pageLayout->removeWidget(line);
    line->hide();
    // The line may be inside one of its own signals: it goes once that has returned.
    line->deleteLater();
    Q_EMIT q->lineDeleted(pos);
    if (lines.isEmpty() || !lines.constLast()->isEmpty()) {
        q->addData({}, false);
    }
    if (hadFocus && !lines.isEmpty()) {
        lines.at(qMin(pos, lines.size() - 1))->activate();
    }
    q->updateGeometry();
    Q_EMIT q->sizeHintChanged();
}

void MultiplyingLineEditorPrivate::returnPressed(MultiplyingLine *line)
{
    const int pos = lines.indexOf(line);
    if (pos < 0) {
        return;
    }
    if (pos < lines.size() - 1) {
        lines.at(pos + 1)->activate();
        return;
    }
    if (line->isEmpty()) {
        return;
    }
    if (!q->addData({}, true)) {
        lines.constLast()->activate();
    }
}

void MultiplyingLineEditorPrivate::moveFocus(MultiplyingLine *line, int step)
{
    const int pos = lines.indexOf(line);
    if (pos < 0) {
        return;
    }
    const int next = pos + step;
    if (next < 0) {
        Q_EMIT q->focusUp();
    } else if (next >= lines.size()) {
        Q_EMIT q->focusDown();
    } else {
        MultiplyingLine *target = lines.at(next);
        target->activate();
        scrollArea->ensureWidgetVisible(target, 0, 0);
    }
}

MultiplyingLineEditor::MultiplyingLineEditor(MultiplyingLineFactory *factory, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<MultiplyingLineEditorPrivate>(this, factory))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->scrollArea = new QScrollArea(this);
    d->scrollArea->setFrameStyle(QFrame::NoFrame);
    d->scrollArea->setWidgetResizable(true);
    d->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->page = new QWidget;
    d->pageLayout = new QVBoxLayout(d->page);
    d->pageLayout->setContentsMargins(0, 0, 0, 0);
    d->pageLayout->setSpacing(2);
    d->pageLayout->addStretch(1);
    d->scrollArea->setWidget(d->page);
    layout->addWidget(d->scrollArea, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

MultiplyingLineEditor::~MultiplyingLineEditor()
{
    // QWidget's destructor hides the editor and moves the focus before it deletes the lines; a
    // line that reacts (an emptied line asking to go) must not reach this half-destroyed editor.
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        line->disconnect(this);
    }
}

MultiplyingLineFactory *MultiplyingLineEditor::factory() const
{
    return d->factory;
}

bool MultiplyingLineEditor::addData(const MultiplyingLineData::Ptr &data, bool showDialogBox)
{
    MultiplyingLine *bottom = d->lines.isEmpty() ? nullptr : d->lines.constLast();
    if (bottom && bottom->isEmpty()) {
        if (data) {
            bottom->setData(data);
        }
        return false;
    }
    if (d->isFull()) {
        if (showDialogBox) {
            ZuvoMessageBox::error(this,
                zuvoi18nc("@info",
                    "The maximum number of %1 lines is reached; no further line can be added.",
                    d->factory ? d->factory->maximumRecipients() : 0));
        }
        return true;
    }
    MultiplyingLine *line = d->appendLine();
    if (line && data) {
        line->setData(data);
    }
    return false;
}

void MultiplyingLineEditor::removeData(const MultiplyingLineData::Ptr &data)
{
    if (!data) {
        return;
    }
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        if (line->data() == data) {
            d->deleteLine(line);
            return;
        }
    }
}

QList<MultiplyingLineData::Ptr> MultiplyingLineEditor::allData() const
{
    QList<MultiplyingLineData::Ptr> result;
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        if (!line->isEmpty()) {
            const MultiplyingLineData::Ptr data = line->data();
            if (data) {
                result.append(data);
            }
        }
    }
    return result;
}

MultiplyingLineData::Ptr MultiplyingLineEditor::activeData() const
{
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        if (line->isActive()) {
            return line->data();
        }
    }
    return {};
}

QList<MultiplyingLine *> MultiplyingLineEditor::lines() const
{
    return d->lines;
}

void MultiplyingLineEditor::setFocusBottom()
{
    if (!d->lines.isEmpty()) {
        d->lines.constLast()->activate();
        d->scrollArea->ensureWidgetVisible(d->lines.constLast(), 0, 0);
    }
}

void MultiplyingLineEditor::setFocusTop()
{
    if (!d->lines.isEmpty()) {
        d->lines.constFirst()->activate();
        d->scrollArea->verticalScrollBar()->setValue(0);
    }
}

void MultiplyingLineEditor::clear()
{
    while (d->lines.size() > 1) {
        MultiplyingLine *line = d->lines.takeLast();
        line->aboutToBeDeleted();
        d->pageLayout->removeWidget(line);
        line->hide();
        line->deleteLater();
        Q_EMIT lineDeleted(d->lines.size());
    }
    if (d->lines.isEmpty()) {
        addData({}, false);
    } else {
        d->lines.constFirst()->clear();
    }
    updateGeometry();
    Q_EMIT sizeHintChanged();
}

bool MultiplyingLineEditor::isModified() const
{
    if (mModified) {
        return true;
    }
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        if (line->isModified()) {
            return true;
        }
    }
    return false;
}

void MultiplyingLineEditor::clearModified()
{
    mModified = false;
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        line->clearModified();
    }
}

void MultiplyingLineEditor::setCompletionMode(ZuvoCompletion::CompletionMode mode)
{
    if (mode == d->completionMode) {
        return;
    }
    d->completionMode = mode;
    for (MultiplyingLine *line : std::as_const(d->lines)) {
        const QSignalBlocker blocker(line);
        line->setCompletionMode(mode);
    }
    Q_EMIT completionModeChanged(mode);
}

ZuvoCompletion::CompletionMode MultiplyingLineEditor::completionMode() const
{
    return d->completionMode;
}

QSize MultiplyingLineEditor::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    if (!d->lines.isEmpty()) {
        const int lineHeight = d->lines.constFirst()->sizeHint().height();
        const int shown = qMin<int>(d->lines.size(), visibleLines);
        size.setHeight(shown * lineHeight + (shown - 1) * d->pageLayout->spacing());
    }
    return size;
}

QSize MultiplyingLineEditor::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    if (!d->lines.isEmpty()) {
        size.setHeight(d->lines.constFirst()->sizeHint().height());
    }
    return size;
}
