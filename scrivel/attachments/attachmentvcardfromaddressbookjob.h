// Makes a vCard attachment of a stored contact or contact group (a group becomes the vCards of
// its members).
#pragma once

#include "scrivel/scrivel_export.h"

#include "medulo/core/attachmentloadjob.h"
#include "olvenda/item.h"

#include <memory>

namespace Scrivel
{
class SCRIVEL_EXPORT AttachmentVcardFromAddressBookJob : public Medulo::AttachmentLoadJob
{
    Q_OBJECT
public:
    explicit AttachmentVcardFromAddressBookJob(
        const Olvenda::Item &item, QObject *parent = nullptr);
    ~AttachmentVcardFromAddressBookJob() override;

protected Q_SLOTS:
    void doStart() override;

private:
    class AttachmentVcardFromAddressBookJobPrivate;
    std::unique_ptr<AttachmentVcardFromAddressBookJobPrivate> const d;
};
}
