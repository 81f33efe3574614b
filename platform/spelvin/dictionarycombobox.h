// Lets the user pick one of the installed spelling dictionaries.
#pragma once

#include "spelvin/spelvin_export.h"

#include <QComboBox>

namespace Spelvin
{
class SPELVIN_EXPORT DictionaryComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DictionaryComboBox(QWidget *parent = nullptr);
    ~DictionaryComboBox() override;

    [[nodiscard]] QString currentDictionary() const;
    // False when no such dictionary is installed; the selection stays then.
    bool setCurrentByDictionary(const QString &dictionary);
    void reloadCombo();

Q_SIGNALS:
    void dictionaryChanged(const QString &dictionary);
};
}
