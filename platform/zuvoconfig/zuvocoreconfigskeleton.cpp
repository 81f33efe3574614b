/*
 * Moves settings between the variables of a settings object and one shared configuration, through
 * a list of items that each refer to one variable. addItem() takes over an item and reads it at
 * once; read() and save() walk the list in the order of adding and then call a usr hook for what a
 * subclass handles itself. save() syncs last and signals only on success. The add methods use the
 * group current at the call, so setCurrentGroup() comes first. Item pointers stay valid until the
 * item is removed or replaced or the skeleton ends.
 */
#include "zuvocoreconfigskeleton.h"

#include "zuvoconfig_debug.h"

class ZuvoCoreConfigSkeletonPrivate
{
public:
    ZuvoSharedConfig::Ptr config;
    // The group of items added before any setCurrentGroup().
    QString currentGroup = QStringLiteral("No Group");
    ZuvoConfigSkeletonItem::List items;
    // Finds the items of the list above by name and must change together with it. The name is
    // taken when the item is added; a later setName() on the item is not followed here.
    QHash<QString, ZuvoConfigSkeletonItem *> itemsByName;
    // True while useDefaults() has values and defaults exchanged.
    bool useDefaults = false;

    ~ZuvoCoreConfigSkeletonPrivate() { qDeleteAll(items); }
};

ZuvoCoreConfigSkeleton::ItemString::ItemString(
    const QString &group, const QString &key, QString &reference, const QString &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QString>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemBool::ItemBool(
    const QString &group, const QString &key, bool &reference, bool defaultValue)
    : ZuvoConfigSkeletonGenericItem<bool>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemInt::ItemInt(
    const QString &group, const QString &key, qint32 &reference, qint32 defaultValue)
    : ZuvoConfigSkeletonNumericItem<qint32>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemUInt::ItemUInt(
    const QString &group, const QString &key, quint32 &reference, quint32 defaultValue)
    : ZuvoConfigSkeletonNumericItem<quint32>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemLongLong::ItemLongLong(
    const QString &group, const QString &key, qint64 &reference, qint64 defaultValue)
    : ZuvoConfigSkeletonNumericItem<qint64>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemDouble::ItemDouble(
    const QString &group, const QString &key, double &reference, double defaultValue)
    : ZuvoConfigSkeletonNumericItem<double>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemStringList::ItemStringList(const QString &group, const QString &key,
    QStringList &reference, const QStringList &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QStringList>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemIntList::ItemIntList(
    const QString &group, const QString &key, QList<int> &reference, const QList<int> &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QList<int>>(group, key, reference, defaultValue)
{ }

ZuvoCoreConfigSkeleton::ItemUrlList::ItemUrlList(const QString &group, const QString &key,
    QList<QUrl> &reference, const QList<QUrl> &defaultValue)
    : ZuvoConfigSkeletonGenericItem<QList<QUrl>>(group, key, reference, defaultValue)
{ }

// The value is the position of a choice in the list, counted from 0.
ZuvoCoreConfigSkeleton::ItemEnum::ItemEnum(const QString &group, const QString &key,
    qint32 &reference, const QList<Choice> &choices, qint32 defaultValue)
    : ItemInt(group, key, reference, defaultValue)
    , mChoices(choices)
{ }

QList<ZuvoCoreConfigSkeleton::ItemEnum::Choice> ZuvoCoreConfigSkeleton::ItemEnum::choices() const
{
    return mChoices;
}

void ZuvoCoreConfigSkeleton::ItemEnum::setChoices(const QList<Choice> &choices)
{
    // Does not read the entry again. addItem() reads an item at once, so the choices should be
    // complete before that, or stored names are not recognised.
    mChoices = choices;
}

void ZuvoCoreConfigSkeleton::ItemEnum::setStoredByName(bool byName)
{
    // Affects writing alone, as valueOf() takes names and numbers either way. An entry keeps its
    // old form until its value changes, because unchanged values are not written.
    mStoredByName = byName;
}

bool ZuvoCoreConfigSkeleton::ItemEnum::isStoredByName() const
{
    return mStoredByName;
}

// Tries the names first, then a number. With the choices "Small" and "Large", " large " gives 1,
// "0" gives 0, "7" gives 7 since numbers are not checked against the list, and "huge" gives the
// fallback. Of names that differ only in case, the first one wins.
qint32 ZuvoCoreConfigSkeleton::ItemEnum::valueOf(const QString &text, qint32 fallback) const
{
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i < mChoices.size(); ++i) {
        // Choices without a name are skipped, so an empty text does not match them and ends as the
        // fallback.
        if (!mChoices.at(i).name.isEmpty()
            && mChoices.at(i).name.compare(trimmed, Qt::CaseInsensitive) == 0) {
            return qint32(i);
        }
    }
    bool ok = false;
    const qint32 number = trimmed.toInt(&ok);
    return ok ? number : fallback;
}

// The counterpart of valueOf(). When storing by name, 1 becomes "Large" in a list of "Small" and
// "Large"; a value outside the list or without a name is written as its number, so it is not lost.
QString ZuvoCoreConfigSkeleton::ItemEnum::textOf(qint32 value) const
{
    if (mStoredByName && value >= 0 && value < mChoices.size()
        && !mChoices.at(value).name.isEmpty()) {
        return mChoices.at(value).name;
    }
    return QString::number(value);
}

// Replaces the generic read, which would convert the text straight to a number and so turn a
// stored name into the default.
void ZuvoCoreConfigSkeleton::ItemEnum::readConfig(ZuvoConfig *config)
{
    const ZuvoConfigGroup cg = configGroup(config);
    mReference = cg.hasKey(key()) ? valueOf(cg.readEntry(key(), QString()), mDefault) : mDefault;
    // Marks the value as unchanged, so that writeConfig() skips it until someone alters it.
    mLoadedValue = mReference;
    readImmutability(cg);
}

void ZuvoCoreConfigSkeleton::ItemEnum::writeConfig(ZuvoConfig *config)
{
    if (mReference == mLoadedValue || isImmutable()) {
        return;
    }
    ZuvoConfigGroup cg = configGroup(config);
    // Take a default of 1 and a value changed from 2 back to 1. If no system-wide copy sets the
    // key, the user's entry is removed; if one does, the 1 is written out.
    if (mReference == mDefault && !cg.hasDefault(key())) {
        cg.revertToDefault(key());
    } else {
        cg.writeEntry(key(), textOf(mReference));
    }
    mLoadedValue = mReference;
}

void ZuvoCoreConfigSkeleton::ItemEnum::readDefault(ZuvoConfig *config)
{
    const bool wasReadingDefaults = config->readDefaults();
    // This switch belongs to the configuration, which others may share, so the former state is put
    // back at the end. The value variable is not touched here.
    config->setReadDefaults(true);
    const ZuvoConfigGroup cg = configGroup(config);
    if (cg.hasKey(key())) {
        mDefault = valueOf(cg.readEntry(key(), QString()), mDefault);
    }
    config->setReadDefaults(wasReadingDefaults);
}

ZuvoCoreConfigSkeleton::ZuvoCoreConfigSkeleton(const QString &configname, QObject *parent)
    : ZuvoCoreConfigSkeleton(ZuvoSharedConfig::openConfig(configname), parent)
{ }

ZuvoCoreConfigSkeleton::ZuvoCoreConfigSkeleton(ZuvoSharedConfig::Ptr config, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZuvoCoreConfigSkeletonPrivate>())
{
    // The other methods use d->config without a test, so a null argument is replaced here.
    d->config = config ? config : ZuvoSharedConfig::openConfig();
}

ZuvoCoreConfigSkeleton::~ZuvoCoreConfigSkeleton() = default;

// Changes the variables in memory; the configuration sees nothing of it before save().
void ZuvoCoreConfigSkeleton::setDefaults()
{
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        item->setDefault();
    }
    usrSetDefaults();
}

void ZuvoCoreConfigSkeleton::load()
{
    // Comes before read() to pick up what has changed in the file. read() alone takes what the
    // configuration already holds, and either way unsaved changes to the variables are
    // overwritten.
    d->config->reparseConfiguration();
    read();
}

void ZuvoCoreConfigSkeleton::read()
{
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        item->readConfig(d->config.data());
    }
    usrRead();
}

bool ZuvoCoreConfigSkeleton::save()
{
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        item->writeConfig(d->config.data());
    }
    // The hook runs before the sync so that its entries go out with those of the items. If it
    // returns false, the items have already passed their values to the configuration, but there is
    // no sync and no signal.
    if (!usrSave()) {
        return false;
    }
    if (!d->config->sync()) {
        qCWarning(ZUVOCONFIG_LOG) << "Could not save settings to" << d->config->filePath();
        return false;
    }
    // Emitted after any successful save, even when no value was different.
    Q_EMIT configChanged();
    return true;
}

// Looks at the items alone, so it is true for an empty skeleton and ignores what a subclass keeps
// outside its items.
bool ZuvoCoreConfigSkeleton::isDefaults() const
{
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        if (!item->isDefault()) {
            return false;
        }
    }
    return true;
}

bool ZuvoCoreConfigSkeleton::isSaveNeeded() const
{
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        if (item->isSaveNeeded()) {
            return true;
        }
    }
    return false;
}

void ZuvoCoreConfigSkeleton::setCurrentGroup(const QString &group)
{
    d->currentGroup = group;
}

QString ZuvoCoreConfigSkeleton::currentGroup() const
{
    return d->currentGroup;
}

// Takes ownership. An empty name keeps the one the item has, which is its key unless set
// otherwise.
void ZuvoCoreConfigSkeleton::addItem(ZuvoConfigSkeletonItem *item, const QString &name)
{
    if (!item) {
        return;
    }
    if (!name.isEmpty()) {
        item->setName(name);
    }
    if (ZuvoConfigSkeletonItem *old = d->itemsByName.value(item->name())) {
        if (old == item) {
            // Adding the same item again must end here, or the code below would delete the item it
            // is about to insert.
            return;
        }
        qCWarning(ZUVOCONFIG_LOG) << "Replacing settings item" << item->name();
        d->items.removeOne(old);
        delete old;
    }
    d->items.append(item);
    d->itemsByName.insert(item->name(), item);
    // The default comes first because readConfig() falls back on it. With 5 in the code, 8 in a
    // system-wide copy and no user entry, the default becomes 8 and so does the variable, whatever
    // it held before.
    item->readDefault(d->config.data());
    item->readConfig(d->config.data());
}

namespace
{
// Shared by the add methods below. An empty key is replaced by the name, so addItemInt("Width", w,
// 80) is stored as "Width".
template <typename Item, typename T>
Item *makeItem(ZuvoCoreConfigSkeleton *skeleton, const QString &name, T &reference,
    const T &defaultValue, const QString &key)
{
    auto *item
        = new Item(skeleton->currentGroup(), key.isEmpty() ? name : key, reference, defaultValue);
    skeleton->addItem(item, name);
    return item;
}
}

ZuvoCoreConfigSkeleton::ItemString *ZuvoCoreConfigSkeleton::addItemString(
    const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    return makeItem<ItemString>(this, name, reference, defaultValue, key);
}

ZuvoCoreConfigSkeleton::ItemBool *ZuvoCoreConfigSkeleton::addItemBool(
    const QString &name, bool &reference, bool defaultValue, const QString &key)
{
    return makeItem<ItemBool>(this, name, reference, defaultValue, key);
}

// Bounds are set on the returned item, after its value was read. setMinValue(100) on a value read
// as 80 raises it to 100 and still counts it as unchanged.
ZuvoCoreConfigSkeleton::ItemInt *ZuvoCoreConfigSkeleton::addItemInt(
    const QString &name, qint32 &reference, qint32 defaultValue, const QString &key)
{
    return makeItem<ItemInt>(this, name, reference, defaultValue, key);
}

ZuvoCoreConfigSkeleton::ItemUInt *ZuvoCoreConfigSkeleton::addItemUInt(
    const QString &name, quint32 &reference, quint32 defaultValue, const QString &key)
{
    return makeItem<ItemUInt>(this, name, reference, defaultValue, key);
}

ZuvoCoreConfigSkeleton::ItemLongLong *ZuvoCoreConfigSkeleton::addItemLongLong(
    const QString &name, qint64 &reference, qint64 defaultValue, const QString &key)
{
    return makeItem<ItemLongLong>(this, name, reference, defaultValue, key);
}

// Changes are found by exact comparison, so even a tiny rounding difference makes the item need
// saving.
ZuvoCoreConfigSkeleton::ItemDouble *ZuvoCoreConfigSkeleton::addItemDouble(
    const QString &name, double &reference, double defaultValue, const QString &key)
{
    return makeItem<ItemDouble>(this, name, reference, defaultValue, key);
}

ZuvoCoreConfigSkeleton::ItemStringList *ZuvoCoreConfigSkeleton::addItemStringList(
    const QString &name, QStringList &reference, const QStringList &defaultValue,
    const QString &key)
{
    return makeItem<ItemStringList>(this, name, reference, defaultValue, key);
}

ZuvoCoreConfigSkeleton::ItemIntList *ZuvoCoreConfigSkeleton::addItemIntList(
    const QString &name, QList<int> &reference, const QList<int> &defaultValue, const QString &key)
{
    return makeItem<ItemIntList>(this, name, reference, defaultValue, key);
}

ZuvoConfig *ZuvoCoreConfigSkeleton::config()
{
    // A borrowed pointer; callers that may outlive the skeleton should hold sharedConfig().
    return d->config.data();
}

const ZuvoConfig *ZuvoCoreConfigSkeleton::config() const
{
    return d->config.data();
}

ZuvoSharedConfig::Ptr ZuvoCoreConfigSkeleton::sharedConfig() const
{
    return d->config;
}

// Null is ignored. The items keep their values and defaults from the former configuration; read()
// or load() fetches the values, while defaults are read only in addItem().
void ZuvoCoreConfigSkeleton::setSharedConfig(ZuvoSharedConfig::Ptr config)
{
    if (config) {
        d->config = config;
    }
}

// The list is a copy, but the items in it still belong to the skeleton.
ZuvoConfigSkeletonItem::List ZuvoCoreConfigSkeleton::items() const
{
    return d->items;
}

ZuvoConfigSkeletonItem *ZuvoCoreConfigSkeleton::findItem(const QString &name) const
{
    return d->itemsByName.value(name);
}

void ZuvoCoreConfigSkeleton::removeItem(const QString &name)
{
    // An unknown name does nothing. Only the item goes; its variable and the stored entry stay as
    // they are.
    if (ZuvoConfigSkeletonItem *item = d->itemsByName.take(name)) {
        d->items.removeOne(item);
        delete item;
    }
}

void ZuvoCoreConfigSkeleton::clearItems()
{
    qDeleteAll(d->items);
    d->items.clear();
    d->itemsByName.clear();
}

bool ZuvoCoreConfigSkeleton::isImmutable(const QString &name) const
{
    const ZuvoConfigSkeletonItem *item = findItem(name);
    // False for an unknown name; otherwise the state found when the item was last read.
    return item && item->isImmutable();
}

// Returns the state before the call. With value 7 and default 5, useDefaults(true) shows 5 and
// keeps 7 in the default's place; useDefaults(false) swaps them back.
bool ZuvoCoreConfigSkeleton::useDefaults(bool b)
{
    // A second swap would undo the first, so a repeated call must change nothing.
    if (b == d->useDefaults) {
        return d->useDefaults;
    }
    d->useDefaults = b;
    for (ZuvoConfigSkeletonItem *item : std::as_const(d->items)) {
        item->swapDefault();
    }
    // The hook's return value is not used.
    usrUseDefaults(b);
    return !d->useDefaults;
}

bool ZuvoCoreConfigSkeleton::usrUseDefaults(bool b)
{
    Q_UNUSED(b)
    return false;
}

void ZuvoCoreConfigSkeleton::usrSetDefaults() { }

// Called after the items are read, so an override can work from their new values.
void ZuvoCoreConfigSkeleton::usrRead() { }

bool ZuvoCoreConfigSkeleton::usrSave()
{
    return true;
}
