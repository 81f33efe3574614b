/*
 * Owns the configured transports and tracks which one is the default. Callers reach the single
 * instance through self() and get plain pointers into it. Each change updates the list and the
 * default first and emits its signals last, so slots that read the manager back see the finished
 * state.
 */
#include "transportmanager.h"

#include <QCoreApplication>

#include <vector>

using namespace Sendrix;

class Sendrix::TransportManagerPrivate
{
public:
    // Held by pointer so that a Transport keeps its address when the vector grows or others are
    // erased; callers hold these addresses.
    std::vector<std::unique_ptr<Transport>> transports;
    int defaultId = -1;

    Transport *find(int id) const
    {
        for (const auto &t : transports) {
            if (t->id() == id) {
                return t.get();
            }
        }
        return nullptr;
    }
};

namespace
{
TransportManager *sInstance = nullptr;
}

TransportManager *TransportManager::self()
{
    if (!sInstance) {
        // Created on first use. The instance is deleted along with the application object, and
        // resetting the pointer lets a later self() start afresh instead of returning a deleted
        // object.
        sInstance = new TransportManager;
        // Transports point into the manager; it goes when the application does.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QObject::destroyed, [] {
                delete sInstance;
                sInstance = nullptr;
            });
        }
    }
    return sInstance;
}

TransportManager::TransportManager()
    : d(std::make_unique<TransportManagerPrivate>())
{ }

TransportManager::~TransportManager() = default;

Transport *TransportManager::transportById(int id, bool def) const
{
    if (Transport *t = d->find(id)) {
        return t;
    }
    // With no transports defaultId is -1 and find() gives null, unless a transport was itself
    // added with the id -1.
    return def ? d->find(d->defaultId) : nullptr;
}

Transport *TransportManager::transportByName(const QString &name, bool def) const
{
    for (const auto &t : d->transports) {
        if (t->name() == name) {
            return t.get();
        }
    }
    return def ? d->find(d->defaultId) : nullptr;
}

QList<Transport *> TransportManager::transports() const
{
    QList<Transport *> result;
    for (const auto &t : d->transports) {
        result.append(t.get());
    }
    return result;
}

bool TransportManager::isEmpty() const
{
    return d->transports.empty();
}

int TransportManager::defaultTransportId() const
{
    return d->defaultId;
}

void TransportManager::setDefaultTransport(int id)
{
    // An unknown id is ignored without a signal, so the default keeps naming a transport in the
    // list.
    if (d->find(id)) {
        d->defaultId = id;
        Q_EMIT transportsChanged();
    }
}

Transport *TransportManager::addTransport(const Transport &transport)
{
    // Assigns into the existing object, so pointers handed out earlier stay valid and see the new
    // values; position and default do not change.
    if (Transport *existing = d->find(transport.id())) {
        *existing = transport;
        Q_EMIT transportsChanged();
        return existing;
    }
    d->transports.push_back(std::make_unique<Transport>(transport));
    if (d->defaultId == -1) {
        d->defaultId = transport.id();
    }
    Q_EMIT transportsChanged();
    return d->transports.back().get();
}

void TransportManager::removeTransport(int id)
{
    for (auto it = d->transports.begin(); it != d->transports.end(); ++it) {
        if ((*it)->id() == id) {
            // Copied before erase() destroys the transport, because the signal below still needs
            // the name.
            const QString name = (*it)->name();
            d->transports.erase(it);
            if (d->defaultId == id) {
                // The oldest remaining transport takes over: with 3 (default) and 7, removing 3
                // makes 7 the default.
                d->defaultId = d->transports.empty() ? -1 : d->transports.front()->id();
            }
            Q_EMIT transportRemoved(id, name);
            Q_EMIT transportsChanged();
            return;
        }
    }
}

void TransportManager::clear()
{
    d->transports.clear();
    d->defaultId = -1;
    // Only this signal is emitted; clearing sends no transportRemoved for the single transports.
    Q_EMIT transportsChanged();
}
