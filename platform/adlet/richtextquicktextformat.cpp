/*
 * Builds one tool button per requested format and moves the frame above the text cursor when the
 * editor's selection changes. setFormatTypes() decides which buttons exist, and updatePosition()
 * keeps the bar hidden while there are none. A click and requestFormat() end in the same signal,
 * whose receiver has to apply the format.
 */
#include "richtextquicktextformat.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

using namespace Adlet;

class Adlet::RichTextQuickTextFormatPrivate
{
public:
    // Turns null when the editor is deleted; updatePosition() checks it.
    QPointer<QTextEdit> editor;
    QHBoxLayout *layout = nullptr;
    RichTextQuickTextFormat::QuickTextFormatTypes types;
    QList<QToolButton *> buttons;
};

namespace
{
QString buttonText(RichTextQuickTextFormat::QuickTextFormatType type)
{
    using T = RichTextQuickTextFormat::QuickTextFormatType;
    switch (type) {
    case T::Bold:
        return zuvoi18nc("@action:button", "Bold");
    case T::Italic:
        return zuvoi18nc("@action:button", "Italic");
    case T::StrikeOut:
        return zuvoi18nc("@action:button", "Strike Out");
    case T::Code:
        return zuvoi18nc("@action:button", "Code");
    case T::BlockQuote:
        return zuvoi18nc("@action:button", "Quote");
    case T::Link:
        return zuvoi18nc("@action:button", "Link");
    case T::Underline:
        return zuvoi18nc("@action:button", "Underline");
    case T::Unknown:
        break;
    }
    return {};
}
}

RichTextQuickTextFormat::RichTextQuickTextFormat(QTextEdit *editor, QWidget *parent)
    : QFrame(parent)
    , d(new RichTextQuickTextFormatPrivate)
{
    d->editor = editor;
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(2, 2, 2, 2);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // An explicitly hidden child stays hidden when its parent is shown.
    hide();
    if (editor) {
        connect(
            editor, &QTextEdit::selectionChanged, this, &RichTextQuickTextFormat::updatePosition);
    }
}

RichTextQuickTextFormat::~RichTextQuickTextFormat() = default;

void RichTextQuickTextFormat::setFormatTypes(QuickTextFormatTypes types)
{
    // Deleting a button also removes it from the layout, so only the list is left to clear.
    qDeleteAll(d->buttons);
    d->buttons.clear();
    d->types = types;
    // Each type is a single bit, so doubling visits 1, 2, 4 and so on up to 64. Bold with Code is
    // 1 + 8 = 9 and makes quickformat_1 and quickformat_8. A type above Underline needs a new
    // bound here.
    for (int bit = 1; bit <= int(QuickTextFormatType::Underline); bit <<= 1) {
        const auto type = QuickTextFormatType(bit);
        if (!types.testFlag(type)) {
            continue;
        }
        auto *button = new QToolButton(this);
        button->setText(buttonText(type));
        button->setObjectName(QStringLiteral("quickformat_%1").arg(bit));
        button->setProperty("formatType", bit);
        // A click must not take the focus from the editor whose selection is to be formatted.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this,
            [this, type] { Q_EMIT quickTextFormatRequested(type); });
        d->layout->addWidget(button);
        d->buttons.append(button);
    }
    adjustSize();
}

RichTextQuickTextFormat::QuickTextFormatTypes RichTextQuickTextFormat::formatTypes() const
{
    return d->types;
}

void RichTextQuickTextFormat::requestFormat(QuickTextFormatType type)
{
    if (d->types.testFlag(type)) {
        Q_EMIT quickTextFormatRequested(type);
    }
}

void RichTextQuickTextFormat::updatePosition()
{
    // selectionChanged also comes when a selection is cleared, so this branch is what takes the
    // bar away.
    if (!d->editor || !isEnabled() || d->buttons.isEmpty()
        || !d->editor->textCursor().hasSelection()) {
        hide();
        return;
    }
    const QRect cursorRect = d->editor->cursorRect();
    // cursorRect() is in viewport coordinates, while move() takes the parent's. mapTo() requires
    // the parent widget to be an ancestor of the editor's viewport.
    QPoint pos = d->editor->viewport()->mapTo(parentWidget() ? parentWidget() : d->editor.data(),
        QPoint(cursorRect.left(), cursorRect.top() - height()));
    // With the cursor at 10 and a bar 30 high, y would be -20 and the bar cut off; it is held at
    // 0.
    pos.setY(qMax(0, pos.y()));
    move(pos);
    show();
    // Siblings created later would otherwise be drawn over the bar.
    raise();
}
