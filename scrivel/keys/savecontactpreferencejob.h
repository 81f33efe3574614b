// Saves a recipient's crypto preferences into the recipient's contact, creating the contact (after
// asking for a name and an address book folder) when the address has none.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/keys/contactpreference.h"

#include <QObject>

#include <memory>

class ZuvoJob;

namespace Scrivel
{
class SaveContactPreferenceJobPrivate;

class SCRIVEL_EXPORT SaveContactPreferenceJob : public QObject
{
    Q_OBJECT
public:
    SaveContactPreferenceJob(
        const QString &email, const ContactPreference &pref, QObject *parent = nullptr);
    ~SaveContactPreferenceJob() override;

    // Starts the save; it finishes on its own and then deletes itself. Saves for one address run
    // one after the other, so a second save finds the contact the first one created.
    void start();

Q_SIGNALS:
    // Once, at the end: whether the preference was stored. A failure names the reason (and was
    // shown to the user); a cancel by the user gives false with an empty text.
    void finished(bool success, const QString &errorText);

private:
    void slotContactFound(ZuvoJob *job);
    void slotItemStored(ZuvoJob *job);
    void begin();
    void finish(bool success, const QString &errorText = QString());
    std::unique_ptr<SaveContactPreferenceJobPrivate> const d;
};
}
