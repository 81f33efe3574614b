/*
 * Turns a typed search line into a list of typed conditions, and such a list back into text.
 * Parser walks the line once: characters gather in Collected, and a colon or white space checks
 * whether they form a keyword of mKeyList, whose type then stays pending until its argument is
 * complete. Finished items pass through add(), which drops repeated flags. finish() has to follow
 * the last character, because an argument without parentheses ends only at the next keyword or at
 * the end of the line. The type tests rely on the numeric order of the enumerators.
 */
#include "searchlinecommand.h"

#include "zuvoi18n/zuvoi18n.h"

#include <QDateTime>
#include <QSet>

using namespace Rostrel::Core;

namespace
{
using Type = SearchLineCommand::SearchLineType;

// Keywords that contain a colon are entered whole, so "is:unread" is found only after the part
// behind the colon has been collected. A longer keyword than the present ones needs a larger
// MaxKeywordLength, or the lookups reject it unseen.
QMap<QString, Type> makeKeyList()
{
    QMap<QString, Type> map;
    map.insert(QStringLiteral("subject"), SearchLineCommand::Subject);
    map.insert(QStringLiteral("body"), SearchLineCommand::Body);
    map.insert(QStringLiteral("to"), SearchLineCommand::To);
    map.insert(QStringLiteral("cc"), SearchLineCommand::Cc);
    map.insert(QStringLiteral("bcc"), SearchLineCommand::Bcc);
    map.insert(QStringLiteral("from"), SearchLineCommand::From);
    map.insert(QStringLiteral("has:attachment"), SearchLineCommand::HasAttachment);
    map.insert(QStringLiteral("has:invitation"), SearchLineCommand::HasInvitation);
    map.insert(QStringLiteral("is:unread"), SearchLineCommand::IsUnRead);
    map.insert(QStringLiteral("is:read"), SearchLineCommand::IsRead);
    map.insert(QStringLiteral("is:important"), SearchLineCommand::IsImportant);
    map.insert(QStringLiteral("is:ignored"), SearchLineCommand::IsIgnored);
    map.insert(QStringLiteral("is:ham"), SearchLineCommand::IsHam);
    map.insert(QStringLiteral("is:spam"), SearchLineCommand::IsSpam);
    map.insert(QStringLiteral("is:watched"), SearchLineCommand::IsWatched);
    map.insert(QStringLiteral("is:replied"), SearchLineCommand::IsReplied);
    map.insert(QStringLiteral("is:forwarded"), SearchLineCommand::IsForwarded);
    map.insert(QStringLiteral("is:encrypted"), SearchLineCommand::IsEncrypted);
    map.insert(QStringLiteral("is:queued"), SearchLineCommand::IsQueued);
    map.insert(QStringLiteral("is:sent"), SearchLineCommand::IsSent);
    map.insert(QStringLiteral("is:deleted"), SearchLineCommand::IsDeleted);
    map.insert(QStringLiteral("is:action"), SearchLineCommand::IsAction);
    map.insert(QStringLiteral("size"), SearchLineCommand::Size);
    map.insert(QStringLiteral("smaller"), SearchLineCommand::Smaller);
    map.insert(QStringLiteral("larger"), SearchLineCommand::Larger);
    map.insert(QStringLiteral("older_than"), SearchLineCommand::OlderThan);
    map.insert(QStringLiteral("newer_than"), SearchLineCommand::NewerThan);
    map.insert(QStringLiteral("category"), SearchLineCommand::Category);
    return map;
}

// Types 3 to 10 and 27 to 31 take an argument.
constexpr quint32 ArgumentMask = 0xF80007F8u;

// The longest keyword ("has:attachment", "has:invitation"); a longer text is never one, which
// keeps the keyword tests constant-time on long input.
constexpr qsizetype MaxKeywordLength = 14;

// Gives the untranslated text that generateCommadLineStr() hands to zuvoi18n(). The last group of
// types has none, so callers must test for null. As there is no default label, a compiler can warn
// about an enumerator that is not handled here.
const char *description(Type type)
{
    switch (type) {
    case SearchLineCommand::Literal:
        return "Literal string";
    case SearchLineCommand::To:
        return "To contains";
    case SearchLineCommand::Bcc:
        return "BCC contains";
    case SearchLineCommand::Cc:
        return "CC contains";
    case SearchLineCommand::From:
        return "From contains";
    case SearchLineCommand::Subject:
        return "Subject contains";
    case SearchLineCommand::Body:
        return "Body contains";
    case SearchLineCommand::Size:
        return "Size is";
    case SearchLineCommand::HasAttachment:
        return "Mail has attachment";
    case SearchLineCommand::HasInvitation:
        return "Mail has invitation";
    case SearchLineCommand::IsImportant:
        return "Mail is important";
    case SearchLineCommand::IsRead:
        return "Mail is read";
    case SearchLineCommand::IsUnRead:
        return "Mail is Unread";
    case SearchLineCommand::IsIgnored:
        return "Mail is Ignored";
    case SearchLineCommand::IsHam:
        return "Mail is Ham";
    case SearchLineCommand::IsSpam:
        return "Mail is Spam";
    case SearchLineCommand::IsWatched:
        return "Mail is watched";
    case SearchLineCommand::IsReplied:
        return "Mail is replied";
    case SearchLineCommand::IsForwarded:
        return "Mail is forwarded";
    case SearchLineCommand::IsEncrypted:
        return "Mail is encrypted";
    case SearchLineCommand::IsQueued:
        return "Mail is queued";
    case SearchLineCommand::IsSent:
        return "Mail is sent";
    case SearchLineCommand::IsDeleted:
        return "Mail is deleted";
    case SearchLineCommand::IsAction:
        return "Mail is action";
    case SearchLineCommand::Category:
        return "Mail has tag";
    case SearchLineCommand::Larger:
        return "Size is larger than";
    case SearchLineCommand::Smaller:
        return "Size is smaller than";
    case SearchLineCommand::Unknown:
    case SearchLineCommand::HasStateOrAttachment:
    case SearchLineCommand::Date:
    case SearchLineCommand::OlderThan:
    case SearchLineCommand::NewerThan:
        break;
    }
    return nullptr;
}

// The text collected since the last item, with what the keyword tests need kept up to date on
// every append, so that no test has to scan the text again.
class Collected
{
public:
    void append(QChar c)
    {
        // The size before the append is the index of c. For " from " the first index becomes 1 and
        // the last 4, so trimmedKeyword() looks up the four characters starting at 1.
        if (!c.isSpace()) {
            if (mFirstNonSpace < 0) {
                mFirstNonSpace = mText.size();
            }
            mLastNonSpace = mText.size();
        }
        // Only a plain space sets this flag, although isSpace() accepts tabs too;
        // trailingKeywordSplit() does nothing until it is set.
        if (c == QLatin1Char(' ')) {
            mHasSpace = true;
        }
        mText.append(c);
    }
    void clear()
    {
        mText.clear();
        mFirstNonSpace = -1;
        mLastNonSpace = -1;
        mHasSpace = false;
    }
    [[nodiscard]] const QString &text() const { return mText; }
    [[nodiscard]] bool isEmpty() const { return mText.isEmpty(); }
    [[nodiscard]] bool hasSpace() const { return mHasSpace; }
    // The keyword the text is, white space at its ends removed, or Unknown.
    [[nodiscard]] Type trimmedKeyword() const
    {
        // A first index of -1 means that there is no text or only white space. "has:attachment"
        // spans 0 to 13, which gives 14 and still passes.
        if (mFirstNonSpace < 0 || mLastNonSpace - mFirstNonSpace + 1 > MaxKeywordLength) {
            return SearchLineCommand::Unknown;
        }
        return SearchLineCommand::mKeyList.value(
            mText.mid(mFirstNonSpace, mLastNonSpace - mFirstNonSpace + 1),
            SearchLineCommand::Unknown);
    }
    // The keyword the text is exactly, or Unknown.
    [[nodiscard]] Type exactKeyword() const
    {
        // Nothing is trimmed here: "is:unread" matches, " is:unread" does not.
        if (mText.size() > MaxKeywordLength) {
            return SearchLineCommand::Unknown;
        }
        return SearchLineCommand::mKeyList.value(mText, SearchLineCommand::Unknown);
    }

private:
    QString mText;
    qsizetype mFirstNonSpace = -1;
    qsizetype mLastNonSpace = -1;
    bool mHasSpace = false;
};

// The state of one pass over a search line. mPending holds the type whose argument is still being
// read, mCollected the text not yet given to an item, and mDepth the open parentheses. An object
// serves a single run(), since neither the depth nor the set of seen items is reset.
class Parser
{
public:
    explicit Parser(QList<SearchLineCommand::SearchLineInfo> &out)
        : mOut(out)
    { }

    void run(const QString &text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char(':')) {
                colon(c);
            } else if (c.isSpace()) {
                space(c);
            } else if (c == QLatin1Char('(')) {
                // The outermost pair only groups and is left out, while inner ones belong to the
                // text: "subject:(a (b))" gives the argument "a (b)".
                if (mDepth >= 1) {
                    mCollected.append(c);
                }
                ++mDepth;
            } else if (c == QLatin1Char(')')) {
                closing(c);
            } else {
                mCollected.append(c);
            }
        }
        finish();
    }

private:
    void colon(QChar c)
    {
        // Text in front of the keyword has to be closed first. In "from:joe subject:hi" the second
        // colon finds "joe subject", adds From with "joe" and makes Subject pending.
        const Type split = trailingKeywordSplit();
        if (split != SearchLineCommand::Unknown) {
            mCollected.clear();
            mPending.type = split;
            mPending.argument.clear();
            return;
        }
        const Type keyword = mCollected.trimmedKeyword();
        if (keyword != SearchLineCommand::Unknown) {
            mPending.type = keyword;
            mCollected.clear();
            return;
        }
        // "is" and "has" are no keywords by themselves, so the colon stays in the text and the
        // type is settled once, say, "is:unread" is complete. Colons elsewhere are plain text:
        // "subject:a:b" gives the argument "a:b".
        if (SearchLineCommand::hasSubType(mCollected.text())) {
            mPending.type = SearchLineCommand::HasStateOrAttachment;
        }
        mCollected.append(c);
    }

    void space(QChar c)
    {
        const Type split = trailingKeywordSplit();
        if (split != SearchLineCommand::Unknown) {
            mCollected.clear();
            mPending.type = split;
            mPending.argument.clear();
        } else {
            // White space completes a flag. For "is:unread " the type becomes IsUnRead and the
            // text is cleared, so the item gets an empty argument below, which makes it valid, and
            // is added.
            const Type keyword = mCollected.exactKeyword();
            if (keyword != SearchLineCommand::Unknown) {
                mPending.type = keyword;
                mCollected.clear();
            }
        }
        // An argument may itself contain white space, so a space does not end it: "from:joe smith"
        // goes on collecting until the next keyword or the end of the line.
        if (SearchLineCommand::hasSubType(mPending.type)) {
            if (mCollected.isEmpty() && mDepth == 0) {
                // A keyword followed directly by white space has no argument: it is dropped.
                mPending.type = SearchLineCommand::Unknown;
                return;
            }
            mCollected.append(c);
        } else if (mPending.type != SearchLineCommand::Unknown && mDepth == 0) {
            mPending.argument = mCollected.text();
            mCollected.clear();
        } else {
            mCollected.append(c);
        }
        if (mPending.isValid() && mDepth == 0) {
            add(mPending);
            resetPending();
            mCollected.clear();
        }
    }

    void closing(QChar c)
    {
        if (mDepth >= 2) {
            mCollected.append(c);
            --mDepth;
            return;
        }
        --mDepth;
        if (mDepth == 0) {
            // The parenthesis that takes the depth from 1 to 0 ends the argument. After
            // "subject:(foo bar)" the item is added at once, without waiting for another keyword,
            // and the text behind it starts afresh.
            mPending.argument = mCollected.text();
            mCollected.clear();
            add(mPending);
            resetPending();
        }
    }

    void finish()
    {
        // With no keyword pending, the rest becomes one literal, spaces included: "foo bar" is a
        // single item, not two.
        if (mPending.type == SearchLineCommand::Unknown) {
            if (!mCollected.isEmpty()) {
                add({ SearchLineCommand::Literal, mCollected.text() });
            }
        } else if (mPending.type == SearchLineCommand::HasStateOrAttachment) {
            // A flag at the very end has no white space after it to complete it, so it is looked
            // up here. Text that is no keyword, such as "is:foo", adds nothing.
            const Type keyword = mCollected.exactKeyword();
            if (keyword != SearchLineCommand::Unknown) {
                add({ keyword, mPending.argument });
            }
        } else if (!mCollected.isEmpty()) {
            // The text may still end in a flag. For "from:joe is:unread" it is "joe is:unread":
            // the split adds From with "joe" and returns IsUnRead, which is then added without an
            // argument.
            const Type split = trailingKeywordSplit();
            if (split != SearchLineCommand::Unknown) {
                add({ split, QString() });
            } else {
                add({ mPending.type, mCollected.text() });
            }
        }
    }

    // Cuts a keyword off the end of the collected text ("foo bar from" before a colon): what
    // stands before it closes the pending item. Works on a copy of the pending item; the caller
    // replaces the pending item by the keyword's type.
    Type trailingKeywordSplit()
    {
        // This refers to the collected text itself, so colon() and space() clear it only after
        // this method has returned.
        const QString &text = mCollected.text();
        // Without a space there is nothing in front of a keyword, and the whole-text lookups deal
        // with it. Text ending in "is" or "has" is left alone so that what follows the colon can
        // complete the flag.
        if (text.isEmpty() || !mCollected.hasSpace() || text.endsWith(QLatin1String("is"))
            || text.endsWith(QLatin1String("has"))) {
            return SearchLineCommand::Unknown;
        }
        // The map is sorted, so "bcc" is tried before "cc"; in the other order "foo bcc" would be
        // cut as "cc".
        for (auto it = SearchLineCommand::mKeyList.cbegin();
             it != SearchLineCommand::mKeyList.cend(); ++it) {
            if (!text.endsWith(it.key())) {
                continue;
            }
            // The character before the keyword goes as well: "foo bar from" leaves "foo bar " and
            // then "foo bar". For " from" nothing remains, so no literal is added.
            QString remainder = text.left(text.size() - it.key().size());
            if (!remainder.isEmpty()) {
                remainder.chop(1);
            }
            SearchLineCommand::SearchLineInfo info = mPending;
            info.argument = remainder;
            if (!remainder.isEmpty() && info.type == SearchLineCommand::Unknown) {
                add({ SearchLineCommand::Literal, remainder });
            } else if (info.isValid()) {
                add(info);
            }
            return it.value();
        }
        return SearchLineCommand::Unknown;
    }

    void add(const SearchLineCommand::SearchLineInfo &info)
    {
        // Only types in the unique range are compared, and the first occurrence keeps its place.
        // "from:a from:a" therefore gives two items, while a repeated "is:unread" gives one. The
        // type is part of the key because flags normally share the same empty argument.
        if (info.mustBeUnique()) {
            // Kept beside the list so that many unique items do not make adding quadratic.
            const QString key = QChar(ushort(info.type)) + info.argument;
            if (mUniqueSeen.contains(key)) {
                return;
            }
            mUniqueSeen.insert(key);
        }
        mOut.append(info);
    }

    void resetPending()
    {
        mPending.type = SearchLineCommand::Unknown;
        mPending.argument.clear();
    }

    // The caller's list, filled in place; it must outlive the parser.
    QList<SearchLineCommand::SearchLineInfo> &mOut;
    QSet<QString> mUniqueSeen;
    SearchLineCommand::SearchLineInfo mPending;
    Collected mCollected;
    int mDepth = 0;
};
}

// Built during static initialization, so a search line parsed by another static object's
// constructor could find this map still empty.
const QMap<QString, SearchLineCommand::SearchLineType> SearchLineCommand::mKeyList = makeKeyList();

SearchLineCommand::SearchLineCommand() = default;
SearchLineCommand::~SearchLineCommand() = default;
SearchLineCommand::SearchLineCommand(const SearchLineCommand &other) = default;
SearchLineCommand &SearchLineCommand::operator=(const SearchLineCommand &other) = default;

void SearchLineCommand::parseSearchLineCommand(const QString &text)
{
    // Cleared before the test for empty text, so parsing an empty line also removes the items of
    // the previous one.
    mSearchLineInfo.clear();
    if (text.isEmpty()) {
        return;
    }
    Parser(mSearchLineInfo).run(text);
}

QList<SearchLineCommand::SearchLineInfo> SearchLineCommand::searchLineInfo() const
{
    return mSearchLineInfo;
}

void SearchLineCommand::setSearchLineInfo(const QList<SearchLineInfo> &infos)
{
    mSearchLineInfo = infos;
}

bool SearchLineCommand::isEmpty() const
{
    return mSearchLineInfo.isEmpty();
}

bool SearchLineCommand::hasOnlyOneLiteralCommand() const
{
    // True for a line such as "foo bar", in which no keyword was recognized.
    return mSearchLineInfo.size() == 1 && mSearchLineInfo.constFirst().type == Literal;
}

// Joins the items with a translated "AND". Untranslated, From with "joe" followed by IsUnRead
// reads "From contains joe AND Mail is Unread". An item whose type has no description shows just
// its argument, without a leading space.
QString SearchLineCommand::generateCommadLineStr() const
{
    QString result;
    for (const SearchLineInfo &info : mSearchLineInfo) {
        if (!result.isEmpty()) {
            result += QLatin1Char(' ') + zuvoi18n("AND") + QLatin1Char(' ');
        }
        bool described = false;
        if (const char *text = description(info.type)) {
            const QString translated = zuvoi18n(text);
            if (!translated.isEmpty()) {
                result += translated;
                described = true;
            }
        }
        if (!info.argument.isEmpty()) {
            if (described) {
                result += QLatin1Char(' ');
            }
            result += info.argument;
        }
    }
    return result;
}

// Gives the text to type for a type, ending in the character the parser expects next: "from:"
// waits for an argument, while the space in "is:unread " completes the flag. Types without a
// keyword give an empty string.
QString SearchLineCommand::generateCommandText(SearchLineType type)
{
    const QString keyword = searchLineTypeToString(type);
    if (keyword.isEmpty()) {
        return {};
    }
    return keyword + (hasSubType(type) ? QLatin1Char(':') : QLatin1Char(' '));
}

QString SearchLineCommand::searchLineTypeToString(SearchLineType type)
{
    if (type == Unknown || type == HasStateOrAttachment || type == Literal || type == Date) {
        return {};
    }
    // A reverse lookup that walks the map; it is unambiguous because makeKeyList() enters each
    // type once.
    return mKeyList.key(type);
}

bool SearchLineCommand::hasSubType(const QString &text)
{
    return text == QLatin1String("is") || text == QLatin1String("has");
}

bool SearchLineCommand::hasSubType(SearchLineType type)
{
    // Shifting a 32-bit value by 32 or more is undefined, so larger values are refused first; a
    // negative one turns into a large unsigned number and is refused too. Type 3 gives bit 0x8,
    // which is in the mask; type 11 gives 0x800, which is not.
    const auto value = quint32(type);
    return value < 32 && ((1u << value) & ArgumentMask);
}

bool SearchLineCommand::mustBeUnique(SearchLineType type)
{
    // Depends on the order of the enumerators: one inserted between these two becomes unique as
    // well, and renumbering also calls for a new ArgumentMask.
    return type >= HasAttachment && type <= IsAction;
}

void SearchLineCommand::SearchLineInfo::clear()
{
    type = Unknown;
    argument = QString();
}

// Decides whether an item is complete enough to be added. Types that take an argument need one,
// flags must have none, and a literal passes even when empty. A type in none of these groups is
// invalid.
bool SearchLineCommand::SearchLineInfo::isValid() const
{
    if (type == Unknown || type == HasStateOrAttachment) {
        return false;
    }
    if (type == Literal) {
        return true;
    }
    if (SearchLineCommand::hasSubType(type)) {
        return !argument.isEmpty();
    }
    if (SearchLineCommand::mustBeUnique(type)) {
        return argument.isEmpty();
    }
    return false;
}

bool SearchLineCommand::SearchLineInfo::isValidDate() const
{
    if (argument.isEmpty()) {
        return false;
    }
    // The argument has to be in the Qt::TextDate form; an ISO date does not pass.
    return QDateTime::fromString(argument, Qt::TextDate).isValid();
}

bool SearchLineCommand::SearchLineInfo::mustBeUnique() const
{
    return SearchLineCommand::mustBeUnique(type);
}

int SearchLineCommand::SearchLineInfo::convertArgumentAsSize() const
{
    return 0;
}

bool SearchLineCommand::SearchLineInfo::operator==(const SearchLineInfo &other) const
{
    return type == other.type && argument == other.argument;
}

QDebug operator<<(QDebug d, const SearchLineCommand::SearchLineInfo &info)
{
    // Restores the caller's stream settings on return, since space() changes them.
    const QDebugStateSaver saver(d);
    d.space() << "type:" << info.type << "argument:" << info.argument;
    return d;
}

QDebug operator<<(QDebug d, const SearchLineCommand &command)
{
    const QDebugStateSaver saver(d);
    // The list prints its items through the operator above.
    d.space() << "command" << command.searchLineInfo();
    return d;
}
