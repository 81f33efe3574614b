/*
 * Stores what is known about one recipient as plain values, with no parsing or checking, and maps
 * header fields to labels and numbers for a type chooser.
 */
#include "recipient.h"

#include "zuvoi18n/zuvoi18n.h"

using namespace Scrivel;

class Scrivel::RecipientPrivate
{
public:
    RecipientPrivate(const QString &e, Recipient::Type t)
        : type(t)
        , email(e)
    { }

    // Stays Impossible until setEncryptionAction() is called; setKey() does not touch it.
    Sigvard::Action encryptionAction = Sigvard::Impossible;
    Recipient::Type type;
    QString email;
    QString name;
    GpgME::Key key;
};

Recipient::Recipient(const QString &email, Type type)
    : d(std::make_unique<RecipientPrivate>(email, type))
{ }

Recipient::~Recipient() = default;

void Recipient::clear()
{
    if (!d->email.isNull()) {
        d->email = QString();
    }
    d->type = To;
}

bool Recipient::isEmpty() const
{
    return d->email.isEmpty();
}

void Recipient::setType(Type type)
{
    d->type = type;
}

Recipient::Type Recipient::type() const
{
    return d->type;
}

void Recipient::setEmail(const QString &email)
{
    d->email = email;
}

QString Recipient::email() const
{
    return d->email;
}

void Recipient::setName(const QString &name)
{
    d->name = name;
}

QString Recipient::name() const
{
    return d->name;
}

GpgME::Key Recipient::key() const
{
    return d->key;
}

void Recipient::setKey(const GpgME::Key &key)
{
    d->key = key;
}

Sigvard::Action Recipient::encryptionAction() const
{
    return d->encryptionAction;
}

void Recipient::setEncryptionAction(Sigvard::Action action)
{
    d->encryptionAction = action;
}

QString Recipient::typeLabel() const
{
    return typeLabel(d->type);
}

QString Recipient::typeLabel(Type type)
{
    // Without a default branch a compiler can warn when a new type lacks a label. Undefined, and a
    // number that names no type, such as the 7 from idToType(7), end at the placeholder below.
    switch (type) {
    case To:
        return zuvoi18nc("@label:listbox Recipient of an email message.", "To");
    case CC:
        return zuvoi18nc("@label:listbox Carbon Copy recipient of an email message.", "CC");
    case BCC:
        return zuvoi18nc("@label:listbox Blind carbon copy recipient of an email message.", "BCC");
    case ReplyTo:
        return zuvoi18nc("@label:listbox Reply-To recipient of an email message.", "Reply-To");
    case Undefined:
        break;
    }
    return zuvoxi18nc("@label:listbox", "<placeholder>Undefined Recipient Type</placeholder>");
}

QStringList Recipient::allTypeLabels()
{
    // The type chooser uses the index as the type number, so the order must follow the enum: index
    // 2 is BCC, whose value is 2. Undefined (4) gets no entry.
    return { typeLabel(To), typeLabel(CC), typeLabel(BCC), typeLabel(ReplyTo) };
}

int Recipient::typeToId(Type type)
{
    return static_cast<int>(type);
}

Recipient::Type Recipient::idToType(int id)
{
    // 258 & 0xff is 2, so 258 gives BCC. The result is not checked against the enum.
    return static_cast<Type>(static_cast<quint8>(id & 0xff));
}
