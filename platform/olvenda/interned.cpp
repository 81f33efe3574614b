#include "interned_p.h"

#include <QMutex>

#include <set>

using namespace Olvenda;

template <typename T> const T *Interned<T>::intern(const T &value)
{
    // A set's elements stay where they are as it grows.
    static QMutex mutex;
    static std::set<T> values;
    const QMutexLocker lock(&mutex);
    return &*values.insert(value).first;
}

template class Olvenda::Interned<QString>;
template class Olvenda::Interned<QByteArray>;
