/*
 * Names sessions and hands out the shared default one, made at first use and named after the
 * process id.
 */
#include "session.h"

#include "olvenda/storebackend_p.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QPointer>

using namespace Olvenda;

class Olvenda::SessionPrivate
{
public:
    QByteArray name;
};

Session::Session(const QByteArray &name, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SessionPrivate>())
{
    static QAtomicInteger<quint64> counter;
    // The counter goes up before use, so the first unnamed session is "session-1".
    d->name = name.isEmpty() ? QByteArray("session-") + QByteArray::number(++counter) : name;
}

Session::~Session() = default;

QByteArray Session::sessionId() const
{
    return d->name;
}

Session *Session::defaultSession()
{
    // Owned by the application object, so it goes away with it rather than after it.
    static QPointer<Session> session;
    // The pointer turns null when the application object deletes the session; the next call makes
    // a new one.
    if (!session) {
        session = new Session(
            QByteArray("default-") + QByteArray::number(QCoreApplication::applicationPid()));
        if (QCoreApplication::instance()) {
            session->setParent(QCoreApplication::instance());
        }
    }
    return session;
}

QByteArray Session::storeIdentity()
{
    return StoreBackend::self()->identity();
}
