/*
 * Stacks the keyword buttons above a label and passes the buttons' insertCommand signal on as its
 * own, so that users of the panel need not know the inner widget. The label is filled from outside
 * through setLabel().
 */
#include "searchlinecommandwidget.h"

#include "rostrel/search/searchlinecommandbuttonswidget.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Rostrel::Core;

class Rostrel::Core::SearchLineCommandWidgetPrivate
{
public:
    SearchLineCommandButtonsWidget *buttons = nullptr;
    QLabel *label = nullptr;
};

SearchLineCommandWidget::SearchLineCommandWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<SearchLineCommandWidgetPrivate>())
{
    auto mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});

    d->buttons = new SearchLineCommandButtonsWidget(this);
    d->buttons->setObjectName(QStringLiteral("mSearchLineCommandButtonsWidget"));
    mainLayout->addWidget(d->buttons);

    d->label = new QLabel(this);
    d->label->setObjectName(QStringLiteral("mLabel"));
    // A long search yields a long description, which wraps instead of widening the bar.
    d->label->setWordWrap(true);
    mainLayout->addWidget(d->label);

    connect(d->buttons, &SearchLineCommandButtonsWidget::insertCommand, this,
        &SearchLineCommandWidget::insertCommand);
}

SearchLineCommandWidget::~SearchLineCommandWidget() = default;

// Replaces the whole description; an empty string leaves the label blank.
void SearchLineCommandWidget::setLabel(const QString &str)
{
    d->label->setText(str);
}
