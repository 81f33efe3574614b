// Per-type look-ups: how `{{ value.member }}` reads a member of a value that is neither a
// QObject nor a map or list.
#pragma once

#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QMetaType>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <functional>

namespace ZuvoTextTemplate
{
class ZUVOTEXTTEMPLATE_EXPORT MetaType
{
public:
    using LookupFunction = std::function<QVariant(const QVariant &object, const QString &property)>;

    // A registered look-up wins over the generic rules for values of that meta-type. Pointer
    // types are registered under the pointer's own meta-type. A later registration for the same
    // type replaces the earlier one; callers that must not replace one check lookUpRegistered()
    // while holding internalLock().
    static void registerLookUpOperator(int metaTypeId, const LookupFunction &function);

    template <typename T>
    static void registerLookUp(
        const std::function<QVariant(const T &object, const QString &property)> &function)
    {
        registerLookUpOperator(
            qMetaTypeId<T>(), [function](const QVariant &object, const QString &property) {
                return function(object.value<T>(), property);
            });
    }

    static bool lookUpRegistered(int metaTypeId);

    // The member `property` of `object` by the registered look-up; an invalid variant when no
    // look-up is registered for its type.
    static QVariant lookUp(const QVariant &object, const QString &property);

    static QRecursiveMutex &internalLock();

private:
    MetaType() = delete;
};
}
