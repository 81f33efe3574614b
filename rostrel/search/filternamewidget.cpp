#include "filternamewidget.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvoiconbutton.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Rostrel::Core;

class Rostrel::Core::FilterNameWidgetPrivate
{
public:
    QStringList filterListNames;
    QLineEdit *name = nullptr;
    ZuvoIconButton *iconButton = nullptr;
};

FilterNameWidget::FilterNameWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<FilterNameWidgetPrivate>())
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});

    d->name = new QLineEdit(this);
    d->name->setObjectName(QStringLiteral("mName"));
    d->name->setClearButtonEnabled(true);
    ZuvoLineEditEventHandler::catchReturnKey(d->name);

    d->iconButton = new ZuvoIconButton(this);
    d->iconButton->setObjectName(QStringLiteral("mIconButton"));
    d->iconButton->setIconSize(24);
    d->iconButton->setFixedSize(32, 32);

    auto label = new QLabel(zuvoi18nc("@label:textbox", "Name:"), this);
    label->setObjectName(QStringLiteral("label"));
    mainLayout->addWidget(label);
    mainLayout->addWidget(d->name);
    mainLayout->addWidget(d->iconButton);

    connect(d->name, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        Q_EMIT updateOkButton(!trimmed.isEmpty() && !d->filterListNames.contains(trimmed));
    });
}

FilterNameWidget::~FilterNameWidget() = default;

void FilterNameWidget::setFilterName(const QString &str)
{
    d->name->setText(str);
}

QString FilterNameWidget::filterName() const
{
    return d->name->text();
}

void FilterNameWidget::setIconName(const QString &icon)
{
    d->iconButton->setIcon(icon);
}

QString FilterNameWidget::iconName() const
{
    return d->iconButton->icon();
}

void FilterNameWidget::setExistingFilterNames(const QStringList &lst)
{
    d->filterListNames = lst;
}
