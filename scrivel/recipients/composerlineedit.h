// The composer's address field: the platform's completing address edit set up from the composer
// settings, with Up and Down (and Return outside the completion box) turned into requests to
// move to the previous or next recipient line.
#pragma once

#include "scrivel/scrivel_export.h"

#include "commora/addresseelineedit.h"

namespace Scrivel
{
class SCRIVEL_EXPORT ComposerLineEdit : public Commora::AddresseeLineEdit
{
    Q_OBJECT
public:
    explicit ComposerLineEdit(bool useCompletion, QWidget *parent = nullptr);
    ~ComposerLineEdit() override;

Q_SIGNALS:
    void focusUp();
    void focusDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
}
