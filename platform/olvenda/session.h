// A named connection to the storage service. Jobs made with a session (or with a job of a session)
// as parent run in it; everything else runs in the default session.
#pragma once

#include "olvenda/olvenda_export.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace Olvenda
{
class SessionPrivate;

class OLVENDA_EXPORT Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(const QByteArray &name = QByteArray(), QObject *parent = nullptr);
    ~Session() override;

    // The name given, or a generated unique one when none was.
    QByteArray sessionId() const;

    static Session *defaultSession();

    // The identity of the store every session talks to. A new store numbers its folders and items
    // from 1 again, so what is remembered by id (a list's current message) is kept with this to
    // be told apart from another store's. Empty when the store cannot keep one (read-only media
    // holding a store that never had one).
    static QByteArray storeIdentity();

private:
    std::unique_ptr<SessionPrivate> const d;
};
}
