// The quick search's command language: free text mixed with keywords such as "subject:report"
// or "is:unread", parsed into an ordered list of typed items.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QDebug>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace Rostrel::Core
{
class ROSTREL_EXPORT SearchLineCommand
{
    Q_GADGET
public:
    enum SearchLineType : quint8
    {
        Unknown = 0,
        // What the parser holds after "is:" or "has:"; never a search term itself.
        HasStateOrAttachment,
        Literal,
        To,
        Bcc,
        Cc,
        From,
        Subject,
        Body,
        Date,
        Size,
        HasAttachment,
        HasInvitation,
        IsImportant,
        IsRead,
        IsUnRead,
        IsIgnored,
        IsHam,
        IsSpam,
        IsWatched,
        IsReplied,
        IsForwarded,
        IsEncrypted,
        IsQueued,
        IsSent,
        IsDeleted,
        IsAction,
        Category,
        Larger,
        Smaller,
        OlderThan,
        NewerThan,
    };
    Q_ENUM(SearchLineType)

    struct ROSTREL_EXPORT SearchLineInfo
    {
        SearchLineType type = Unknown;
        QString argument;

        void clear();
        [[nodiscard]] bool isValid() const;
        // Whether the argument reads as a date in Qt's text date format.
        [[nodiscard]] bool isValidDate() const;
        [[nodiscard]] bool mustBeUnique() const;
        // The language has no size units: always 0.
        [[nodiscard]] int convertArgumentAsSize() const;

        bool operator==(const SearchLineInfo &other) const;
        bool operator!=(const SearchLineInfo &other) const { return !(*this == other); }
    };

    // Every keyword of the language and the type it stands for.
    static const QMap<QString, SearchLineType> mKeyList;

    SearchLineCommand();
    ~SearchLineCommand();
    SearchLineCommand(const SearchLineCommand &other);
    SearchLineCommand &operator=(const SearchLineCommand &other);

    // Replaces the items by those parsed from the text; a single pass over it.
    void parseSearchLineCommand(const QString &text);

    [[nodiscard]] QList<SearchLineInfo> searchLineInfo() const;
    void setSearchLineInfo(const QList<SearchLineInfo> &infos);
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool hasOnlyOneLiteralCommand() const;

    // The items in words, joined by "AND" (the name is spelled so).
    [[nodiscard]] QString generateCommadLineStr() const;

    // What a command button inserts: "keyword:" for types with an argument, "keyword " for flags.
    [[nodiscard]] static QString generateCommandText(SearchLineType type);
    [[nodiscard]] static QString searchLineTypeToString(SearchLineType type);
    // True for exactly "is" and "has".
    [[nodiscard]] static bool hasSubType(const QString &text);
    // True when the type takes an argument.
    [[nodiscard]] static bool hasSubType(SearchLineType type);
    [[nodiscard]] static bool mustBeUnique(SearchLineType type);

private:
    QList<SearchLineInfo> mSearchLineInfo;
};
}

Q_DECLARE_METATYPE(Rostrel::Core::SearchLineCommand)
Q_DECLARE_TYPEINFO(Rostrel::Core::SearchLineCommand::SearchLineInfo, Q_RELOCATABLE_TYPE);

ROSTREL_EXPORT QDebug operator<<(
    QDebug d, const Rostrel::Core::SearchLineCommand::SearchLineInfo &info);
ROSTREL_EXPORT QDebug operator<<(QDebug d, const Rostrel::Core::SearchLineCommand &command);
