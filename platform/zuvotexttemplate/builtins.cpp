/*
 * Collects the built-in tags and filters in one library object, built on the first call of
 * library() and shared from then on. The constructor fills both hashes, and the getters return
 * implicitly shared copies of them.
 */
#include "builtins_p.h"

namespace ZuvoTextTemplate::Builtins
{
namespace
{
class BuiltinLibrary : public TagLibraryInterface
{
public:
    BuiltinLibrary()
    {
        addDefaultTags(&mFactories);
        addI18nTags(&mFactories);
        addDefaultFilters(&mFilters);
    }
    QHash<QString, QSharedPointer<AbstractNodeFactory>> nodeFactories() const override
    {
        return mFactories;
    }
    QHash<QString, QSharedPointer<Filter>> filters() const override { return mFilters; }

private:
    QHash<QString, QSharedPointer<AbstractNodeFactory>> mFactories;
    QHash<QString, QSharedPointer<Filter>> mFilters;
};
}

const TagLibraryInterface &library()
{
    static const BuiltinLibrary builtins;
    return builtins;
}
}
