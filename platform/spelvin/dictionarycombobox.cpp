/*
 * Offers the speller's dictionaries in a combo box, with each name stored as both the text and the
 * data of its entry, and emits dictionaryChanged() when the user or setCurrentByDictionary() picks
 * one.
 */
#include "dictionarycombobox.h"
#include "speller.h"

using namespace Spelvin;

DictionaryComboBox::DictionaryComboBox(QWidget *parent)
    : QComboBox(parent)
{
    reloadCombo();
    connect(this, &QComboBox::activated, this,
        [this](int index) { Q_EMIT dictionaryChanged(itemData(index).toString()); });
}

DictionaryComboBox::~DictionaryComboBox() = default;

QString DictionaryComboBox::currentDictionary() const
{
    return currentData().toString();
}

bool DictionaryComboBox::setCurrentByDictionary(const QString &dictionary)
{
    const int index = findData(dictionary);
    if (index < 0) {
        return false;
    }
    // QComboBox emits activated() only for choices by the user, so a change from code has to send
    // the signal itself. Choosing the current entry again stays silent but still returns true.
    if (index != currentIndex()) {
        setCurrentIndex(index);
        Q_EMIT dictionaryChanged(dictionary);
    }
    return true;
}

void DictionaryComboBox::reloadCombo()
{
    clear();
    const QStringList names = Speller::availableDictionaries();
    for (const QString &name : names) {
        addItem(name, name);
    }
}
