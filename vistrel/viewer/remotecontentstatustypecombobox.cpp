/*
 * Offers the two statuses a rule can be given and keeps the enum value as each entry's data, so
 * that reading and setting depend neither on the translated text nor on the position.
 */
#include "vistrel/viewer/remotecontentstatustypecombobox.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Vistrel;

RemoteContentStatusTypeComboBox::RemoteContentStatusTypeComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The first entry added to an empty box becomes current, so a new rule starts as Authorized.
    addItem(zuvoi18n("Authorized"),
        QVariant::fromValue(RemoteContentInfo::RemoteContentInfoStatus::Authorized));
    addItem(zuvoi18n("Blocked"),
        QVariant::fromValue(RemoteContentInfo::RemoteContentInfoStatus::Blocked));
}

RemoteContentStatusTypeComboBox::~RemoteContentStatusTypeComboBox() = default;

RemoteContentInfo::RemoteContentInfoStatus RemoteContentStatusTypeComboBox::status() const
{
    return currentData().value<RemoteContentInfo::RemoteContentInfoStatus>();
}

void RemoteContentStatusTypeComboBox::setStatus(RemoteContentInfo::RemoteContentInfoStatus status)
{
    const int index = findData(QVariant::fromValue(status));
    // Setting index -1 would clear the selection, and status() would then return Unknown.
    if (index != -1) {
        setCurrentIndex(index);
    }
}
