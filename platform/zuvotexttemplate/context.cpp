/*
 * Holds the variables, auto-escape flag and localizer a template is rendered with, in a private
 * object that each Context owns alone. Inserts go to the innermost scope and lookups walk from
 * there outwards, so a block must pair push() with pop(). The flag and the localizer lie beside
 * the scopes, and pop() does not restore them.
 */
#include "context.h"

#include "context_p.h"
#include "qtlocalizer.h"

#include <QObject>

namespace ZuvoTextTemplate
{
Context::Context()
    : d(new ContextPrivate)
{ }

Context::Context(const QVariantHash &variables)
    : d(new ContextPrivate)
{
    // Replaces the initial empty scope instead of adding one, so these variables become the
    // outermost scope.
    d->scopes.first() = ContextScope(variables);
}

Context::Context(const Context &other)
    : d(new ContextPrivate(*other.d))
{ }

Context &Context::operator=(const Context &other)
{
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

Context::~Context() = default;

void Context::insert(const QString &name, const QVariant &value)
{
    d->scopes.back().insert(name, value);
}

void Context::insert(const QString &name, QObject *object)
{
    d->scopes.back().insert(name, QVariant::fromValue(object));
}

QVariant Context::lookup(const QString &name) const
{
    for (qsizetype i = d->scopes.size() - 1; i >= 0; --i) {
        // Tests for presence, not validity: a name stored with an invalid variant still hides an
        // outer one.
        if (const QVariant *value = d->scopes.at(i).find(name)) {
            return *value;
        }
    }
    return {};
}

void Context::push()
{
    d->scopes.append(ContextScope());
}

void Context::pop()
{
    // The outermost scope holds the caller's variables and stays.
    if (d->scopes.size() > 1) {
        d->scopes.removeLast();
    }
}

bool Context::autoEscape() const
{
    return d->autoEscape;
}

void Context::setAutoEscape(bool autoEscape)
{
    d->autoEscape = autoEscape;
}

void Context::setLocalizer(const QSharedPointer<AbstractLocalizer> &localizer)
{
    d->localizer = localizer;
}

QSharedPointer<AbstractLocalizer> Context::localizer() const
{
    if (d->localizer) {
        return d->localizer;
    }
    // One fallback is shared by all contexts without a localizer of their own.
    static const QSharedPointer<AbstractLocalizer> fallback = QSharedPointer<QtLocalizer>::create();
    return fallback;
}
}
