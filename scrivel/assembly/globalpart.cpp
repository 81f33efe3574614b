/*
 * Plain storage for the message-wide settings; the setters emit no signal, so a reader sees a
 * change only when it asks again.
 */
#include "globalpart.h"

#include <QWidget>

using namespace Scrivel;

class Scrivel::GlobalPartPrivate
{
public:
    // Not reset when the widget is destroyed; whoever set it has to keep it valid.
    QWidget *parentWidgetForGui = nullptr;
    bool MDNRequested = false;
    bool requestDeleveryConfirmation = false;
};

GlobalPart::GlobalPart(QObject *parent)
    : MessagePart(parent)
    , d(std::make_unique<GlobalPartPrivate>())
{ }

// Defaulted here because unique_ptr needs the complete private class to delete it.
GlobalPart::~GlobalPart() = default;

QWidget *GlobalPart::parentWidgetForGui() const
{
    return d->parentWidgetForGui;
}

void GlobalPart::setParentWidgetForGui(QWidget *widget)
{
    d->parentWidgetForGui = widget;
}

bool GlobalPart::MDNRequested() const
{
    return d->MDNRequested;
}

void GlobalPart::setMDNRequested(bool requestMDN)
{
    d->MDNRequested = requestMDN;
}

bool GlobalPart::requestDeleveryConfirmation() const
{
    return d->requestDeleveryConfirmation;
}

void GlobalPart::setRequestDeleveryConfirmation(bool value)
{
    d->requestDeleveryConfirmation = value;
}
