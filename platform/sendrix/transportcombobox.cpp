/*
 * Mirrors the manager's transports in a combo box, keeping each id as item data. Each
 * transportsChanged rebuilds the list and tries to keep the selection, while removals are passed
 * on through the box's own signal.
 */
#include "transportcombobox.h"

#include "transportmanager.h"

using namespace Sendrix;

TransportComboBox::TransportComboBox(QWidget *parent)
    : QComboBox(parent)
{
    fillComboBox();
    connect(TransportManager::self(), &TransportManager::transportsChanged, this,
        &TransportComboBox::fillComboBox);
    connect(TransportManager::self(), &TransportManager::transportRemoved, this,
        &TransportComboBox::transportRemoved);
}

int TransportComboBox::currentTransportId() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

bool TransportComboBox::setCurrentTransport(int transportId)
{
    const int i = findData(transportId);
    if (i < 0) {
        return false;
    }
    setCurrentIndex(i);
    return true;
}

void TransportComboBox::fillComboBox()
{
    const int previous = currentTransportId();
    // Keeps clear() and the first addItem() from announcing passing selections; listeners hear
    // nothing from the box during a refill.
    const QSignalBlocker blocker(this);
    clear();
    const auto manager = TransportManager::self();
    for (const Transport *t : manager->transports()) {
        addItem(t->name(), t->id());
    }
    if (!setCurrentTransport(previous)) {
        setCurrentTransport(manager->defaultTransportId());
    }
}
