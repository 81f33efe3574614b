// Picks one of the configured transports; follows the manager's list as it changes.
#pragma once

#include "sendrix/sendrix_export.h"

#include <QComboBox>

namespace Sendrix
{
class SENDRIX_EXPORT TransportComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TransportComboBox(QWidget *parent = nullptr);

    // -1 when the list is empty.
    [[nodiscard]] int currentTransportId() const;
    // False (and no change) when no transport has that id.
    bool setCurrentTransport(int transportId);

Q_SIGNALS:
    void transportRemoved(int id, const QString &name);

private:
    void fillComboBox();
};
}
