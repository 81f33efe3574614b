// The common base of the option-set editor panes: a tab widget whose first page edits a set's name
// and description.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QTabWidget>

class QLineEdit;
class ZuvoTextEdit;

namespace Rostrel
{
namespace Utils
{
class ROSTREL_EXPORT OptionSetEditor : public QTabWidget
{
    Q_OBJECT
public:
    explicit OptionSetEditor(QWidget *parent);
    ~OptionSetEditor() override;

    [[nodiscard]] QLineEdit *nameField() const;
    [[nodiscard]] ZuvoTextEdit *descriptionField() const;
    void setReadOnly(bool readOnly);

protected Q_SLOTS:
    // Runs on every edit of the name by the user, not when the program sets the text.
    virtual void slotNameEditTextEdited(const QString &newName) = 0;

private:
    QLineEdit *mNameField = nullptr;
    ZuvoTextEdit *mDescriptionField = nullptr;
};
}
}
