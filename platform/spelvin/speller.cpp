/*
 * Answers word queries through one Hunspell object per speller. setLanguage() vets the name and
 * has load() look for the dictionary files; queries then convert words to the dictionary's
 * encoding, and suggestions back. A null Hunspell object means no dictionary: words count as
 * correct and there are no suggestions. The directory list is shared by all spellers.
 */
#include "speller.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Spelvin;

namespace
{
QStringList &overrideDirs()
{
    // Replacing this list leaves dictionaries already loaded untouched; it counts from the next
    // load() on.
    static QStringList dirs;
    return dirs;
}
}

class Spelvin::SpellerPrivate
{
public:
    void load()
    {
        // Dropped before the search, so a language without files leaves no dictionary rather than
        // the previous one.
        hunspell.reset();
        for (const QString &dir : Speller::dictionaryDirectories()) {
            const QString aff = dir + QLatin1Char('/') + language + QStringLiteral(".aff");
            const QString dic = dir + QLatin1Char('/') + language + QStringLiteral(".dic");
            // Both files must be in the same directory, and the first directory that has them
            // wins.
            if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
                hunspell = std::make_unique<Hunspell>(
                    QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
                // Hunspell works on bytes in the dictionary's own encoding. A name Qt does not
                // know falls back to UTF-8, so that encode() and decode() have a converter to use.
                const auto encoding
                    = QStringConverter::encodingForName(hunspell->get_dic_encoding());
                encodingName
                    = encoding ? QByteArray(hunspell->get_dic_encoding()) : QByteArray("UTF-8");
                return;
            }
        }
    }
    std::string encode(const QString &word) const
    {
        QStringEncoder encoder(encodingName.constData());
        const QByteArray bytes = encoder(word);
        return bytes.toStdString();
    }
    QString decode(const std::string &word) const
    {
        QStringDecoder decoder(encodingName.constData());
        return decoder(QByteArray::fromStdString(word));
    }

    QString language;
    QByteArray encodingName = "UTF-8";
    std::unique_ptr<Hunspell> hunspell;
};

Speller::Speller(const QString &language)
    : d(new SpellerPrivate)
{
    setLanguage(language);
}

Speller::~Speller() = default;

QString Speller::language() const
{
    return d->language;
}

void Speller::setLanguage(const QString &language)
{
    // A language name must not lead out of the dictionary directories.
    if (language.contains(QLatin1Char('/')) || language.contains(QLatin1String(".."))) {
        // "../hunspell/en_US" ends here, and language() then returns an empty string.
        d->language.clear();
        d->hunspell.reset();
        return;
    }
    d->language = language;
    d->load();
}

bool Speller::isValid() const
{
    return d->hunspell != nullptr;
}

bool Speller::isCorrect(const QString &word) const
{
    if (!d->hunspell || word.isEmpty()) {
        return true;
    }
    return d->hunspell->spell(d->encode(word));
}

bool Speller::isMisspelled(const QString &word) const
{
    return !isCorrect(word);
}

QStringList Speller::suggest(const QString &word) const
{
    QStringList result;
    if (!d->hunspell) {
        return result;
    }
    for (const std::string &s : d->hunspell->suggest(d->encode(word))) {
        result << d->decode(s);
    }
    return result;
}

void Speller::addToSession(const QString &word)
{
    if (d->hunspell && !word.isEmpty()) {
        // The word lives only in the loaded Hunspell object, so the next setLanguage() loses it,
        // even for the same language.
        d->hunspell->add(d->encode(word));
    }
}

QStringList Speller::dictionaryDirectories()
{
    if (!overrideDirs().isEmpty()) {
        return overrideDirs();
    }
    return { QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts") };
}

void Speller::setDictionaryDirectories(const QStringList &directories)
{
    overrideDirs() = directories;
}

QStringList Speller::availableDictionaries()
{
    QStringList result;
    for (const QString &dir : dictionaryDirectories()) {
        const QFileInfoList files
            = QDir(dir).entryInfoList({ QStringLiteral("*.dic") }, QDir::Files);
        for (const QFileInfo &fi : files) {
            // Asks for the same pair as load(): "en_US.dic" counts only with "en_US.aff" beside
            // it. A name found in two directories is listed once.
            if (QFileInfo::exists(
                    fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".aff"))
                && !result.contains(fi.completeBaseName())) {
                result << fi.completeBaseName();
            }
        }
    }
    result.sort();
    return result;
}
