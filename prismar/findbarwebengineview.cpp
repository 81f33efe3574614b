#include "findbarwebengineview.h"

#include <QPointer>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace Prismar
{
class FindBarWebEngineViewPrivate
{
public:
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
    if (!isAutoSearch && !lastSearchText().contains(text, Qt::CaseSensitive)) {
        clearSelections();
    }
    d->mView->findText(QString());
    setLastSearchText(text);
    QPointer<FindBarWebEngineView> guard(this);
    d->mView->findText(
        lastSearchText(), searchOptions, [guard](const QWebEngineFindTextResult &result) {
            if (guard) {
                guard->setFoundMatch(result.numberOfMatches() > 0);
            }
        });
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
    QPointer<FindBarWebEngineView> guard(this);
    d->mView->findText(
        lastSearchText(), searchOptions, [guard](const QWebEngineFindTextResult &result) {
            if (guard) {
                guard->setFoundMatch(result.numberOfMatches() > 0);
            }
        });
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
