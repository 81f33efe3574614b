/*
 * Stores a contact's names, mail addresses, photo and custom fields, and converts between them and
 * the "Name <address>" form used in mail. Formatting takes the display name, quotes it when needed
 * and adds an address; parsing splits such text and undoes the quoting. The order of the address
 * list carries meaning, because its first entry is the preferred one. Custom fields are reached
 * through a key built from application and field name, so insertion, lookup and removal must build
 * it the same way.
 */
#include "addressee.h"

#include <QMap>

using namespace ZuvoContacts;

class ZuvoContacts::AddresseePrivate : public QSharedData
{
public:
    QString uid;
    QString formattedName;
    QString givenName;
    QString familyName;
    QString additionalName;
    QString prefix;
    QString suffix;
    QString nickName;
    // Entries are trimmed, never blank, and no two differ only in letter case; insertEmail() keeps
    // it so.
    QStringList emails;
    Picture photo;
    // Keyed by "APP-NAME", so customs() comes out in a stable order.
    QMap<QString, QString> customs;
};

Addressee::Addressee()
    : d(new AddresseePrivate)
{ }

Addressee::Addressee(const Addressee &other) = default;
Addressee &Addressee::operator=(const Addressee &other) = default;
Addressee::~Addressee() = default;

QString Addressee::mimeType()
{
    return QStringLiteral("text/directory");
}

bool Addressee::isEmpty() const
{
    return d->uid.isEmpty() && d->formattedName.isEmpty() && d->givenName.isEmpty()
        && d->familyName.isEmpty() && d->additionalName.isEmpty() && d->prefix.isEmpty()
        && d->suffix.isEmpty() && d->nickName.isEmpty() && d->emails.isEmpty() && d->photo.isEmpty()
        && d->customs.isEmpty();
}

QString Addressee::uid() const
{
    return d->uid;
}

void Addressee::setUid(const QString &uid)
{
    d->uid = uid;
}

// A formatted name that is not blank wins. Otherwise the parts are joined with single spaces and
// blank ones skipped, so prefix "Dr.", given "Ann" and family "Lee" give "Dr. Ann Lee".
QString Addressee::realName() const
{
    if (!d->formattedName.trimmed().isEmpty()) {
        return d->formattedName.trimmed();
    }
    QStringList parts;
    for (const QString &part :
        { d->prefix, d->givenName, d->additionalName, d->familyName, d->suffix }) {
        if (!part.trimmed().isEmpty()) {
            parts.append(part.trimmed());
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString Addressee::formattedName() const
{
    return d->formattedName;
}

void Addressee::setFormattedName(const QString &name)
{
    d->formattedName = name;
}

QString Addressee::givenName() const
{
    return d->givenName;
}

void Addressee::setGivenName(const QString &name)
{
    d->givenName = name;
}

QString Addressee::familyName() const
{
    return d->familyName;
}

void Addressee::setFamilyName(const QString &name)
{
    d->familyName = name;
}

QString Addressee::additionalName() const
{
    return d->additionalName;
}

void Addressee::setAdditionalName(const QString &name)
{
    d->additionalName = name;
}

QString Addressee::prefix() const
{
    return d->prefix;
}

void Addressee::setPrefix(const QString &prefix)
{
    d->prefix = prefix;
}

QString Addressee::suffix() const
{
    return d->suffix;
}

void Addressee::setSuffix(const QString &suffix)
{
    d->suffix = suffix;
}

QString Addressee::nickName() const
{
    return d->nickName;
}

void Addressee::setNickName(const QString &name)
{
    d->nickName = name;
}

// Replaces the formatted, given, family and additional names from one line of text; prefix, suffix
// and nickname stay as they were. "Lee, Ann" and "Ann Lee" both end up as given "Ann", family
// "Lee" and formatted "Ann Lee".
void Addressee::setNameFromString(const QString &text)
{
    // Runs of whitespace become single spaces and the ends are trimmed, so the split at the last
    // space below cannot leave an empty part.
    const QString name = text.simplified();
    d->formattedName = name;
    d->givenName.clear();
    d->familyName.clear();
    d->additionalName.clear();
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        d->familyName = name.left(comma).trimmed();
        d->givenName = name.mid(comma + 1).trimmed();
        // "Family, Given" is how lists sort people; the formatted name is how they are addressed.
        d->formattedName = d->givenName.isEmpty() ? d->familyName
                                                  : d->givenName + QLatin1Char(' ') + d->familyName;
        return;
    }
    // Only the last word becomes the family name: "Ann Mary Lee" gives "Ann Mary" and "Lee". A
    // single word is taken as the given name.
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0) {
        d->givenName = name;
    } else {
        d->givenName = name.left(space);
        d->familyName = name.mid(space + 1);
    }
}

QStringList Addressee::emails() const
{
    return d->emails;
}

// Gives an empty string when there are no addresses.
QString Addressee::preferredEmail() const
{
    return d->emails.value(0);
}

// Blank input is ignored. An address already in the list, compared without regard to case, is not
// added again and keeps its stored spelling; with preferred set it moves to the front.
void Addressee::insertEmail(const QString &email, bool preferred)
{
    const QString address = email.trimmed();
    if (address.isEmpty()) {
        return;
    }
    for (qsizetype i = 0; i < d->emails.size(); ++i) {
        if (d->emails.at(i).compare(address, Qt::CaseInsensitive) == 0) {
            if (preferred) {
                d->emails.move(i, 0);
            }
            return;
        }
    }
    if (preferred) {
        d->emails.prepend(address);
    } else {
        d->emails.append(address);
    }
}

void Addressee::removeEmail(const QString &email)
{
    d->emails.removeIf([&email](const QString &address) {
        return address.compare(email.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

// An empty argument selects the preferred address. Without a name the bare address is returned,
// and without an address just the name, quoted if needed.
QString Addressee::fullEmail(const QString &email) const
{
    const QString address = email.isEmpty() ? preferredEmail() : email;
    const QString name = realName();
    if (name.isEmpty()) {
        return address;
    }
    // A name containing one of these characters must be quoted, or a mail parser would read them
    // as syntax. "Lee, Ann" unquoted would look like two list entries.
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool needsQuotes = false;
    for (QChar c : name) {
        if (specials.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString shown = name;
    if (needsQuotes) {
        // Backslashes are doubled before quotes are escaped; in the other order, the backslashes
        // added for the quotes would be doubled too.
        shown.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        shown.replace(QLatin1Char('"'), QLatin1String("\\\""));
        shown = QLatin1Char('"') + shown + QLatin1Char('"');
    }
    if (address.isEmpty()) {
        return shown;
    }
    return shown + QLatin1String(" <") + address + QLatin1Char('>');
}

Picture Addressee::photo() const
{
    return d->photo;
}

void Addressee::setPhoto(const Picture &photo)
{
    d->photo = photo;
}

static QString customKey(const QString &app, const QString &name)
{
    return app + QLatin1Char('-') + name;
}

QString Addressee::custom(const QString &app, const QString &name) const
{
    return d->customs.value(customKey(app, name));
}

// An empty value is ignored rather than stored, so it does not clear an existing field;
// removeCustom() does that. Inserting under an existing key replaces its value.
void Addressee::insertCustom(const QString &app, const QString &name, const QString &value)
{
    if (app.isEmpty() || name.isEmpty() || value.isEmpty()) {
        return;
    }
    d->customs.insert(customKey(app, name), value);
}

void Addressee::removeCustom(const QString &app, const QString &name)
{
    d->customs.remove(customKey(app, name));
}

// Each entry has the form "APP-NAME:value", sorted by key.
QStringList Addressee::customs() const
{
    QStringList out;
    out.reserve(d->customs.size());
    for (auto it = d->customs.cbegin(); it != d->customs.cend(); ++it) {
        out.append(it.key() + QLatin1Char(':') + it.value());
    }
    return out;
}

// Accepts "Name <address>", "address (Name)" or a bare address. Both outputs are cleared first, so
// blank input leaves them empty.
void Addressee::parseEmailAddress(const QString &entry, QString &name, QString &email)
{
    name.clear();
    email.clear();
    const QString text = entry.trimmed();
    if (text.isEmpty()) {
        return;
    }
    // The address is in the last angle brackets outside quotes.
    qsizetype open = -1;
    qsizetype close = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a backslash also skips the character after it, so an escaped quote does
        // not end the quoted part.
        if (c == QLatin1Char('\\') && quoted) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('<')) {
            open = i;
            close = -1;
        } else if (!quoted && c == QLatin1Char('>') && open >= 0) {
            close = i;
        }
    }
    QString namePart;
    if (open >= 0 && close > open) {
        // For "Ann <a@b>", open is 4 and close is 8, so three characters from index 5 give "a@b"
        // and the four before the bracket give "Ann" once trimmed.
        email = text.mid(open + 1, close - open - 1).trimmed();
        namePart = text.left(open).trimmed();
    } else {
        const qsizetype paren = text.indexOf(QLatin1Char('('));
        if (paren > 0 && text.endsWith(QLatin1Char(')'))) {
            email = text.left(paren).trimmed();
            // The 2 accounts for both parentheses: in "a@b (Ann)" the size is 9 and paren is 4,
            // leaving three characters from index 5.
            namePart = text.mid(paren + 1, text.size() - paren - 2).trimmed();
        } else {
            // With neither form present, the whole text becomes the address and the name stays
            // empty; it is not checked for being a valid address.
            email = text;
        }
    }
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (namePart.size() >= 2 && namePart.startsWith(QLatin1Char('"'))
        && namePart.endsWith(QLatin1Char('"'))) {
        namePart = namePart.mid(1, namePart.size() - 2);
        QString unescaped;
        unescaped.reserve(namePart.size());
        for (qsizetype i = 0; i < namePart.size(); ++i) {
            // Drops the backslash and keeps the character after it, reversing the escaping in
            // fullEmail(). A backslash at the very end has nothing to escape and is kept.
            if (namePart.at(i) == QLatin1Char('\\') && i + 1 < namePart.size()) {
                ++i;
            }
            unescaped.append(namePart.at(i));
        }
        namePart = unescaped;
    }
    name = namePart.trimmed();
}

bool Addressee::operator==(const Addressee &other) const
{
    // Objects sharing the same data are equal without comparing fields. Otherwise every field must
    // match, including the order and letter case of the addresses. A new field has to be added
    // here and in isEmpty().
    if (d == other.d) {
        return true;
    }
    return d->uid == other.d->uid && d->formattedName == other.d->formattedName
        && d->givenName == other.d->givenName && d->familyName == other.d->familyName
        && d->additionalName == other.d->additionalName && d->prefix == other.d->prefix
        && d->suffix == other.d->suffix && d->nickName == other.d->nickName
        && d->emails == other.d->emails && d->photo == other.d->photo
        && d->customs == other.d->customs;
}
