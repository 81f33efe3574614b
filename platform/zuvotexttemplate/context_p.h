// Private to ZuvoTextTemplate: not installed, not part of its API (tests may include it).
#pragma once

#include "zuvotexttemplate/abstractlocalizer.h"
#include "zuvotexttemplate/context.h"

#include <QList>
#include <QSharedPointer>
#include <QVarLengthArray>
#include <QVariantHash>

#include <utility>

namespace ZuvoTextTemplate
{
// The names of one scope. A template sets a few per scope (a loop variable, a part, a flag), and
// a context is made for every part of every message shown: in a short list they cost one
// allocation where a hash costs three, and are found as fast. Names beyond a handful, and those
// of a hash the context was made from, are kept in a hash.
class ContextScope
{
public:
    ContextScope() = default;
    explicit ContextScope(const QVariantHash &variables)
        : mHash(variables)
    { }

    const QVariant *find(const QString &name) const
    {
        for (const auto &[key, value] : mList) {
            if (key == name) {
                return &value;
            }
        }
        const auto it = mHash.constFind(name);
        return it != mHash.constEnd() ? &*it : nullptr;
    }

    void insert(const QString &name, const QVariant &value)
    {
        for (auto &[key, old] : mList) {
            if (key == name) {
                old = value;
                return;
            }
        }
        if (mList.size() >= MaximumListed || mHash.contains(name)) {
            mHash.insert(name, value);
            return;
        }
        if (mList.isEmpty()) {
            mList.reserve(4);
        }
        mList.append({ name, value });
    }

private:
    static constexpr qsizetype MaximumListed = 8;
    QList<std::pair<QString, QVariant>> mList;
    QVariantHash mHash;
};

class ContextPrivate
{
public:
    static ContextPrivate *get(Context *context) { return context->d.get(); }

    // Rarely deeper than a loop in an include.
    QVarLengthArray<ContextScope, 4> scopes { ContextScope() };
    QSharedPointer<AbstractLocalizer> localizer;
    bool autoEscape = true;
    // Guards against templates that include each other by variable name at render time.
    int includeDepth = 0;
};
}
