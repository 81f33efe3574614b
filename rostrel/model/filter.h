// The quick-search filter: the message states, tags and search text that a message must carry to
// stay visible in the list, with the ids that the storage service's full-text search found for the
// text. Saved filters live as numbered groups of the application's main configuration.
#pragma once

#include "rostrel/rostrel_export.h"

#include <olvenda/collection.h>
#include <olvenda/emailquery.h>
#include <olvenda/messagestatus.h>
#include <zuvoconfig/zuvosharedconfig.h>

#include "rostrel/model/searchlinecommand.h"

#include <QDebug>
#include <QObject>
#include <QSet>
#include <QStringList>

class ZuvoConfigGroup;

namespace Rostrel
{
namespace Core
{
class MessageItem;

class ROSTREL_EXPORT Filter : public QObject
{
    Q_OBJECT
public:
    // The fields the search text is matched against; the values of the search-against buttons.
    enum SearchOption
    {
        SearchEveryWhere = 1,
        SearchAgainstBody = 2,
        SearchAgainstSubject = 4,
        SearchAgainstFrom = 8,
        SearchAgainstBcc = 16,
        SearchAgainstTo = 32,
        SearchAgainstCc = 64,
    };
    Q_FLAG(SearchOption)

    explicit Filter(QObject *parent = nullptr);
    ~Filter() override;

    void generateRandomIdentifier();

    [[nodiscard]] bool match(const MessageItem *item) const;
    // Every term, case-insensitively, after normalising both sides; no term at all fails.
    [[nodiscard]] bool containsAllTerms(const QString &text) const;
    [[nodiscard]] bool isEmpty() const;
    void clear();

    [[nodiscard]] QList<Olvenda::MessageStatus> status() const;
    void setStatus(const QList<Olvenda::MessageStatus> &lst);
    [[nodiscard]] QStringList tagId() const;
    void setTagId(const QStringList &tagId);
    void addTagId(const QString &tagId);

    [[nodiscard]] QString searchString() const;
    // Runs the full-text search for the text and emits finished, unless nothing changed.
    void setSearchString(const QString &search, int options);
    [[nodiscard]] int currentOptions() const;
    void setCurrentOptions(int options);
    void setCurrentFolder(const Olvenda::Collection &folder);
    [[nodiscard]] Olvenda::Collection currentFolder() const;
    [[nodiscard]] QStringList searchTerms() const;
    // Runs one full-text search for all text items of the command and emits finished, unless the
    // command is empty.
    void setSearchLineCommand(const SearchLineCommand &command);
    // What the last command asked for that cannot be searched ("larger:big"), one text per
    // refused item, for the search line to show; those items filter nothing.
    [[nodiscard]] QStringList refusedCommands() const;
    // The filter as search-line items: the searched fields, the states, then the parsed text.
    [[nodiscard]] QList<SearchLineCommand::SearchLineInfo> searchLineCommands() const;

    [[nodiscard]] QString identifier() const;
    void setIdentifier(const QString &newIdentifier);
    [[nodiscard]] QString filterName() const;
    void setFilterName(const QString &newFilterName);
    [[nodiscard]] QString iconName() const;
    void setIconName(const QString &newIconName);

    // index -1 appends a new saved filter; another index rewrites that one.
    void save(const ZuvoSharedConfig::Ptr &config, const QString &filtername,
        const QString &iconName, int index = -1);
    // New filters without parent, owned by the caller; load answers none for an unknown index.
    [[nodiscard]] static Filter *load(const ZuvoSharedConfig::Ptr &config, int index);
    [[nodiscard]] static Filter *loadFromConfigGroup(const ZuvoConfigGroup &newGroup);

Q_SIGNALS:
    void finished();

private:
    // What a message the index does not hold must show locally to pass: all terms in one of the
    // fields (SearchAgainstSubject, SearchAgainstFrom, SearchAgainstTo; SearchEveryWhere for all
    // three; none for a field the list does not show). `indexed`: the index answers this test
    // for the messages it holds.
    struct LocalTest
    {
        int fields = 0;
        QStringList terms;
        bool indexed = false;
    };
    void runQuery(const QString &queryText, bool split);
    void collectHits(Olvenda::Search::Vexa::EmailQuery &query);
    // Size and date bounds of larger:, smaller:, size:, older_than: and newer_than:; false for an
    // argument that reads as no size or age.
    bool addBound(const SearchLineCommand::SearchLineInfo &info, qint64 now);
    [[nodiscard]] bool withinBounds(const MessageItem *item) const;
    [[nodiscard]] bool passesText(const MessageItem *item) const;

    QList<Olvenda::MessageStatus> mStatus;
    QString mSearchString;
    QStringList mTagId;
    // The part of mTagId the last typed command asked for; the rest was chosen apart from it.
    QStringList mCommandTagIds;
    Olvenda::Collection mCurrentFolder;
    QSet<qint64> mMatchingItemIds;
    // The messages the index holds, in increasing order, when a text criterion went to it.
    QList<qint64> mIndexedItemIds;
    bool mIndexAsked = false;
    QList<LocalTest> mLocalTests;
    // Inclusive bounds; -1 where there is none. Dates in seconds since the epoch.
    qint64 mMinSize = -1;
    qint64 mMaxSize = -1;
    qint64 mMinDate = -1;
    qint64 mMaxDate = -1;
    QStringList mRefused;
    int mOptions = 0;
    QStringList mSearchTerms;
    QString mIdentifier;
    QString mFilterName;
    QString mIconName;
};

ROSTREL_EXPORT QDebug operator<<(QDebug d, const Filter &filter);
}
}
