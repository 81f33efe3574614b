#include "filter.h"

#if !__has_include("rostrel/model/filter.h")

#include "zuvocoreaddons/zuvorandom.h"

using namespace Rostrel::Core;

namespace
{
int readInt(const ZuvoConfigGroup &grp, const QString &key)
{
    bool ok = false;
    const int value = grp.readEntry(key, QString()).toInt(&ok, 10);
    return ok ? value : 0;
}
}

Filter::Filter(QObject *parent)
    : QObject(parent)
    , mIdentifier(ZuvoRandom::randomString(16))
{ }

Filter::~Filter() = default;

void Filter::generateRandomIdentifier()
{
    mIdentifier = ZuvoRandom::randomString(16);
}

bool Filter::isEmpty() const
{
    return mStatus.isEmpty() && mSearchString.isEmpty() && mTagId.isEmpty();
}

void Filter::clear()
{
    mStatus.clear();
    mSearchString.clear();
    mTagId.clear();
}

QList<Olvenda::MessageStatus> Filter::status() const
{
    return mStatus;
}

void Filter::setStatus(const QList<Olvenda::MessageStatus> &lst)
{
    mStatus = lst;
}

QStringList Filter::tagId() const
{
    return mTagId;
}

void Filter::setTagId(const QStringList &tagId)
{
    mTagId = tagId;
}

void Filter::addTagId(const QString &tagId)
{
    mTagId.append(tagId);
}

QString Filter::searchString() const
{
    return mSearchString;
}

void Filter::setSearchString(const QString &search, int options)
{
    mSearchString = search.trimmed();
    mOptions = options;
}

int Filter::currentOptions() const
{
    return mOptions;
}

void Filter::setCurrentOptions(int options)
{
    mOptions = options;
}

QString Filter::identifier() const
{
    return mIdentifier;
}

void Filter::setIdentifier(const QString &newIdentifier)
{
    mIdentifier = newIdentifier;
}

QString Filter::filterName() const
{
    return mFilterName;
}

void Filter::setFilterName(const QString &newFilterName)
{
    mFilterName = newFilterName;
}

QString Filter::iconName() const
{
    return mIconName;
}

void Filter::setIconName(const QString &newIconName)
{
    mIconName = newIconName;
}

void Filter::save(const ZuvoSharedConfig::Ptr &config, const QString &filtername,
    const QString &iconName, int index)
{
    ZuvoConfigGroup general(config, QStringLiteral("General"));
    if (index == -1) {
        index = readInt(general, QStringLiteral("NumberFilter"));
    }
    ZuvoConfigGroup grp(config, QStringLiteral("Filter_%1").arg(index));
    grp.writeEntry(QStringLiteral("name"), filtername);
    if (!iconName.isEmpty()) {
        grp.writeEntry(QStringLiteral("iconName"), iconName);
    }
    grp.writeEntry(QStringLiteral("searchString"), mSearchString);
    grp.writeEntry(QStringLiteral("searchOptions"), mOptions);
    grp.writeEntry(QStringLiteral("tagId"), mTagId);
    grp.writeEntry(QStringLiteral("identifier"), mIdentifier);
    QList<int> lst;
    lst.reserve(mStatus.size());
    for (const Olvenda::MessageStatus &status : std::as_const(mStatus)) {
        lst << status.toQInt32();
    }
    grp.writeEntry(QStringLiteral("status"), QVariant::fromValue(lst));
    grp.sync();
    general.writeEntry(QStringLiteral("NumberFilter"), index + 1);
    general.sync();
    config->reparseConfiguration();
}

Filter *Filter::load(const ZuvoSharedConfig::Ptr &config, int index)
{
    const ZuvoConfigGroup general(config, QStringLiteral("General"));
    if (index < 0 || index >= readInt(general, QStringLiteral("NumberFilter"))) {
        return nullptr;
    }
    return loadFromConfigGroup(ZuvoConfigGroup(config, QStringLiteral("Filter_%1").arg(index)));
}

Filter *Filter::loadFromConfigGroup(const ZuvoConfigGroup &grp)
{
    auto filter = new Filter;
    filter->setSearchString(grp.readEntry(QStringLiteral("searchString"), QString()),
        readInt(grp, QStringLiteral("searchOptions")));
    filter->setTagId(grp.readEntry(QStringLiteral("tagId"), QStringList()));
    filter->setIdentifier(grp.readEntry(QStringLiteral("identifier"), QString()));
    filter->setFilterName(grp.readEntry(QStringLiteral("name"), QString()));
    filter->setIconName(grp.readEntry(QStringLiteral("iconName"), QString()));
    const QList<int> lst = grp.readEntry(QStringLiteral("status"), QList<int>());
    QList<Olvenda::MessageStatus> statuses;
    statuses.reserve(lst.size());
    for (int value : lst) {
        statuses << Olvenda::MessageStatus::fromQInt32(value);
    }
    filter->setStatus(statuses);
    filter->setCurrentOptions(readInt(grp, QStringLiteral("searchOptions")));
    return filter;
}

#endif
