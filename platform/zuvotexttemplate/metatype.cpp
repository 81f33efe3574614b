/*
 * Keeps one process-wide table from meta-type id to look-up function, filled by registration and
 * read while templates resolve members. The table is guarded by internalLock(), and an atomic
 * count beside it answers the empty case without locking. The lock is recursive so that a caller
 * can hold it across lookUpRegistered() and a registration.
 */
#include "metatype.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutexLocker>

namespace ZuvoTextTemplate
{
namespace
{
struct Registry
{
    QHash<int, MetaType::LookupFunction> functions;
    // Lets the common case, a type without a look-up, skip the lock.
    QAtomicInt count;
};

Registry &registry()
{
    // Built on first use, so registrations made during static initialisation work too.
    static Registry r;
    return r;
}
}

QRecursiveMutex &MetaType::internalLock()
{
    static QRecursiveMutex mutex;
    return mutex;
}

void MetaType::registerLookUpOperator(int metaTypeId, const LookupFunction &function)
{
    QMutexLocker locker(&internalLock());
    Registry &r = registry();
    r.functions.insert(metaTypeId, function);
    // Published after the insert, still under the lock.
    r.count.storeRelease(int(r.functions.size()));
}

bool MetaType::lookUpRegistered(int metaTypeId)
{
    Registry &r = registry();
    if (r.count.loadAcquire() == 0) {
        return false;
    }
    QMutexLocker locker(&internalLock());
    return r.functions.contains(metaTypeId);
}

QVariant MetaType::lookUp(const QVariant &object, const QString &property)
{
    // Copied out so that the function runs without the lock held; it may be slow or use this class
    // itself.
    LookupFunction function;
    {
        QMutexLocker locker(&internalLock());
        function = registry().functions.value(object.userType());
    }
    if (!function) {
        return {};
    }
    return function(object, property);
}
}
