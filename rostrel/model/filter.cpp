/*
 * Decides message by message whether a quick search shows it, by status, size, date, text and
 * tags, all of which must pass. setSearchString() and setSearchLineCommand() turn what was typed
 * into stored criteria and put the full-text question to the index in a single query; match() then
 * works from the stored hits and asks nothing more. Each text criterion is also kept as a local
 * test, for messages the index does not hold and for words it was not asked about. The folder must
 * be set before the text, because it is read when the query is built. The rest stores filters in a
 * config file and reads them back.
 */
#include "filter.h"

#include "messageitem.h"
#include "rostrel_debug.h"
#include "tagmanager.h"

#include <olvenda/emailquery.h>
#include <strux/converttext.h>
#include <zuvoconfig/zuvoconfiggroup.h>
#include <zuvocoreaddons/zuvorandom.h>
#include <zuvoi18n/zuvoi18n.h>

#include <QDateTime>
#include <QMetaEnum>
#include <QRegularExpression>

#include <algorithm>

using namespace Rostrel::Core;

namespace
{
// Reads the entry as text first, so a missing, empty, non-numeric or too large value gives 0
// instead of an error.
int intEntry(const ZuvoConfigGroup &group, const QString &key)
{
    bool ok = false;
    const int value = group.readEntry(key, QString()).toInt(&ok);
    return ok ? value : 0;
}

using EmailQuery = Olvenda::Search::Vexa::EmailQuery;
using Olvenda::MessageStatus;

// The commands that look for their argument in one field of the index, with the shown field a
// message the index does not hold is tested in locally (none where the list shows no such
// field: only the index can tell).
struct FieldCommand
{
    SearchLineCommand::SearchLineType type;
    void (EmailQuery::*ask)(const QString &);
    // Quoted text in the argument, as a phrase of the field; none: the argument's words are
    // looked for as they are.
    void (EmailQuery::*askPhrase)(const QString &);
    // With 0 passesText() finds no field to look in, so a message the index does not hold fails
    // the command.
    int localFields;
    bool isSearchTerm; // the argument is what the list highlights
};

// setSearchLineCommand() looks here first, then in the status table, and only then enters its
// switch; a case there for a type listed here would not be reached.
const FieldCommand fieldCommands[] = {
    { SearchLineCommand::To, &EmailQuery::addTo, nullptr, Filter::SearchAgainstTo, true },
    { SearchLineCommand::Bcc, &EmailQuery::addBcc, nullptr, 0, true },
    { SearchLineCommand::Cc, &EmailQuery::addCc, nullptr, 0, true },
    { SearchLineCommand::From, &EmailQuery::addFrom, nullptr, Filter::SearchAgainstFrom, true },
    { SearchLineCommand::Subject, &EmailQuery::subjectMatches, &EmailQuery::addSubjectPhrase,
        Filter::SearchAgainstSubject, true },
    { SearchLineCommand::Body, &EmailQuery::bodyMatches, &EmailQuery::addBodyPhrase, 0, false },
};

// The commands that ask for one state of a message; unread is the only one without a setter.
struct StatusCommand
{
    SearchLineCommand::SearchLineType type;
    void (MessageStatus::*set)(bool);
};

const StatusCommand statusCommands[] = {
    { SearchLineCommand::HasAttachment, &MessageStatus::setHasAttachment },
    { SearchLineCommand::HasInvitation, &MessageStatus::setHasInvitation },
    { SearchLineCommand::IsImportant, &MessageStatus::setImportant },
    { SearchLineCommand::IsRead, &MessageStatus::setRead },
    { SearchLineCommand::IsUnRead, nullptr },
    { SearchLineCommand::IsIgnored, &MessageStatus::setIgnored },
    { SearchLineCommand::IsHam, &MessageStatus::setHam },
    { SearchLineCommand::IsSpam, &MessageStatus::setSpam },
    { SearchLineCommand::IsWatched, &MessageStatus::setWatched },
    { SearchLineCommand::IsReplied, &MessageStatus::setReplied },
    { SearchLineCommand::IsForwarded, &MessageStatus::setForwarded },
    { SearchLineCommand::IsEncrypted, &MessageStatus::setEncrypted },
    { SearchLineCommand::IsQueued, &MessageStatus::setQueued },
    { SearchLineCommand::IsSent, &MessageStatus::setSent },
    { SearchLineCommand::IsDeleted, &MessageStatus::setDeleted },
    { SearchLineCommand::IsAction, &MessageStatus::setToAct },
};

// The array size is deduced, so a new row needs no count to be changed. The result points into the
// static table and is not owned; null means the type has no row and the caller tries the next way.
template <typename Command, std::size_t N>
const Command *commandOf(const Command (&table)[N], SearchLineCommand::SearchLineType type)
{
    const auto found = std::find_if(
        std::begin(table), std::end(table), [type](const Command &c) { return c.type == type; });
    return found == std::end(table) ? nullptr : found;
}

// Gives a status with a single state set. match() wants every status in its list to fit, so two
// such commands narrow the result.
MessageStatus statusOf(const StatusCommand &command)
{
    if (!command.set) {
        return MessageStatus::statusUnread();
    }
    MessageStatus status;
    (status.*command.set)(true);
    return status;
}

// Free text of the search line: its words, and quoted text as phrases (the words next to each
// other, in that order).
struct LiteralSearch
{
    QStringList words; // long enough for the index
    QStringList phrases;
    QStringList unquoted; // every word outside the quotes
    QStringList terms; // what the shown fields are searched for
    bool asked = false; // the index is asked
};

// Splitting at the quote marks leaves the quoted text at odd positions. 'ab "remote search" mail'
// gives the pieces 'ab ', 'remote search' and ' mail': the phrase is 'remote search', unquoted
// holds 'ab' and 'mail', words only 'mail', and terms 'mail' and 'remote search'.
LiteralSearch readLiteral(const QString &argument)
{
    LiteralSearch search;
    QStringList parts;
    const QStringList pieces = argument.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // An odd piece that is also the last has no closing quote: in 'foo "bar baz' the pieces
        // are two, so 'bar baz' is read as two ordinary words.
        const bool quoted = i % 2 == 1 && i + 1 < pieces.size();
        if (quoted) {
            if (!pieces.at(i).trimmed().isEmpty()) {
                search.phrases << pieces.at(i).trimmed();
            }
        } else {
            parts << pieces.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
    }
    search.unquoted = parts;
    for (const QString &part : std::as_const(parts)) {
        // The same minimum as in setSearchString(); change both together, or the same words are
        // treated differently on the two paths.
        if (part.size() >= 3) {
            search.words << part;
        }
    }
    search.asked = !search.words.isEmpty() || !search.phrases.isEmpty();
    // Words too short for the index are looked for in the shown fields, as a typed search
    // string's are.
    search.terms = (search.asked ? search.words : parts) + search.phrases;
    return search;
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

// The cheap tests on status, size and date come before the text test, which may normalize several
// strings per message. A filter without criteria lets every message through. The text test depends
// on mSearchString being set, so a text command has to fill it even though passesText() does not
// read it.
bool Filter::match(const MessageItem *item) const
{
    for (const Olvenda::MessageStatus &status : mStatus) {
        if (!(status & item->status())) {
            return false;
        }
    }
    if (!withinBounds(item)) {
        return false;
    }
    if (!mSearchString.isEmpty() && !passesText(item)) {
        return false;
    }
    // A full-text hit carries the chosen tags like every other match.
    for (const QString &tag : mTagId) {
        if (!item->findTag(tag)) {
            return false;
        }
    }
    return true;
}

// A negative bound means none is set. Both ends are inclusive, so strict comparisons are already
// worked into the numbers by addBound().
bool Filter::withinBounds(const MessageItem *item) const
{
    const auto size = qint64(item->size());
    if ((mMinSize >= 0 && size < mMinSize) || (mMaxSize >= 0 && size > mMaxSize)) {
        return false;
    }
    // Must come before the test for an unknown date: without an age bound such a message still
    // passes.
    if (mMinDate < 0 && mMaxDate < 0) {
        return true;
    }
    // A message of unknown date is neither old nor new.
    if (item->date() == UnknownDate) {
        return false;
    }
    return (mMinDate < 0 || item->date() >= mMinDate) && (mMaxDate < 0 || item->date() <= mMaxDate);
}

namespace
{
// "2048", "10K", "10KB", "2M", "1G" (units of 1024 bytes): the number and the unit's bytes.
bool readSize(const QString &text, qint64 *number, qint64 *unit)
{
    // Compiled once and anchored at both ends, so '1.5M', '-3' or '10 apples' are refused as a
    // whole rather than read in part. Twelve digits always fit the 64-bit number.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,12})\\s*([kmg]?)i?b?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    *number = m.captured(1).toLongLong();
    // The pattern lets through only k, m, g or nothing, in either case, so after lowering the last
    // branch below can only be g.
    const QString u = m.captured(2).toLower();
    *unit = u.isEmpty()           ? 1
        : u == QLatin1String("k") ? 1024
        : u == QLatin1String("m") ? 1024 * 1024
                                  : 1024LL * 1024 * 1024;
    return true;
}

// "3d", "2w", "6m", "1y", "12h"; a bare number counts days. Months are 30 days, years 365.
bool readAge(const QString &text, qint64 *seconds)
{
    // Here m stands for months; there is no unit for minutes.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*([hdwmy]?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    const qint64 n = m.captured(1).toLongLong();
    // The unit may be missing, and at(0) on an empty string is out of range, so the default is
    // chosen before the first character is read.
    const QChar u = m.captured(2).isEmpty() ? QLatin1Char('d') : m.captured(2).at(0).toLower();
    const qint64 day = 86400;
    // '2w' gives 2 * 7 * 86400 = 1209600 seconds.
    const qint64 unit = u == QLatin1Char('h') ? 3600
        : u == QLatin1Char('w')               ? 7 * day
        : u == QLatin1Char('m')               ? 30 * day
        : u == QLatin1Char('y')               ? 365 * day
                                              : day;
    *seconds = n * unit;
    return true;
}

// Keeps the stricter of two bounds, whichever came first: the greater one for a lower bound, the
// smaller one for an upper. After 'larger than 1K' and 'larger than 2K' the minimum goes from 1025
// to 2049, and in the reverse order it stays at 2049. A negative bound counts as unset and is
// simply replaced.
void tighten(qint64 *bound, qint64 value, bool lower)
{
    if (*bound < 0 || (lower ? value > *bound : value < *bound)) {
        *bound = value;
    }
}
}

// Returns false only for an argument that cannot be read, and then leaves the bounds as they were.
// Types that are no bound return true and change nothing. The caller passes the time, so all ages
// in one search line are measured from the same moment.
bool Filter::addBound(const SearchLineCommand::SearchLineInfo &info, qint64 now)
{
    qint64 number = 0;
    qint64 unit = 1;
    qint64 age = 0;
    switch (info.type) {
    case SearchLineCommand::Larger:
        if (!readSize(info.argument, &number, &unit)) {
            return false;
        }
        // Larger is strict while the stored minimum is inclusive: 10K becomes 10 * 1024 + 1 =
        // 10241.
        tighten(&mMinSize, number * unit + 1, true);
        return true;
    case SearchLineCommand::Smaller:
        if (!readSize(info.argument, &number, &unit)) {
            return false;
        }
        // Smaller is strict too, so 10K becomes 10239. For 0 the result would be -1, which means
        // no bound at all; raising it to 0 keeps the bound in force.
        tighten(&mMaxSize, qMax<qint64>(number * unit - 1, 0), false);
        return true;
    case SearchLineCommand::Size:
        // As the Size column shows it: "size:10K" is any size from 10 KiB up to 11 KiB.
        if (!readSize(info.argument, &number, &unit)) {
            return false;
        }
        // For 10K the range is 10240 to 11 * 1024 - 1 = 11263. Without a unit the range shrinks to
        // one value: 500 gives 500 to 500.
        tighten(&mMinSize, number * unit, true);
        tighten(&mMaxSize, (number + 1) * unit - 1, false);
        return true;
    case SearchLineCommand::OlderThan:
        if (!readAge(info.argument, &age)) {
            return false;
        }
        // Older messages have smaller timestamps, so a least age becomes a latest date: '3d'
        // allows dates up to now - 259200. The newer-than case below sets the earliest date in the
        // same way, and the two together leave a window.
        tighten(&mMaxDate, now - age, false);
        return true;
    case SearchLineCommand::NewerThan:
        if (!readAge(info.argument, &age)) {
            return false;
        }
        tighten(&mMinDate, now - age, true);
        return true;
    default:
        return true;
    }
}

QStringList Filter::refusedCommands() const
{
    return mRefused;
}

// Three cases: a message the index holds but did not return is rejected at once; one it returned
// still has to pass the tests the index was not asked about, such as those for short words; one it
// does not hold has to pass every local test. The lookup is a binary search, so mIndexedItemIds
// must stay sorted.
bool Filter::passesText(const MessageItem *item) const
{
    // For a message the index holds, its answer is the answer: a word that only appears inside
    // another one, or in a field the command did not name, does not make it a hit.
    const bool indexed = mIndexAsked
        && std::binary_search(mIndexedItemIds.cbegin(), mIndexedItemIds.cend(), item->itemId());
    if (indexed && !mMatchingItemIds.contains(item->itemId())) {
        return false;
    }
    for (const LocalTest &test : mLocalTests) {
        // The index has already answered this one, and the hit check above has passed.
        if (indexed && test.indexed) {
            continue;
        }
        // Everywhere means the three fields read below. The body is not looked at here, so for a
        // message that is not indexed a word found only there gives no match.
        const bool everywhere = test.fields & SearchEveryWhere;
        // All terms must be in the same field: 'anna report' does not match if one word is in the
        // sender and the other in the subject. Terms match inside words too, so 'port' finds
        // 'Report'.
        auto has = [&test](const QString &text) {
            const QString normalized = Strux::ConvertText::normalize(text);
            for (const QString &term : test.terms) {
                if (!normalized.contains(
                        Strux::ConvertText::normalize(term), Qt::CaseInsensitive)) {
                    return false;
                }
            }
            // With no terms the loop has nothing to fail on, and any text would count as a match.
            return !test.terms.isEmpty();
        };
        const bool found
            = ((everywhere || (test.fields & SearchAgainstSubject)) && has(item->subject()))
            || ((everywhere || (test.fields & SearchAgainstFrom)) && has(item->sender()))
            || ((everywhere || (test.fields & SearchAgainstTo)) && has(item->receiver()));
        if (!found) {
            return false;
        }
    }
    return true;
}

// Works on mSearchTerms alone, without the index or the local tests, so the argument of a body
// command, which is not put there, has no effect. Without terms the answer is false, not true.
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

// Options, folder, name, identifier and refused commands do not count, as none of them holds back
// a message by itself.
bool Filter::isEmpty() const
{
    return mStatus.isEmpty() && mSearchString.isEmpty() && mTagId.isEmpty() && mMinSize < 0
        && mMaxSize < 0 && mMinDate < 0 && mMaxDate < 0;
}

// Options, folder, identifier, name and icon stay, and finished() is not emitted. Emptying the
// search string also matters to setSearchString(): its shortcut for unchanged text no longer
// applies, so typing the same words again runs a new query.
void Filter::clear()
{
    mStatus.clear();
    mSearchString.clear();
    mTagId.clear();
    mCommandTagIds.clear();
    mMatchingItemIds.clear();
    mIndexedItemIds.clear();
    mIndexAsked = false;
    mLocalTests.clear();
    mSearchTerms.clear();
    mMinSize = mMaxSize = mMinDate = mMaxDate = -1;
    mRefused.clear();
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
    // The new list is the caller's choice as a whole. If old command tags stayed on record, the
    // next search line would remove a tag of the same id from it.
    mCommandTagIds.clear();
}

// Not noted in mCommandTagIds, so a tag added here outlives the next search line.
void Filter::addTagId(const QString &tagId)
{
    mTagId << tagId;
}

QString Filter::searchString() const
{
    return mSearchString;
}

// Searches plain text in the fields the options name. Unchanged or empty text returns early
// without finished(), so a caller must not wait for the signal in those cases. A new folder alone
// is not noticed here, since only text and options are compared.
void Filter::setSearchString(const QString &search, int options)
{
    const QString trimmed = search.trimmed();
    if (trimmed == mSearchString && options == mOptions) {
        return;
    }
    mOptions = options;
    mSearchString = trimmed;
    mMatchingItemIds.clear();
    mIndexedItemIds.clear();
    mIndexAsked = false;
    mLocalTests.clear();
    if (trimmed.isEmpty()) {
        return;
    }
    QString queryText;
    bool split = true;
    // A lone quote mark both starts and ends the string; the length test sends it to the word
    // branch.
    if (mSearchString.size() >= 2 && mSearchString.startsWith(QLatin1Char('"'))
        && mSearchString.endsWith(QLatin1Char('"'))) {
        queryText = mSearchString.mid(1, mSearchString.size() - 2);
        mSearchTerms = QStringList { queryText };
        split = false;
    } else {
        // 'to be mail' asks the index for 'mail' only, and that is also the only term. 'to be'
        // leaves the query empty and keeps both words as terms for the local test.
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
    // The flag goes into the local test as well: true lets passesText() skip the test for messages
    // the index holds, false makes it run for every message that gets that far.
    const bool asked = !queryText.trimmed().isEmpty();
    // A criterion the index is not asked about is looked for in the fields the options name.
    mLocalTests << LocalTest { mOptions, mSearchTerms, asked };
    if (asked) {
        runQuery(queryText, split);
    }
    // The hits are stored by now, so a receiver can call match() straight away.
    Q_EMIT finished();
}

// The options are a bit mask, but the query names one field: with several bits set the first in
// this chain decides.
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
        query.setBcc(QStringList { queryText });
    } else if (mOptions & SearchAgainstCc) {
        query.setCc(QStringList { queryText });
    } else if (mOptions & SearchAgainstTo) {
        query.setTo(QStringList { queryText });
    }
    // For an invalid or virtual folder the query is not narrowed to a folder.
    if (mCurrentFolder.isValid() && !mCurrentFolder.isVirtual()) {
        query.addCollection(mCurrentFolder.id());
    }
    // Must be set before the call, because collectHits() throws the hits away when it is false.
    mIndexAsked = true;
    collectHits(query);
}

// Runs the query and fills the two id sets match() relies on. They belong together: the hits say
// which messages match, the indexed ids say for which messages a missing hit means no.
void Filter::collectHits(Olvenda::Search::Vexa::EmailQuery &query)
{
    Olvenda::Search::Vexa::ResultIterator it = query.exec();
    // Hits count only for a command the index was asked about: for a size or age bound alone
    // no set of the whole folder is built.
    if (!mIndexAsked) {
        mMatchingItemIds.clear();
        mIndexedItemIds.clear();
        return;
    }
    // mIndexAsked stays true, but with no indexed ids passesText() treats every message as not
    // indexed and runs all local tests.
    if (it.hasError()) {
        // An index that cannot answer must not read as "no message has the words": every
        // message is then judged by the fields the list shows, as one not indexed yet is.
        qCWarning(ROSTREL_LOG).noquote()
            << "Quick search without the search index:" << it.errorText();
        mMatchingItemIds.clear();
        mIndexedItemIds.clear();
        return;
    }
    // An empty list without an error is a real answer: every message the index holds is then
    // rejected.
    const QList<qint64> hits = it.ids();
    mMatchingItemIds = QSet<qint64>(hits.cbegin(), hits.cend());
    // Sorted, and shared with the index until it changes: no set is built per query.
    mIndexedItemIds = Olvenda::Search::Vexa::EmailQuery::indexedItems();
}

// Replaces what the previous search line asked for. All commands add to one query, so a message
// has to satisfy them together, while bounds, states and tags are gathered beside it for match().
// The statuses are collected in a local list and stored at the end.
void Filter::setSearchLineCommand(const SearchLineCommand &command)
{
    mMatchingItemIds.clear();
    mIndexedItemIds.clear();
    mIndexAsked = false;
    mLocalTests.clear();
    mMinSize = mMaxSize = mMinDate = mMaxDate = -1;
    mRefused.clear();
    // Each command stands for the whole text typed so far: the categories of the one before go,
    // a tag chosen in the tag list stays.
    for (const QString &id : std::as_const(mCommandTagIds)) {
        // Removes one entry per command tag: if the same tag was also picked in the tag list it is
        // there twice, and one copy must stay.
        mTagId.removeOne(id);
    }
    mCommandTagIds.clear();
    if (command.isEmpty()) {
        // Nothing typed: nothing the text asked for stays.
        mSearchString.clear();
        mSearchTerms.clear();
        mStatus.clear();
        return;
    }
    EmailQuery query;
    mSearchTerms.clear();
    QList<MessageStatus> states;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QList<SearchLineCommand::SearchLineInfo> infos = command.searchLineInfo();
    for (const SearchLineCommand::SearchLineInfo &info : infos) {
        if (const FieldCommand *field = commandOf(fieldCommands, info.type)) {
            // A later text command overwrites this string; the separate local tests are what keep
            // the earlier commands in force.
            mSearchString = info.argument;
            // Without quotes, or for a field that has no phrase call, the whole argument is one
            // term: for messages not indexed, 'anna lee' must then appear in the field as it
            // stands.
            QStringList terms { info.argument };
            const LiteralSearch quoted = readLiteral(info.argument);
            // 'subject:"remote search" mail' asks for the phrase 'remote search' and the word
            // 'mail', and the terms become 'mail' and 'remote search'.
            if (field->askPhrase && !quoted.phrases.isEmpty()) {
                // 'subject:"remote search"' asks for the phrase in the subject, as quoted free
                // text asks for it anywhere; words beside the quotes are looked for one by one.
                for (const QString &phrase : quoted.phrases) {
                    (query.*field->askPhrase)(phrase);
                }
                if (!quoted.unquoted.isEmpty()) {
                    (query.*field->ask)(quoted.unquoted.join(QLatin1Char(' ')));
                }
                terms = quoted.unquoted + quoted.phrases;
            } else {
                (query.*field->ask)(info.argument);
            }
            if (field->isSearchTerm) {
                mSearchTerms = terms;
            }
            mIndexAsked = true;
            mLocalTests << LocalTest { field->localFields, terms, true };
            continue;
        }
        if (const StatusCommand *status = commandOf(statusCommands, info.type)) {
            states << statusOf(*status);
            continue;
        }
        switch (info.type) {
        case SearchLineCommand::Literal: {
            const LiteralSearch literal = readLiteral(info.argument);
            mSearchTerms << literal.terms;
            // Joined from the terms, so the quote marks are gone and words too short for the index
            // are missing when longer ones were typed.
            mSearchString = literal.terms.join(QLatin1Char(' '));
            if (!literal.words.isEmpty()) {
                query.matches(literal.words.join(QLatin1Char(' ')));
                query.setSplitSearchMatchString(true);
            }
            for (const QString &phrase : literal.phrases) {
                query.addPhrase(phrase);
            }
            // Keeps a true set by an earlier field command: literal text made only of short words
            // must not discard that command's hits.
            mIndexAsked = mIndexAsked || literal.asked;
            // Options of 0 name no field, and passesText() would then reject every message it
            // tests locally; searching everywhere is the fallback.
            mLocalTests << LocalTest { mOptions ? mOptions : int(SearchEveryWhere), literal.terms,
                literal.asked };
            break;
        }
        case SearchLineCommand::Larger:
        case SearchLineCommand::Smaller:
        case SearchLineCommand::Size:
        case SearchLineCommand::OlderThan:
        case SearchLineCommand::NewerThan:
            // An argument that cannot be read sets no bound. The other commands of the line still
            // apply, and the message is kept for refusedCommands().
            if (!addBound(info, now)) {
                const QString keyword = SearchLineCommand::searchLineTypeToString(info.type);
                mRefused << (info.type == SearchLineCommand::OlderThan
                            || info.type == SearchLineCommand::NewerThan
                        ? zuvoi18nc("@info:status",
                            "\"%1:%2\" is not an age: use a number of days, or a number with h, d, "
                            "w, m or y (3d, 2w, 1y).",
                            keyword, info.argument)
                        : zuvoi18nc("@info:status",
                            "\"%1:%2\" is not a size: use a number of bytes, or a number with K, M "
                            "or G (500K, 2M).",
                            keyword, info.argument));
            }
            break;
        case SearchLineCommand::Category: {
            // An unknown name is used as the tag itself, so the condition stays in place instead
            // of being dropped without a word.
            const QString id = TagManager::self()->tagIdFromName(info.argument);
            const QString tag = id.isEmpty() ? info.argument : id;
            mTagId << tag;
            mCommandTagIds << tag;
            break;
        }
        default:
            break;
        }
    }
    // Assigned even when the list is empty, so states from the line before, or from setStatus(),
    // do not linger.
    mStatus = states;
    if (mCurrentFolder.isValid() && !mCurrentFolder.isVirtual()) {
        query.addCollection(mCurrentFolder.id());
    }
    collectHits(query);
    Q_EMIT finished();
}

// Goes the other way and describes the stored filter as commands: first the field options, each
// with the whole search string as its argument, then the statuses, and last whatever parsing the
// search string yields. Entries that isValid() rejects are left out.
QList<SearchLineCommand::SearchLineInfo> Filter::searchLineCommands() const
{
    QList<SearchLineCommand::SearchLineInfo> infos;
    auto add = [&infos](SearchLineCommand::SearchLineType type, const QString &argument) {
        SearchLineCommand::SearchLineInfo info;
        info.type = type;
        info.argument = argument;
        if (info.isValid()) {
            infos << info;
        }
    };
    if (mOptions & SearchAgainstBody) {
        add(SearchLineCommand::Body, mSearchString);
    }
    if (mOptions & SearchAgainstSubject) {
        add(SearchLineCommand::Subject, mSearchString);
    }
    if (mOptions & SearchAgainstBcc) {
        add(SearchLineCommand::Bcc, mSearchString);
    }
    if (mOptions & SearchAgainstCc) {
        add(SearchLineCommand::Cc, mSearchString);
    }
    for (const Olvenda::MessageStatus &status : mStatus) {
        // Each status gives at most one command, and the order of the tests decides: one with both
        // an attachment and the read state comes out as HasAttachment.
        SearchLineCommand::SearchLineType type = SearchLineCommand::Unknown;
        if (status.hasAttachment()) {
            type = SearchLineCommand::HasAttachment;
        } else if (status.hasInvitation()) {
            type = SearchLineCommand::HasInvitation;
        } else if (status.isImportant()) {
            type = SearchLineCommand::IsImportant;
        } else if (status.isEncrypted()) {
            type = SearchLineCommand::IsEncrypted;
        } else if (status.isReplied()) {
            type = SearchLineCommand::IsReplied;
        } else if (status.isForwarded()) {
            type = SearchLineCommand::IsForwarded;
        } else if (status.isRead()) {
            type = SearchLineCommand::IsRead;
        } else if (status.isIgnored()) {
            type = SearchLineCommand::IsIgnored;
        } else if (status.isSpam()) {
            type = SearchLineCommand::IsSpam;
        } else if (status.isHam()) {
            type = SearchLineCommand::IsHam;
        } else if (status.isQueued()) {
            type = SearchLineCommand::IsQueued;
        } else if (status.isSent()) {
            type = SearchLineCommand::IsSent;
        } else if (status.isDeleted()) {
            type = SearchLineCommand::IsDeleted;
        } else if (status.isWatched()) {
            type = SearchLineCommand::IsWatched;
        } else if (status.isToAct()) {
            type = SearchLineCommand::IsAction;
        }
        if (type != SearchLineCommand::Unknown) {
            add(type, QString());
        }
    }
    SearchLineCommand parsed;
    parsed.parseSearchLineCommand(mSearchString);
    infos << parsed.searchLineInfo();
    return infos;
}

int Filter::currentOptions() const
{
    return mOptions;
}

// Only stores the value. A following setSearchString() with the same text and these same options
// sees no change and runs no query.
void Filter::setCurrentOptions(int options)
{
    mOptions = options;
}

// Takes effect with the next query; hits already collected stay as they are.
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

// An index of -1 appends. With three filters stored the new one becomes Filter_3 and the count 4;
// rewriting index 1 leaves the count at max(3, 2) = 3.
void Filter::save(const ZuvoSharedConfig::Ptr &config, const QString &filtername,
    const QString &iconName, int index)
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
    // The states are stored as plain integers, which loadFromConfigGroup() turns back with
    // fromQInt32().
    QList<int> states;
    states.reserve(mStatus.size());
    for (const Olvenda::MessageStatus &status : std::as_const(mStatus)) {
        states << status.toQInt32();
    }
    group.writeEntry(QStringLiteral("status"), QVariant::fromValue(states));
    // The group is synced before the count is raised, so the count does not announce a filter that
    // has not been written yet.
    group.sync();
    // Rewriting an earlier filter must not hide the ones saved after it.
    general.writeEntry(QStringLiteral("NumberFilter"), qMax(count, index + 1));
    general.sync();
    config->reparseConfiguration();
}

// Returns null for an index outside 0 to count - 1. A missing or unreadable count reads as 0, so
// then every index gives null.
Filter *Filter::load(const ZuvoSharedConfig::Ptr &config, int index)
{
    const ZuvoConfigGroup general(config, QStringLiteral("General"));
    if (index < 0 || index >= intEntry(general, QStringLiteral("NumberFilter"))) {
        return nullptr;
    }
    return loadFromConfigGroup(ZuvoConfigGroup(config, QStringLiteral("Filter_%1").arg(index)));
}

// The filter is created without a parent, so the caller owns it and must delete it or give it one.
Filter *Filter::loadFromConfigGroup(const ZuvoConfigGroup &newGroup)
{
    auto *filter = new Filter();
    // Runs the index query right here if there is text. No folder has been set on the new filter,
    // and finished() is emitted before a caller could connect to it.
    filter->setSearchString(newGroup.readEntry(QStringLiteral("searchString"), QString()),
        intEntry(newGroup, QStringLiteral("searchOptions")));
    filter->setTagId(newGroup.readEntry(QStringLiteral("tagId"), QStringList()));
    // Replaces the random identifier from the constructor; if the entry is missing the identifier
    // ends up empty.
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
    // The options are a bit mask, so valueToKeys() gives the set names joined by a bar. The byte
    // array is a temporary, but it lives until the end of this statement, long enough for
    // constData().
    d << "search option " << options.valueToKeys(filter.currentOptions()).constData();
    d << "status " << filter.status();
    return d;
}
