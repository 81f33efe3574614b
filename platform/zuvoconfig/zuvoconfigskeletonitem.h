// One setting of a configuration skeleton: where it is stored (group, key), how it is shown
// (name, label, tool tip, what's-this) and the value member of the settings object it feeds.
#pragma once

#include "zuvoconfig/zuvoconfig_export.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class ZuvoConfig;
class ZuvoConfigSkeletonItemPrivate;

class ZUVOCONFIG_EXPORT ZuvoConfigSkeletonItem
{
public:
    using List = QList<ZuvoConfigSkeletonItem *>;

    ZuvoConfigSkeletonItem(const QString &group, const QString &key);
    ZuvoConfigSkeletonItem(const ZuvoConfigSkeletonItem &) = delete;
    ZuvoConfigSkeletonItem &operator=(const ZuvoConfigSkeletonItem &) = delete;
    virtual ~ZuvoConfigSkeletonItem();

    void setGroup(const QString &group);
    QString group() const;
    void setKey(const QString &key);
    QString key() const;
    // The name the skeleton knows the item by; the key unless set otherwise.
    void setName(const QString &name);
    QString name() const;

    void setLabel(const QString &label);
    QString label() const;
    void setToolTip(const QString &toolTip);
    QString toolTip() const;
    void setWhatsThis(const QString &whatsThis);
    QString whatsThis() const;

    // Reads the value member from the configuration, clamped where the item has bounds.
    virtual void readConfig(ZuvoConfig *config) = 0;
    // Writes the value member when it changed since it was read. A value equal to the default
    // is not stored: the key is removed, so a later change of the default reaches the user.
    virtual void writeConfig(ZuvoConfig *config) = 0;
    // Takes the default from the system-wide copies of the file, when they give one.
    virtual void readDefault(ZuvoConfig *config) = 0;

    virtual void setProperty(const QVariant &value) = 0;
    virtual QVariant property() const = 0;
    virtual bool isEqual(const QVariant &value) const = 0;
    virtual QVariant minValue() const;
    virtual QVariant maxValue() const;

    // Sets the value member to the default.
    virtual void setDefault() = 0;
    // Exchanges value and default; the skeleton's useDefaults() relies on it.
    virtual void swapDefault() = 0;
    virtual QVariant getDefault() const = 0;

    bool isImmutable() const;
    bool isDefault() const;
    // True when the value member differs from what was last read or written.
    virtual bool isSaveNeeded() const = 0;

protected:
    void readImmutability(const ZuvoConfigGroup &group);
    ZuvoConfigGroup configGroup(ZuvoConfig *config) const;

private:
    std::unique_ptr<ZuvoConfigSkeletonItemPrivate> const d;
};

// An item over a value member of type T.
template <typename T> class ZuvoConfigSkeletonGenericItem : public ZuvoConfigSkeletonItem
{
public:
    ZuvoConfigSkeletonGenericItem(
        const QString &group, const QString &key, T &reference, T defaultValue)
        : ZuvoConfigSkeletonItem(group, key)
        , mReference(reference)
        , mDefault(defaultValue)
        , mLoadedValue(defaultValue)
    { }

    void setValue(const T &v) { mReference = v; }
    T &value() { return mReference; }
    const T &value() const { return mReference; }
    void setDefaultValue(const T &v) { mDefault = v; }

    void readConfig(ZuvoConfig *config) override
    {
        const ZuvoConfigGroup cg = configGroup(config);
        mReference = cg.readEntry(key(), mDefault);
        mLoadedValue = mReference;
        readImmutability(cg);
    }
    void writeConfig(ZuvoConfig *config) override
    {
        if (mReference == mLoadedValue || isImmutable()) {
            return;
        }
        ZuvoConfigGroup cg = configGroup(config);
        if (mReference == mDefault && !cg.hasDefault(key())) {
            cg.revertToDefault(key());
        } else {
            cg.writeEntry(key(), mReference);
        }
        mLoadedValue = mReference;
    }
    void readDefault(ZuvoConfig *config) override
    {
        const bool wasReadingDefaults = config->readDefaults();
        config->setReadDefaults(true);
        mDefault = configGroup(config).readEntry(key(), mDefault);
        config->setReadDefaults(wasReadingDefaults);
    }

    void setProperty(const QVariant &v) override { mReference = qvariant_cast<T>(v); }
    QVariant property() const override { return QVariant::fromValue(mReference); }
    bool isEqual(const QVariant &v) const override { return mReference == qvariant_cast<T>(v); }

    void setDefault() override { mReference = mDefault; }
    void swapDefault() override
    {
        if (!(mReference == mDefault)) {
            std::swap(mReference, mDefault);
        }
    }
    QVariant getDefault() const override { return QVariant::fromValue(mDefault); }
    bool isSaveNeeded() const override { return !(mReference == mLoadedValue); }

protected:
    T &mReference;
    T mDefault;
    T mLoadedValue;
};

// A numeric item with optional bounds, applied whenever the value is read or set.
template <typename T> class ZuvoConfigSkeletonNumericItem : public ZuvoConfigSkeletonGenericItem<T>
{
public:
    using ZuvoConfigSkeletonGenericItem<T>::ZuvoConfigSkeletonGenericItem;

    // Bounds set after the item was read apply to the value at once.
    void setMinValue(T v)
    {
        mMin = v;
        mHasMin = true;
        applyBounds();
    }
    void setMaxValue(T v)
    {
        mMax = v;
        mHasMax = true;
        applyBounds();
    }
    QVariant minValue() const override { return mHasMin ? QVariant::fromValue(mMin) : QVariant(); }
    QVariant maxValue() const override { return mHasMax ? QVariant::fromValue(mMax) : QVariant(); }

    void setValue(const T &v) { this->mReference = bounded(v); }
    void setProperty(const QVariant &v) override
    {
        this->mReference = bounded(qvariant_cast<T>(v));
    }
    void readConfig(ZuvoConfig *config) override
    {
        ZuvoConfigSkeletonGenericItem<T>::readConfig(config);
        this->mReference = bounded(this->mReference);
        this->mLoadedValue = this->mReference;
    }

    T bounded(T v) const
    {
        if (mHasMin && v < mMin) {
            return mMin;
        }
        if (mHasMax && v > mMax) {
            return mMax;
        }
        return v;
    }

private:
    void applyBounds()
    {
        const bool unchanged = this->mReference == this->mLoadedValue;
        this->mReference = bounded(this->mReference);
        if (unchanged) {
            this->mLoadedValue = this->mReference;
        }
    }

    T mMin = T();
    T mMax = T();
    bool mHasMin = false;
    bool mHasMax = false;
};
