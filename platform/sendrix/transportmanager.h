// The list of configured transports and the default among them. The hosts fill it (there is no
// account configuration here); transports are owned by the manager and live until removed.
#pragma once

#include "sendrix/sendrix_export.h"
#include "sendrix/transport.h"

#include <QList>
#include <QObject>

#include <memory>

namespace Sendrix
{
class TransportManagerPrivate;

class SENDRIX_EXPORT TransportManager : public QObject
{
    Q_OBJECT
public:
    static TransportManager *self();
    ~TransportManager() override;

    // The transport with that id. With `def`, an unknown id (-1 included) gives the default
    // transport; null only when nothing fits (no transport at all, or `def` false).
    [[nodiscard]] Transport *transportById(int id, bool def = true) const;
    [[nodiscard]] Transport *transportByName(const QString &name, bool def = true) const;
    [[nodiscard]] QList<Transport *> transports() const;
    [[nodiscard]] bool isEmpty() const;
    // -1 without transports; the first one added until another is made the default.
    [[nodiscard]] int defaultTransportId() const;
    void setDefaultTransport(int id);

    // Adds a transport (replacing one of the same id) and returns it.
    Transport *addTransport(const Transport &transport);
    void removeTransport(int id);
    // No transports.
    void clear();

Q_SIGNALS:
    void transportsChanged();
    void transportRemoved(int id, const QString &name);

private:
    TransportManager();
    std::unique_ptr<TransportManagerPrivate> const d;
};
}
