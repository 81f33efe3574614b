// What the composer job reads back from each of its encryption jobs to label a recipient group's
// message: the keys it encrypted to and the recipients of the group.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QStringList>

#include <gpgme++/key.h>

#include <vector>

namespace Scrivel
{
class SCRIVEL_EXPORT AbstractEncryptJob
{
public:
    virtual ~AbstractEncryptJob();

    virtual void setEncryptionKeys(const std::vector<GpgME::Key> &keys) = 0;
    // Carried for the composer job only: the keys alone decide who can decrypt.
    virtual void setRecipients(const QStringList &recipients) = 0;

    virtual std::vector<GpgME::Key> encryptionKeys() const = 0;
    virtual QStringList recipients() const = 0;
};
}
