/*
 * Carries out the find bar's searches on a web view. A search drops the old highlight, stores its
 * text in the base and then asks the engine, whose answer comes back through a callback and marks
 * the line.
 */
#include "findbarwebengineview.h"

#include <QPointer>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace Prismar
{
class FindBarWebEngineViewPrivate
{
public:
    // Searches and marks the search line by whether anything was found.
    void findAndShowResult(
        FindBarWebEngineView *q, const QString &text, QWebEnginePage::FindFlags options) const
    {
        // The result arrives asynchronously, when the bar may already be gone; the guard is null
        // then and the result is dropped.
        QPointer<FindBarWebEngineView> guard(q);
        mView->findText(text, options, [guard](const QWebEngineFindTextResult &result) {
            if (guard) {
                guard->setFoundMatch(result.numberOfMatches() > 0);
            }
        });
    }

    // Not owned; turns null if the view is destroyed before the bar.
    QPointer<QWebEngineView> mView;
};

FindBarWebEngineView::FindBarWebEngineView(QWebEngineView *view, QWidget *parent)
    : FindBarBase(parent)
    , d(std::make_unique<FindBarWebEngineViewPrivate>())
{
    d->mView = view;
}

FindBarWebEngineView::~FindBarWebEngineView() = default;

void FindBarWebEngineView::searchText(bool backward, bool isAutoSearch)
{
    if (!d->mView) {
        return;
    }
    QWebEnginePage::FindFlags searchOptions;
    if (backward) {
        searchOptions |= QWebEnginePage::FindBackward;
    }
    if (isCaseSensitive()) {
        searchOptions |= QWebEnginePage::FindCaseSensitively;
    }
    const QString text = searchLineText();
    // After "hello", an explicit search for "hell" skips the clearing, while "help" does it.
    // Clearing empties the stored text, so the new one is set only afterwards.
    if (!isAutoSearch && !lastSearchText().contains(text, Qt::CaseSensitive)) {
        clearSelections();
    }
    d->mView->findText(QString());
    setLastSearchText(text);
    d->findAndShowResult(this, text, searchOptions);
}

void FindBarWebEngineView::updateSensitivity(bool sensitivity)
{
    if (!d->mView) {
        return;
    }
    QWebEnginePage::FindFlags searchOptions;
    if (sensitivity) {
        searchOptions |= QWebEnginePage::FindCaseSensitively;
        d->mView->findText(QString());
    }
    // Repeats the stored search, which is empty once clearSelections() has run.
    d->findAndShowResult(this, lastSearchText(), searchOptions);
}

void FindBarWebEngineView::clearSelections()
{
    if (d->mView) {
        d->mView->findText(QString());
    }
    setLastSearchText(QString());
    FindBarBase::clearSelections();
}
}
