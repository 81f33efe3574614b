#include "filter.h"

#include "messageitem.h"

#include <olvenda/emailquery.h>
#include <strux/converttext.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvocoreaddons/zuvorandom.h>

#include <QMetaEnum>

using namespace Rostrel::Core;

namespace
{
int intEntry(const ZuvoConfigGroup &group, const QString &key)
{
    bool ok = false;
    const int value = group.readEntry(key, QString()).toInt(&ok);
    return ok ? value : 0;
}
}

Filter::Filter(QObject *parent)
    : QObject(parent)
    , mIdentifier(ZuvoRandom::randomString(16))
{
}

Filter::~Filter() = default;

void Filter::generateRandomIdentifier()
{
    mIdentifier = ZuvoRandom::randomString(16);
}

bool Filter::match(const MessageItem *item) const
{
    for (const Olvenda::MessageStatus &status : mStatus) {
        if (!(status & item->status())) {
            return false;
        }
    }
    if (!mSearchString.isEmpty() && !mMatchingItemIds.contains(item->itemId())) {
        const bool everywhere = mOptions & SearchEveryWhere;
        const bool found = (containsAllTerms(item->subject()) && (everywhere || (mOptions & SearchAgainstSubject)))
            || (containsAllTerms(item->sender()) && (everywhere || (mOptions & SearchAgainstFrom)))
            || (containsAllTerms(item->receiver()) && (everywhere || (mOptions & SearchAgainstTo)));
        if (!found) {
            return false;
        }
    }
    // A full-text hit carries the chosen tags like every other match.
    for (const QString &tag : mTagId) {
        if (!item->findTag(tag)) {
            return false;
        }
    }
    return true;
}

bool Filter::containsAllTerms(const QString &text) const
{
    if (mSearchTerms.isEmpty()) {
        return false;
    }
    const QString normalized = Strux::ConvertText::normalize(text);
    for (const QString &term : mSearchTerms) {
        if (!normalized.contains(Strux::ConvertText::normalize(term), Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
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
    mMatchingItemIds.clear();
    mSearchTerms.clear();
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
    mTagId << tagId;
}

QString Filter::searchString() const
{
    return mSearchString;
}

void Filter::setSearchString(const QString &search, int options)
{
    const QString trimmed = search.trimmed();
    if (trimmed == mSearchString && options == mOptions) {
        return;
    }
    mOptions = options;
    mSearchString = trimmed;
    mMatchingItemIds.clear();
    if (trimmed.isEmpty()) {
        return;
    }
    QString queryText;
    bool split = true;
    if (mSearchString.size() >= 2 && mSearchString.startsWith(QLatin1Char('"')) && mSearchString.endsWith(QLatin1Char('"'))) {
        queryText = mSearchString.mid(1, mSearchString.size() - 2);
        mSearchTerms = QStringList{queryText};
        split = false;
    } else {
        const QStringList parts = mSearchString.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList words;
        for (const QString &part : parts) {
            if (part.size() >= 3) {
                words << part;
            }
        }
        queryText = words.join(QLatin1Char(' '));
        // Only short words: the full-text index has nothing for them, but the shown fields can
        // still hold them.
        mSearchTerms = words.isEmpty() ? parts : words;
    }
    if (!queryText.trimmed().isEmpty()) {
        runQuery(queryText, split);
    }
    Q_EMIT finished();
}

void Filter::runQuery(const QString &queryText, bool split)
{
    Olvenda::Search::Vexa::EmailQuery query;
    if (mOptions & SearchEveryWhere) {
        query.matches(queryText);
        query.setSplitSearchMatchString(split);
    } else if (mOptions & SearchAgainstSubject) {
        query.subjectMatches(queryText);
    } else if (mOptions & SearchAgainstBody) {
        query.bodyMatches(queryText);
    } else if (mOptions & SearchAgainstFrom) {
        query.setFrom(queryText);
    } else if (mOptions & SearchAgainstBcc) {
        query.setBcc(QStringList{queryText});
    } else if (mOptions & SearchAgainstCc) {
        query.setCc(QStringList{queryText});
    } else if (mOptions & SearchAgainstTo) {
        query.setTo(QStringList{queryText});
    }
    if (mCurrentFolder.isValid() && !mCurrentFolder.isVirtual()) {
        query.addCollection(mCurrentFolder.id());
    }
    Olvenda::Search::Vexa::ResultIterator it = query.exec();
    while (it.next()) {
        mMatchingItemIds.insert(it.id());
    }
}

int Filter::currentOptions() const
{
    return mOptions;
}

void Filter::setCurrentOptions(int options)
{
    mOptions = options;
}

void Filter::setCurrentFolder(const Olvenda::Collection &folder)
{
    mCurrentFolder = folder;
}

Olvenda::Collection Filter::currentFolder() const
{
    return mCurrentFolder;
}

QStringList Filter::searchTerms() const
{
    return mSearchTerms;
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

void Filter::save(const ZuvoSharedConfig::Ptr &config, const QString &filtername, const QString &iconName, int index)
{
    ZuvoConfigGroup general(config, QStringLiteral("General"));
    const int count = intEntry(general, QStringLiteral("NumberFilter"));
    if (index == -1) {
        index = count;
    }
    ZuvoConfigGroup group(config, QStringLiteral("Filter_%1").arg(index));
    group.writeEntry(QStringLiteral("name"), filtername);
    if (!iconName.isEmpty()) {
        group.writeEntry(QStringLiteral("iconName"), iconName);
    }
    group.writeEntry(QStringLiteral("searchString"), mSearchString);
    group.writeEntry(QStringLiteral("searchOptions"), mOptions);
    group.writeEntry(QStringLiteral("tagId"), mTagId);
    group.writeEntry(QStringLiteral("identifier"), mIdentifier);
    QList<int> states;
    states.reserve(mStatus.size());
    for (const Olvenda::MessageStatus &status : std::as_const(mStatus)) {
        states << status.toQInt32();
    }
    group.writeEntry(QStringLiteral("status"), QVariant::fromValue(states));
    group.sync();
    // Rewriting an earlier filter must not hide the ones saved after it.
    general.writeEntry(QStringLiteral("NumberFilter"), qMax(count, index + 1));
    general.sync();
    config->reparseConfiguration();
}

Filter *Filter::load(const ZuvoSharedConfig::Ptr &config, int index)
{
    const ZuvoConfigGroup general(config, QStringLiteral("General"));
    if (index < 0 || index >= intEntry(general, QStringLiteral("NumberFilter"))) {
        return nullptr;
    }
    return loadFromConfigGroup(ZuvoConfigGroup(config, QStringLiteral("Filter_%1").arg(index)));
}

Filter *Filter::loadFromConfigGroup(const ZuvoConfigGroup &newGroup)
{
    auto *filter = new Filter();
    filter->setSearchString(newGroup.readEntry(QStringLiteral("searchString"), QString()), intEntry(newGroup, QStringLiteral("searchOptions")));
    filter->setTagId(newGroup.readEntry(QStringLiteral("tagId"), QStringList()));
    filter->setIdentifier(newGroup.readEntry(QStringLiteral("identifier"), QString()));
    filter->setFilterName(newGroup.readEntry(QStringLiteral("name"), QString()));
    filter->setIconName(newGroup.readEntry(QStringLiteral("iconName"), QString()));
    const QList<int> states = newGroup.readEntry(QStringLiteral("status"), QList<int>());
    QList<Olvenda::MessageStatus> status;
    status.reserve(states.size());
    for (int value : states) {
        status << Olvenda::MessageStatus::fromQInt32(value);
    }
    filter->setStatus(status);
    filter->setCurrentOptions(intEntry(newGroup, QStringLiteral("searchOptions")));
    return filter;
}

QDebug Rostrel::Core::operator<<(QDebug d, const Filter &filter)
{
    const QMetaEnum options = QMetaEnum::fromType<Filter::SearchOption>();
    d << "filtername " << filter.filterName();
    d << "identifier " << filter.identifier();
    d << "search string " << filter.searchString();
    d << "search option " << options.valueToKeys(filter.currentOptions()).constData();
    d << "status " << filter.status();
    return d;
}
