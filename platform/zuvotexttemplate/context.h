// The variables a template is rendered with.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <memory>

class QObject;

namespace ZuvoTextTemplate
{
class AbstractLocalizer;
class ContextPrivate;

// A stack of scopes: `for` and `with` push one for their variables, so inner names shadow outer
// ones until the block ends. Auto-escaping starts on.
class ZUVOTEXTTEMPLATE_EXPORT Context
{
public:
    Context();
    explicit Context(const QVariantHash &variables);
    Context(const Context &other);
    Context &operator=(const Context &other);
    ~Context();

    // Into the innermost scope.
    void insert(const QString &name, const QVariant &value);
    void insert(const QString &name, QObject *object);
    // The value of the innermost scope that has `name`; an invalid variant when none has.
    QVariant lookup(const QString &name) const;

    void push();
    void pop();

    bool autoEscape() const;
    void setAutoEscape(bool autoEscape);

    // When none is set, a QtLocalizer without a domain is used.
    void setLocalizer(const QSharedPointer<AbstractLocalizer> &localizer);
    QSharedPointer<AbstractLocalizer> localizer() const;

private:
    friend class ContextPrivate;
    std::unique_ptr<ContextPrivate> const d;
};
}
