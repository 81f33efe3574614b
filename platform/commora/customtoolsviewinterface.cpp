/*
 * Supplies defaults for tool views: text is ignored and action() returns null, which callers must
 * be ready for.
 */
#include "customtoolsviewinterface.h"

using namespace Commora;

CustomToolsViewInterface::CustomToolsViewInterface(QWidget *parent)
    : QWidget(parent)
{ }

CustomToolsViewInterface::~CustomToolsViewInterface() = default;

void CustomToolsViewInterface::setText(const QString &text)
{
    Q_UNUSED(text)
}

QAction *CustomToolsViewInterface::action() const
{
    return nullptr;
}
