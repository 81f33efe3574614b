// One rule of the user about the DKIM signing of a sender's mail.
#pragma once

#include "medulo/medulo_export.h"

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Medulo
{
class DKIMRulePrivate;

class MEDULO_EXPORT DKIMRule
{
    Q_GADGET
public:
    enum class RuleType : quint8
    {
        Unknown = 0,
        MustBeSigned = 1,
        CanBeSigned = 2,
        IgnoreEmailNotSigned = 3,
    };
    Q_ENUM(RuleType)

    DKIMRule();
    DKIMRule(const DKIMRule &other);
    DKIMRule &operator=(const DKIMRule &other);
    ~DKIMRule();

    // Domain and sender set, and a rule type.
    [[nodiscard]] bool isValid() const;

    // The signing domains (d= values) accepted for the sender.
    [[nodiscard]] QList<QString> signedDomainIdentifier() const;
    void setSignedDomainIdentifier(const QList<QString> &list);

    [[nodiscard]] QString domain() const;
    void setDomain(const QString &domain);

    // "*" stands for any sender.
    [[nodiscard]] QString from() const;
    void setFrom(const QString &from);

    [[nodiscard]] QString listId() const;
    void setListId(const QString &listId);

    [[nodiscard]] RuleType ruleType() const;
    void setRuleType(RuleType type);

    [[nodiscard]] int priority() const;
    void setPriority(int priority);

    [[nodiscard]] bool enabled() const;
    void setEnabled(bool enabled);

    [[nodiscard]] bool operator==(const DKIMRule &other) const;
    [[nodiscard]] bool operator!=(const DKIMRule &other) const;

private:
    QSharedDataPointer<DKIMRulePrivate> d;
};

MEDULO_EXPORT QDebug operator<<(QDebug d, const DKIMRule &t);
}

Q_DECLARE_METATYPE(Medulo::DKIMRule)
