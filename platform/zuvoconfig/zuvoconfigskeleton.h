// The configuration skeleton with the GUI item kinds: colours and fonts.
#pragma once

#include "zuvoconfig/zuvoconfig_export.h"
#include "zuvoconfig/zuvocoreconfigskeleton.h"

#include <QColor>
#include <QFont>

class ZUVOCONFIG_EXPORT ZuvoConfigSkeleton : public ZuvoCoreConfigSkeleton
{
    Q_OBJECT
public:
    // Works on the caller's QColor by reference, so that variable has to exist as long as the item
    // is used.
    class ZUVOCONFIG_EXPORT ItemColor : public ZuvoConfigSkeletonGenericItem<QColor>
    {
    public:
        ItemColor(const QString &group, const QString &key, QColor &reference,
            const QColor &defaultValue = QColor(128, 128, 128));
    };

    class ZUVOCONFIG_EXPORT ItemFont : public ZuvoConfigSkeletonGenericItem<QFont>
    {
    public:
        // The default argument is evaluated at the call, so it is the application's default font
        // of that moment.
        ItemFont(const QString &group, const QString &key, QFont &reference,
            const QFont &defaultValue = QFont());
    };

    explicit ZuvoConfigSkeleton(const QString &configname = QString(), QObject *parent = nullptr);
    // A null config is replaced by one the base class opens itself.
    explicit ZuvoConfigSkeleton(ZuvoSharedConfig::Ptr config, QObject *parent = nullptr);
    ~ZuvoConfigSkeleton() override;

    // Returns a pointer the skeleton owns; adding another item with the same name deletes this
    // one.
    ItemColor *addItemColor(const QString &name, QColor &reference,
        const QColor &defaultValue = QColor(128, 128, 128), const QString &key = QString());
    ItemFont *addItemFont(const QString &name, QFont &reference,
        const QFont &defaultValue = QFont(), const QString &key = QString());
};
