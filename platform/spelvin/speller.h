// Checks words against a Hunspell dictionary. Dictionaries are looked up as
// "<language>.aff"/"<language>.dic" in the dictionary directories.
#pragma once

#include "spelvin/spelvin_export.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Spelvin
{
class SpellerPrivate;

class SPELVIN_EXPORT Speller
{
public:
    explicit Speller(const QString &language = QStringLiteral("en_US"));
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    [[nodiscard]] QString language() const;
    void setLanguage(const QString &language);
    // False when no dictionary for the language could be loaded; every word counts as right then.
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] bool isCorrect(const QString &word) const;
    [[nodiscard]] bool isMisspelled(const QString &word) const;
    [[nodiscard]] QStringList suggest(const QString &word) const;
    // Accepts the word for the rest of this speller's life.
    void addToSession(const QString &word);

    // Languages whose dictionary files are present, sorted.
    [[nodiscard]] static QStringList availableDictionaries();
    [[nodiscard]] static QStringList dictionaryDirectories();
    // Replaces the directories searched (tests); an empty list restores the system's.
    static void setDictionaryDirectories(const QStringList &directories);

private:
    std::unique_ptr<SpellerPrivate> const d;
};
}
