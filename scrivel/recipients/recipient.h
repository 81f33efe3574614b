// One recipient line of the composer: the address text as typed or picked, the header field it
// goes to, and the per-recipient crypto slots the host may fill. Records are shared between the
// recipients editor and its lines, so they travel as shared pointers and are never copied.
#pragma once

#include "scrivel/scrivel_export.h"

#include "sigvard/enum.h"
#include "vexa/multiplyinglinedata.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <gpgme++/key.h>

#include <memory>

namespace Scrivel
{
class RecipientPrivate;

class SCRIVEL_EXPORT Recipient : public Vexa::MultiplyingLineData
{
public:
    using Ptr = QSharedPointer<Recipient>;
    using List = QList<Ptr>;

    enum Type : quint8
    {
        To = 0,
        CC = 1,
        BCC = 2,
        ReplyTo = 3,
        Undefined = 4,
    };

    explicit Recipient(const QString &email = QString(), Type type = To);
    ~Recipient() override;
    Recipient(const Recipient &) = delete;
    Recipient &operator=(const Recipient &) = delete;

    // Empties the address and files the record under To; name, key and encryption action stay.
    void clear() override;
    // Only an address text of length 0 is empty; blanks are not.
    [[nodiscard]] bool isEmpty() const override;

    void setType(Type type);
    [[nodiscard]] Type type() const;
    // The line's text: may hold a display name, comments and several addresses.
    void setEmail(const QString &email);
    [[nodiscard]] QString email() const;
    void setName(const QString &name);
    [[nodiscard]] QString name() const;

    [[nodiscard]] GpgME::Key key() const;
    void setKey(const GpgME::Key &key);
    [[nodiscard]] Sigvard::Action encryptionAction() const;
    void setEncryptionAction(Sigvard::Action action);

    [[nodiscard]] QString typeLabel() const;
    [[nodiscard]] static QString typeLabel(Type type);
    // To, CC, BCC and Reply-To, in the order of the type numbers.
    [[nodiscard]] static QStringList allTypeLabels();
    [[nodiscard]] static int typeToId(Type type);
    // Only the low eight bits count.
    [[nodiscard]] static Type idToType(int id);

private:
    std::unique_ptr<RecipientPrivate> const d;
};
}

Q_DECLARE_METATYPE(Scrivel::Recipient::Ptr)
