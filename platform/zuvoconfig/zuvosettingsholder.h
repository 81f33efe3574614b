// The process-wide registration behind a hand-written settings class's self().
//
// A settings base class registers every object while it is constructed and unregisters it when
// destroyed; self() returns the most recently constructed live object, or builds one:
//
//   MeduloSettingsBase::MeduloSettingsBase() : ZuvoConfigSkeleton(QStringLiteral("medulorc"))
//   { ZuvoSettingsHolder<MeduloSettingsBase>::registerObject(this); … items … }
//   MeduloSettingsBase::~MeduloSettingsBase()
//   { ZuvoSettingsHolder<MeduloSettingsBase>::unregisterObject(this); }
//   MeduloSettingsBase *MeduloSettingsBase::self()
//   {
//       if (!ZuvoSettingsHolder<MeduloSettingsBase>::registered()) {
//           auto *settings = new MeduloSettingsBase;
//           ZuvoSettingsHolder<MeduloSettingsBase>::takeOwnership(settings);
//           settings->read();
//       }
//       return ZuvoSettingsHolder<MeduloSettingsBase>::registered();
//   }
//
// Objects handed to takeOwnership() (those self() creates; a subclass's self() hands its object
// to the base's holder too) are deleted at process exit and by ZuvoTestHooks::resetAll(); other
// registered objects belong to whoever made them. A subclass keeping a pointer of its own must
// keep it in a QPointer, which a reset clears. Instantiate the holder only in the library that
// defines the settings class.
#pragma once

#include "zuvocoreaddons/zuvotesthooks.h"

#include <QList>
#include <QPointer>

template <typename T> class ZuvoSettingsHolder
{
public:
    static T *registered() { return holder().current.data(); }

    static void registerObject(T *object) { holder().current = object; }

    // The holder deletes the object at exit or on a test reset.
    static void takeOwnership(T *object) { holder().owned.append(QPointer<T>(object)); }

    static void unregisterObject(T *object)
    {
        if (destroyed()) {
            return;
        }
        Holder &h = holder();
        if (h.current == object) {
            h.current = nullptr;
        }
        h.owned.removeIf(
            [object](const QPointer<T> &p) { return p.isNull() || p.data() == object; });
    }

    static void deleteAll()
    {
        Holder &h = holder();
        const QList<QPointer<T>> objects = h.owned;
        h.owned.clear();
        h.current = nullptr;
        for (const QPointer<T> &p : objects) {
            delete p.data();
        }
    }

private:
    struct Holder
    {
        QPointer<T> current;
        QList<QPointer<T>> owned;
        Holder() { ZuvoTestHooks::registerReset(&ZuvoSettingsHolder::deleteAll); }
        ~Holder()
        {
            destroyed() = true;
            for (const QPointer<T> &p : std::as_const(owned)) {
                delete p.data();
            }
        }
    };

    static bool &destroyed()
    {
        static bool flag = false;
        return flag;
    }
    static Holder &holder()
    {
        static Holder h;
        return h;
    }
};
