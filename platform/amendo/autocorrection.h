// The auto-correction engine: replaces the word before the cursor by the rules of its settings
// when a blank or a line break is typed.
#pragma once

#include "amendo/amendo_export.h"

#include <memory>

class QTextDocument;

namespace Amendo
{
class AutoCorrectionSettings;
class AutoCorrectionPrivate;

class AMENDO_EXPORT AutoCorrection
{
public:
    AutoCorrection();
    ~AutoCorrection();

    // Never null; owned by the engine.
    [[nodiscard]] AutoCorrectionSettings *autoCorrectionSettings() const;
    // Takes the settings over; handing back the object autoCorrectionSettings() returned
    // keeps it.
    void setAutoCorrectionSettings(AutoCorrectionSettings *settings);

    // Corrects the word that ends at position; position follows the change. Returns whether
    // the blank being typed is still to be inserted (false when it would double one).
    bool autocorrect(bool richMode, QTextDocument &document, int &position);

private:
    std::unique_ptr<AutoCorrectionPrivate> const d;
};
}
