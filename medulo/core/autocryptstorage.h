// The process-wide autocrypt peer store: recipients in memory, one JSON file per address below
// the user's data directory.
#pragma once

#include "medulo/core/autocryptrecipient.h"
#include "medulo/medulo_export.h"

#include <QByteArray>
#include <QSharedPointer>

#include <memory>

namespace Medulo
{
class AutocryptStoragePrivate;

class MEDULO_EXPORT AutocryptStorage
{
public:
    using Ptr = QSharedPointer<AutocryptStorage>;

    static Ptr self();
    ~AutocryptStorage();

    // The recipient in memory, else read from its file; null for an address we know nothing of.
    AutocryptRecipient::Ptr getRecipient(const QByteArray &addr);
    // As getRecipient, but starts a fresh recipient (written at the next save) when there is none.
    AutocryptRecipient::Ptr addRecipient(const QByteArray &addr);
    void deleteRecipient(const QByteArray &addr);

    // Writes every changed recipient and every one whose file is missing. Each file is replaced
    // atomically, so a failed write keeps the old file; false when anything could not be written
    // (such recipients stay changed and are written at the next save).
    bool save();

private:
    AutocryptStorage();
    Q_DISABLE_COPY(AutocryptStorage)
    std::unique_ptr<AutocryptStoragePrivate> const d;
};
}
