// Private to Scrivel: not installed, not part of its API (tests may include it).
// Asks the user for the address book folder that a new contact goes into. Not part of the API.
#pragma once

#include "olvenda/collection.h"

#include <QString>

namespace Scrivel::Internal
{
// The folders that hold contacts and accept new items; an invalid collection when the user
// cancels or no such folder exists.
Olvenda::Collection askForAddressBookFolder(const QString &description);
}
