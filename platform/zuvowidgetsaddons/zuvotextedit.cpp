/*
 * Switches rich text input off, so that pasted text loses its formatting.
 */
#include "zuvotextedit.h"

ZuvoTextEdit::ZuvoTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
}

ZuvoTextEdit::ZuvoTextEdit(const QString &text, QWidget *parent)
    : ZuvoTextEdit(parent)
{
    setPlainText(text);
}
