/*
 * Runs the find bar's searches through QPlainTextEdit::find(), which starts at the editor's text
 * cursor; moving that cursor therefore decides where a search begins. The search text and the
 * outcome are handed to the base class after each search. The editor is used without a null check,
 * so it must exist whenever the bar acts.
 */
#include "findbarsourceview.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace Vistrel
{
FindBarSourceView::FindBarSourceView(QPlainTextEdit *view, QWidget *parent)
    : Prismar::FindBarBase(parent)
    , mView(view)
{ }

FindBarSourceView::~FindBarSourceView() = default;

void FindBarSourceView::clearSelections()
{
    // textCursor() returns a copy, so the move to position 0 takes effect only through
    // setTextCursor().
    QTextCursor textCursor = mView->textCursor();
    textCursor.clearSelection();
    textCursor.setPosition(0);
    mView->setTextCursor(textCursor);
    Prismar::FindBarBase::clearSelections();
}

void FindBarSourceView::updateHighLight(bool)
{
    clearSelections();
}

void FindBarSourceView::searchText(bool backward, bool isAutoSearch)
{
    QTextDocument::FindFlags searchOptions;
    if (backward) {
        searchOptions |= QTextDocument::FindBackward;
    }
    if (isCaseSensitive()) {
        searchOptions |= QTextDocument::FindCaseSensitively;
    }
    if (isAutoSearch) {
        // Searching again from the start of the current match keeps it while it still matches.
        QTextCursor cursor = mView->textCursor();
        cursor.setPosition(cursor.selectionStart());
        mView->setTextCursor(cursor);
    } else if (!lastSearchText().contains(searchLineText(), Qt::CaseSensitive)) {
        // Going from "foobar" to "foo" continues at the cursor, as the old text contains the new
        // one; going from "foo" to "foobar" starts over.
        clearSelections();
    }
    setLastSearchText(searchLineText());
    const bool found = mView->find(lastSearchText(), searchOptions);
    setFoundMatch(found);
}

void FindBarSourceView::updateSensitivity(bool)
{
    QTextDocument::FindFlags searchOptions;
    if (isCaseSensitive()) {
        searchOptions |= QTextDocument::FindCaseSensitively;
    }
    setLastSearchText(searchLineText());
    const bool found = mView->find(lastSearchText(), searchOptions);
    setFoundMatch(found);
}
}
