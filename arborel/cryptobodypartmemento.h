// Base of the mementos that carry GpgME work of one node from one parse to the next.
#pragma once

#include "arborel/arborel_export.h"
#include "arborel/bodypartmemento.h"
#include "arborel/enums.h"

#include <QObject>
#include <QString>

#include <gpgme++/error.h>

#include <memory>

namespace Arborel
{
class CryptoBodyPartMementoPrivate;

// Created without a Qt parent; whoever stores it (the node helper or a composite) owns it.
class ARBOREL_EXPORT CryptoBodyPartMemento : public QObject, public Interface::BodyPartMemento
{
    Q_OBJECT
    Q_INTERFACES(Arborel::Interface::BodyPartMemento)
public:
    CryptoBodyPartMemento();
    ~CryptoBodyPartMemento() override;

    // Starts the work in the background: true when it runs and will report through update(),
    // false when it could not start (the failure is stored as the result).
    virtual bool start() = 0;
    // Does the work at once; nothing is emitted.
    virtual void exec() = 0;
    // Disconnects every receiver of update().
    void detach() override;

    bool isRunning() const;
    GpgME::Error auditLogError() const;
    QString auditLogHtml() const;

public Q_SLOTS:
    void notify();

Q_SIGNALS:
    void update(Arborel::UpdateMode mode);

protected:
    void setRunning(bool running);
    void setAuditLog(const GpgME::Error &error, const QString &log);

private:
    std::unique_ptr<CryptoBodyPartMementoPrivate> const d;
};
}
