// Private to Vistrel: not installed, not part of its API (tests may include it).
// What every part template sees as `global`.
#pragma once

#include <QObject>

namespace Vistrel
{
class GlobalContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString dir READ layoutDirection)
    Q_PROPERTY(int iconSize READ iconSize)
    Q_PROPERTY(QString commandLinkSuffix READ commandLinkSuffix)
public:
    explicit GlobalContext(QObject *parent = nullptr);

    // Read at every look-up, so a page follows the layout direction of the moment.
    [[nodiscard]] QString layoutDirection() const;
    [[nodiscard]] int iconSize() const;
    // The mark of the viewer's own command links on the page being written.
    [[nodiscard]] QString commandLinkSuffix() const;
};
}
