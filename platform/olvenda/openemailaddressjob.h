// Opens a stored contact, named by its uid, in the desktop's address book: the contact is looked
// up in every folder of the store, written as a vCard to a private file (0600 in a 0700 folder)
// and handed to the application the desktop prefers for vCards, which gets the file removed once
// it has exited. Reports NotFound with a text naming the uid when no contact has it, and
// Unknown with the opener's own text when no application could be started.
#pragma once

#include "olvenda/job.h"
#include "olvenda/olvenda_export.h"

#include <memory>

class QWidget;

namespace Olvenda
{
class OpenEmailAddressJobPrivate;

class OLVENDA_EXPORT OpenEmailAddressJob : public Job
{
    Q_OBJECT
public:
    // The parent widget is the one error messages of the opener appear over; it may be null.
    explicit OpenEmailAddressJob(
        const QString &uid, QWidget *parentWidget = nullptr, QObject *parent = nullptr);
    ~OpenEmailAddressJob() override;

    // The vCard file handed to the application; empty before the contact was found.
    [[nodiscard]] QString vCardFile() const;

protected:
    void doStart() override;

private:
    std::unique_ptr<OpenEmailAddressJobPrivate> const d;
};
}
