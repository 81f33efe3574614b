/*
 * Offers list entries that match the word before the cursor and puts the chosen one in its place.
 * completeText works out the prefix, filters the completer with it and shows or hides the popup.
 * When an entry is activated, the connected lambda swaps the typed prefix for it.
 */
#include "texteditorcompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

using namespace Plumeq;

class Plumeq::TextEditorCompleterPrivate
{
public:
    QString prefixBeforeCursor() const
    {
        QTextCursor cursor = editor->textCursor();
        const QString line = cursor.block().text().left(cursor.positionInBlock());
        int start = line.size();
        // Walks back to the nearest excluded character. With excludes " ." and "foo.bar ba" before
        // the cursor, start goes from 10 to 8 and the prefix is "ba". With no excludes it is the
        // whole line up to the cursor.
        while (start > 0 && !excludes.contains(line.at(start - 1))) {
            --start;
        }
        return line.mid(start);
    }

    QPlainTextEdit *editor = nullptr;
    QCompleter *completer = nullptr;
    QString excludes;
};

TextEditorCompleter::TextEditorCompleter(QPlainTextEdit *editor, QObject *parent)
    : QObject(parent)
    , d(new TextEditorCompleterPrivate)
{
    d->editor = editor;
    d->completer = new QCompleter(this);
    d->completer->setModel(new QStringListModel(d->completer));
    d->completer->setWidget(editor);
    d->completer->setCompletionMode(QCompleter::PopupCompletion);
    d->completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(d->completer, qOverload<const QString &>(&QCompleter::activated), this,
        [this](const QString &completion) {
            QTextCursor cursor = d->editor->textCursor();
            const int prefixLength = d->completer->completionPrefix().size();
            // Selects the typed prefix so that the insertion replaces it: "ba" completed to "Bar"
            // gives "Bar", not "baBar". This relies on the prefix still standing directly before
            // the cursor.
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, prefixLength);
            cursor.insertText(completion);
            d->editor->setTextCursor(cursor);
        });
}

TextEditorCompleter::~TextEditorCompleter() = default;

void TextEditorCompleter::setCompleterStringList(const QStringList &list)
{
    // The cast holds only while the completer keeps the string list model set in the constructor.
    static_cast<QStringListModel *>(d->completer->model())->setStringList(list);
}

void TextEditorCompleter::setExcludeOfCharacters(const QString &excludes)
{
    d->excludes = excludes;
}

QCompleter *TextEditorCompleter::completer() const
{
    return d->completer;
}

QString TextEditorCompleter::completionPrefix() const
{
    return d->completer->completionPrefix();
}

void TextEditorCompleter::completeText()
{
    const QString prefix = d->prefixBeforeCursor();
    // An empty prefix would match the whole list.
    if (prefix.isEmpty()) {
        d->completer->popup()->hide();
        return;
    }
    if (prefix != d->completer->completionPrefix()) {
        d->completer->setCompletionPrefix(prefix);
    }
    if (d->completer->completionCount() == 0) {
        d->completer->popup()->hide();
        return;
    }
    // The index must come from the filtered completion model, which the popup shows, not from the
    // source list.
    d->completer->popup()->setCurrentIndex(d->completer->completionModel()->index(0, 0));
    QRect rect = d->editor->cursorRect();
    // The cursor rectangle is only as wide as the caret; the popup needs room for its entries and
    // the scroll bar.
    rect.setWidth(d->completer->popup()->sizeHintForColumn(0)
        + d->completer->popup()->verticalScrollBar()->sizeHint().width());
    d->completer->complete(rect);
}
