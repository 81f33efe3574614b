#include "configurefilterslistwidget.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QPainter>

using namespace Rostrel::Core;

ConfigureFiltersListWidget::ConfigureFiltersListWidget(QWidget *parent)
    : QListWidget(parent)
{ }

ConfigureFiltersListWidget::~ConfigureFiltersListWidget() = default;

void ConfigureFiltersListWidget::paintEvent(QPaintEvent *event)
{
    if (model() && model()->rowCount() > 0) {
        QListWidget::paintEvent(event);
        return;
    }
    QPainter p(viewport());
    QFont font = p.font();
    font.setItalic(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, viewport()->width(), viewport()->height()), Qt::AlignCenter,
        zuvoi18n("No result found"));
}
