// Private to Olvenda: not installed, not part of its API (tests may include it).
#pragma once

#include <QByteArray>
#include <QString>

namespace Olvenda
{
// A value of which many thousand items and records hold only a handful (a MIME type, a payload
// format): each points to the one copy of it instead of holding one of its own.
// The copies are kept for as long as the process runs (there are few) and made on any thread.
// Null stays null, and an empty value is a value.
template <typename T> class Interned
{
public:
    Interned() = default;
    explicit Interned(const T &value)
        : mValue(value.isNull() ? nullptr : intern(value))
    { }
    Interned &operator=(const T &value)
    {
        *this = Interned(value);
        return *this;
    }
    const T &value() const { return mValue ? *mValue : none(); }
    operator const T &() const { return value(); }
    bool isEmpty() const { return value().isEmpty(); }
    void clear() { mValue = nullptr; }
    // Equal values are one copy.
    friend bool operator==(const Interned &a, const Interned &b) { return a.mValue == b.mValue; }
    friend bool operator!=(const Interned &a, const Interned &b) { return a.mValue != b.mValue; }

private:
    static const T *intern(const T &value);
    static const T &none()
    {
        static const T null;
        return null;
    }

    const T *mValue = nullptr;
};
}
