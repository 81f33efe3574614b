/*
 * Pins how SearchLineCommand splits a typed search line into typed items and turns items back into
 * text. Parsing tests go through parse(), which uses a new command for each text and renders the
 * items as strings, so that plain string lists are compared. Other tests reuse one command for
 * several texts, or fill it through setSearchLineInfo() without the parser. The remaining ones fix
 * the rules for types and keywords, and since type numbers and the keyword count are written out
 * there, a new type or keyword needs a change here as well.
 */
#include "rostrel/model/searchlinecommand.h"
#include "testsupport/testenvironment.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QMetaEnum>
#include <QTest>
#include <QVariant>

using namespace Rostrel::Core;
using Info = SearchLineCommand::SearchLineInfo;

namespace
{
// "Type 'argument'" per item, so that a failing row shows the whole parse.
QStringList render(const QList<Info> &infos)
{
    const QMetaEnum meta = QMetaEnum::fromType<SearchLineCommand::SearchLineType>();
    QStringList out;
    for (const Info &info : infos) {
        // Both values go into one arg() call, so a "%1" or "%2" typed by the user is not replaced
        // in a second pass.
        out << QStringLiteral("%1 '%2'").arg(
            QString::fromLatin1(meta.valueToKey(info.type)), info.argument);
    }
    return out;
}

// The new command on each call keeps one row's parser state out of the next; reparseStartsAfresh()
// covers reuse.
QStringList parse(const QString &text)
{
    SearchLineCommand command;
    command.parseSearchLineCommand(text);
    return render(command.searchLineInfo());
}
}

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once per row.
// Q_OBJECT in a .cpp file is the reason for the moc include at the end.
class SearchLineCommandTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsesTheLanguage_data();
    void parsesTheLanguage();
    void parsesWhateverUsersType_data();
    void parsesWhateverUsersType();
    void longInputStaysLinear_data();
    void longInputStaysLinear();
    void reparseStartsAfresh();
    void validity_data();
    void validity();
    void typeProperties();
    void keywordOrder();
    void commandTexts_data();
    void commandTexts();
    void readableRendering_data();
    void readableRendering();
    void renderingGoesThroughTheLibraryDomain();
    void literalOnlyAndEmpty();
    void travelsInAVariantAndPrints();
};

void SearchLineCommandTest::parsesTheLanguage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // Fixes the parameter types, so that the rows below can pass braced lists, even an empty one,
    // as QStringList.
    const auto row = [](const char *name, const QString &text, const QStringList &items) {
        QTest::newRow(name) << text << items;
    };
    row("empty", QString(), {});
    // A keyword whose value never comes leaves no item, not even an empty one.
    row("bare keyword", QStringLiteral("subject:"), {});
    row("keyword and space", QStringLiteral("subject: "), {});
    row("two words", QStringLiteral("foo bar"), { QStringLiteral("Literal 'foo bar'") });
    row("trailing space kept", QStringLiteral("foo "), { QStringLiteral("Literal 'foo '") });
    row("leading space kept", QStringLiteral(" foo"), { QStringLiteral("Literal ' foo'") });
    row("subject with spaces", QStringLiteral("subject:foo bar"),
        { QStringLiteral("Subject 'foo bar'") });
    // An argument runs on over spaces until another keyword and its colon turn up. The keyword has
    // by then been collected as text, so it is cut off the end again together with the space
    // before it, leaving "foo bar".
    row("subject then from", QStringLiteral("subject:foo bar from:joe"),
        { QStringLiteral("Subject 'foo bar'"), QStringLiteral("From 'joe'") });
    row("address keywords", QStringLiteral("to:a cc:b bcc:c"),
        { QStringLiteral("To 'a'"), QStringLiteral("Cc 'b'"), QStringLiteral("Bcc 'c'") });
    // A space straight after the colon gives the keyword up, and what follows is ordinary text.
    // Compare "subject:foo bar", where the space comes after the argument has begun.
    row("space after colon drops keyword", QStringLiteral("subject: foo"),
        { QStringLiteral("Literal 'foo'") });
    row("parenthesised argument", QStringLiteral("subject:(foo bar)"),
        { QStringLiteral("Subject 'foo bar'") });
    // Only the outer pair delimits the argument; inner parentheses stay part of it.
    row("nested parentheses", QStringLiteral("subject:(foo (bar))"),
        { QStringLiteral("Subject 'foo (bar)'") });
    // Parentheses without a keyword still make an item, of type Unknown, even when nothing is
    // inside.
    row("parentheses alone", QStringLiteral("(foo bar)"), { QStringLiteral("Unknown 'foo bar'") });
    row("empty parentheses", QStringLiteral("()"), { QStringLiteral("Unknown ''") });
    row("flag then text", QStringLiteral("is:unread foo"),
        { QStringLiteral("IsUnRead ''"), QStringLiteral("Literal 'foo'") });
    // The flag splits the text around it into two literals, and the spaces next to it belong to
    // neither.
    row("flag between texts", QStringLiteral("foo is:unread bar"),
        { QStringLiteral("Literal 'foo'"), QStringLiteral("IsUnRead ''"),
            QStringLiteral("Literal 'bar'") });
    // With text before it, even a single space, a flag that ends the line stays part of the
    // literal. The row above differs only in the word after the flag.
    row("flag at the very end", QStringLiteral("foo is:unread"),
        { QStringLiteral("Literal 'foo is:unread'") });
    row("flag after a space", QStringLiteral(" is:unread"),
        { QStringLiteral("Literal ' is:unread'") });
    // A repeated flag is dropped, while the repeated "from:a" below is kept: mustBeUnique()
    // separates the two kinds of type.
    row("unique flag once", QStringLiteral("is:unread is:unread"),
        { QStringLiteral("IsUnRead ''") });
    row("two flags", QStringLiteral("is:unread is:read"),
        { QStringLiteral("IsUnRead ''"), QStringLiteral("IsRead ''") });
    row("repeatable keyword", QStringLiteral("from:a from:a"),
        { QStringLiteral("From 'a'"), QStringLiteral("From 'a'") });
    // A state name that is not known yields nothing, and in the third row the word after it is
    // lost as well.
    row("unknown state", QStringLiteral("is:foo"), {});
    row("state without name", QStringLiteral("is:"), {});
    row("unknown state and text", QStringLiteral("is:foo bar"), {});
    row("has attachment", QStringLiteral("has:attachment"), { QStringLiteral("HasAttachment ''") });
    // A second colon gives a flag an argument. With nothing after that colon, as in "is:unread:",
    // there is no item at all.
    row("flag with argument", QStringLiteral("has:attachment:x"),
        { QStringLiteral("HasAttachment 'x'") });
    row("flag and colon", QStringLiteral("is:unread:"), {});
    row("keywords are case-sensitive", QStringLiteral("Subject:foo"),
        { QStringLiteral("Literal 'Subject:foo'") });
    row("unknown keyword", QStringLiteral("foo:bar"), { QStringLiteral("Literal 'foo:bar'") });
    row("colon in argument", QStringLiteral("subject:foo:bar"),
        { QStringLiteral("Subject 'foo:bar'") });
    // A keyword standing as a word of its own is dropped even without a colon, and the text before
    // it becomes a separate literal. At the end of the line nothing follows to trigger this, so
    // "hello body" stays whole.
    row("bare keyword word dropped", QStringLiteral("foo subject bar"),
        { QStringLiteral("Literal 'foo'"), QStringLiteral("Literal 'bar'") });
    row("bare keyword word at start", QStringLiteral("to bob"),
        { QStringLiteral("Literal 'bob'") });
    row("bare keyword word at end", QStringLiteral("hello body"),
        { QStringLiteral("Literal 'hello body'") });
    // A keyword directly followed by another one is replaced by it, so "subject:from:bar" searches
    // only the sender.
    row("keyword replaced by flag", QStringLiteral("subject:has:attachment"),
        { QStringLiteral("HasAttachment ''") });
    row("keyword replaced by keyword", QStringLiteral("subject:from:bar"),
        { QStringLiteral("From 'bar'") });
    row("argument then flag", QStringLiteral("subject:x has:attachment"),
        { QStringLiteral("Subject 'x'"), QStringLiteral("HasAttachment ''") });
    // "tomato" begins with the keyword "to". Only the keyword right before the colon may be cut,
    // so the argument must survive as "tomato soup".
    row("only the final keyword is cut", QStringLiteral("subject:tomato soup to:bob"),
        { QStringLiteral("Subject 'tomato soup'"), QStringLiteral("To 'bob'") });
    // The collected text ends in "bcc" and therefore also in "cc". The longer keyword has to be
    // tried first, or the item would be a Cc; keywordOrder() checks the order this relies on.
    row("bcc before cc", QStringLiteral("x abcc:y"),
        { QStringLiteral("Literal 'x '"), QStringLiteral("Bcc 'y'") });
    // Sizes and ages are kept as typed; the parser does not interpret the unit.
    row("larger", QStringLiteral("larger:10M"), { QStringLiteral("Larger '10M'") });
    row("size", QStringLiteral("size:1000"), { QStringLiteral("Size '1000'") });
    row("older than", QStringLiteral("older_than:3d"), { QStringLiteral("OlderThan '3d'") });
    row("category", QStringLiteral("category:work"), { QStringLiteral("Category 'work'") });
    row("tab inside argument", QStringLiteral("subject:a\tb"),
        { QStringLiteral("Subject 'a\tb'") });
    // Inside parentheses the flag is not resolved, so the intermediate type remains with the whole
    // text as its argument. validity() expects that type to be invalid.
    row("state in parentheses", QStringLiteral("(is:unread)"),
        { QStringLiteral("HasStateOrAttachment 'is:unread'") });
}

void SearchLineCommandTest::parsesTheLanguage()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(parse(text), items);
}

void SearchLineCommandTest::parsesWhateverUsersType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    const QChar nul(u'\0');
    // Quotes have no meaning to the parser: they stay in the argument, balanced or not.
    QTest::newRow("unbalanced double quote")
        << QStringLiteral("\"foo bar") << QStringList { QStringLiteral("Literal '\"foo bar'") };
    QTest::newRow("quoted keyword argument") << QStringLiteral(
        "subject:\"foo bar\"") << QStringList { QStringLiteral("Subject '\"foo bar\"'") };
    // The end of the line closes an open parenthesis. After a keyword the item keeps its type, but
    // without one it becomes a Literal, not the Unknown that a closed pair gives.
    QTest::newRow("unclosed parenthesis after keyword") << QStringLiteral(
        "subject:(foo bar") << QStringList { QStringLiteral("Subject 'foo bar'") };
    QTest::newRow("unclosed parenthesis alone")
        << QStringLiteral("(foo bar") << QStringList { QStringLiteral("Literal 'foo bar'") };
    // A stray closing parenthesis makes the depth negative: spaces then stay in the argument.
    QTest::newRow("stray closing parenthesis") << QStringLiteral(
        "subject:foo) bar") << QStringList { QStringLiteral("Subject 'foo bar'") };
    QTest::newRow("closing parentheses only") << QStringLiteral(")))") << QStringList {};
    QTest::newRow("colons only") << QStringLiteral(":::")
                                 << QStringList { QStringLiteral("Literal ':::'") };
    QTest::newRow("blanks only") << QStringLiteral("   ")
                                 << QStringList { QStringLiteral("Literal '   '") };
    QTest::newRow("keywords without values")
        << QStringLiteral("subject: from: to:") << QStringList {};
    QTest::newRow("unknown keywords") << QStringLiteral(
        "foo:bar baz:qux") << QStringList { QStringLiteral("Literal 'foo:bar baz:qux'") };
    QTest::newRow("right-to-left argument")
        << QStringLiteral("subject:\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd")
        << QStringList { QStringLiteral(
               "Subject '\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd'") };
    // The marks count as ordinary characters and not as separators, so no flag is recognised and
    // they are kept in the literal.
    QTest::newRow("right-to-left marks around a flag")
        << QStringLiteral("\u200fis:unread\u200f")
        << QStringList { QStringLiteral("Literal '\u200fis:unread\u200f'") };
    // A no-break space ends the flag just as a normal space does.
    QTest::newRow("no-break space separates")
        << QStringLiteral("is:unread\u00a0foo")
        << QStringList { QStringLiteral("IsUnRead ''"), QStringLiteral("Literal 'foo'") };
    QTest::newRow("NUL inside argument")
        << (QStringLiteral("subject:a") + nul + QStringLiteral("b"))
        << QStringList { QStringLiteral("Subject 'a") + nul + QStringLiteral("b'") };
    // A QString built from one NUL character has length 1, so this is not the empty input and must
    // give an item.
    QTest::newRow("NUL alone") << QString(
        nul) << QStringList { QStringLiteral("Literal '") + nul + QStringLiteral("'") };
    // QString may hold UTF-16 that is not well formed; the parser must hand it on unchanged.
    QTest::newRow("lone surrogate")
        << QString(QChar(0xd800))
        << QStringList { QStringLiteral("Literal '") + QChar(0xd800) + QStringLiteral("'") };
    QTest::newRow("10,000 characters in one word")
        << (QStringLiteral("subject:") + QString(10000, u'x'))
        << QStringList { QStringLiteral("Subject '%1'").arg(QString(10000, u'x')) };
}

void SearchLineCommandTest::parsesWhateverUsersType()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(parse(text), items);
}

// Shapes that make a naive parser rescan its collected text at every character. At this size a
// quadratic pass would run for minutes and hit the test's time limit.
void SearchLineCommandTest::longInputStaysLinear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");

    // "ab " repeated this often makes 600,000 characters, so rescanning them at each step would
    // take about 1.8 * 10^11 character visits.
    constexpr int n = 200000;
    // The parenthesis never closes, so no space can end the argument and the whole text becomes
    // one Subject.
    QTest::newRow("words in an open parenthesis")
        << (QStringLiteral("subject:(") + QStringLiteral("ab ").repeated(n)) << 1
        << QStringLiteral("Subject");
    QTest::newRow("colons in an open parenthesis")
        << (QStringLiteral("(a") + QStringLiteral(" :").repeated(n)) << 1
        << QStringLiteral("Literal");
    QTest::newRow("spaced words") << QStringLiteral("ab ").repeated(n) << 1
                                  << QStringLiteral("Literal");
    QString distinctFlags;
    // The arguments differ, so none of the 20,000 flags is a duplicate, and the test for
    // duplicates has to work against an ever longer list. The closing parenthesis ends each item,
    // which is why no space is needed between them.
    for (int i = 0; i < n / 10; ++i) {
        distinctFlags += QStringLiteral("has:attachment:(%1)").arg(i);
    }
    QTest::newRow("many unique flags with arguments")
        << distinctFlags << n / 10 << QStringLiteral("HasAttachment");
    // Many short items instead of one long text: 50,000 equal ones, all kept because "from" may
    // repeat.
    QTest::newRow("many items") << QStringLiteral("from:a ").repeated(n / 4) << n / 4
                                << QStringLiteral("From");
}

void SearchLineCommandTest::longInputStaysLinear()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, last);
    SearchLineCommand command;
    command.parseSearchLineCommand(text);
    const QList<Info> infos = command.searchLineInfo();
    // Checked first because QCOMPARE leaves the function on failure; constLast() needs a list that
    // is not empty.
    QCOMPARE(infos.size(), count);
    // Rendered items begin with the type name and a space, so section 0 is the name alone and the
    // huge argument stays out of the comparison.
    QCOMPARE(render({ infos.constLast() }).constFirst().section(QLatin1Char(' '), 0, 0), last);
}

void SearchLineCommandTest::reparseStartsAfresh()
{
    SearchLineCommand command;
    // Ends inside an open parenthesis with a keyword pending. If depth, keyword or collected text
    // survived, the next line would not split into two flags.
    command.parseSearchLineCommand(QStringLiteral("subject:(open"));
    command.parseSearchLineCommand(QStringLiteral("is:unread is:read"));
    QCOMPARE(render(command.searchLineInfo()),
        (QStringList { QStringLiteral("IsUnRead ''"), QStringLiteral("IsRead ''") }));
    // An empty line must also clear the items of the previous parse, not just add none.
    command.parseSearchLineCommand(QString());
    QVERIFY(command.isEmpty());
}

// Three rules show in the rows: Unknown and the intermediate type are invalid even with text,
// keywords such as Subject need text, and flags must have none. A Literal is valid even when
// empty.
void SearchLineCommandTest::validity_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("valid");

    QTest::newRow("unknown") << int(SearchLineCommand::Unknown) << QStringLiteral("x") << false;
    QTest::newRow("intermediate state")
        << int(SearchLineCommand::HasStateOrAttachment) << QStringLiteral("x") << false;
    QTest::newRow("empty literal") << int(SearchLineCommand::Literal) << QString() << true;
    QTest::newRow("subject with text")
        << int(SearchLineCommand::Subject) << QStringLiteral("x") << true;
    QTest::newRow("subject without text") << int(SearchLineCommand::Subject) << QString() << false;
    QTest::newRow("newer than with text")
        << int(SearchLineCommand::NewerThan) << QStringLiteral("1d") << true;
    QTest::newRow("flag") << int(SearchLineCommand::IsRead) << QString() << true;
    QTest::newRow("flag with text")
        << int(SearchLineCommand::IsRead) << QStringLiteral("x") << false;
}

void SearchLineCommandTest::validity()
{
    QFETCH(int, type);
    QFETCH(QString, argument);
    QFETCH(bool, valid);
    const Info info { SearchLineCommand::SearchLineType(type), argument };
    QCOMPARE(info.isValid(), valid);
    // No row holds a size, so the conversion has to give 0 for each.
    QCOMPARE(info.convertArgumentAsSize(), 0);

    Info cleared = info;
    cleared.clear();
    QCOMPARE(cleared.type, SearchLineCommand::Unknown);
    // isNull() is stricter than isEmpty(): clear() must reset the string, not leave an empty one
    // behind.
    QVERIFY(cleared.argument.isNull());
}

// Works on the numeric values: 3 to 10 and 27 to 31 take an argument, 11 to 26 are unique flags,
// and 0 to 2 are neither. The two groups must not overlap. Inserting an enumerator in the middle
// shifts the numbers behind it, so these bounds have to move with it.
void SearchLineCommandTest::typeProperties()
{
    for (int value = 0; value <= 31; ++value) {
        const auto type = SearchLineCommand::SearchLineType(value);
        const bool takesArgument = (value >= 3 && value <= 10) || (value >= 27 && value <= 31);
        QCOMPARE(SearchLineCommand::hasSubType(type), takesArgument);
        QCOMPARE(SearchLineCommand::mustBeUnique(type), value >= 11 && value <= 26);
    }
    // Values beyond the last type must be answered with false too.
    QVERIFY(!SearchLineCommand::hasSubType(SearchLineCommand::SearchLineType(32)));
    QVERIFY(!SearchLineCommand::hasSubType(SearchLineCommand::SearchLineType(255)));
    // The overload for strings knows the two prefixes that need a second part, and matches them
    // exactly: a trailing space or a capital letter is enough to fail.
    QVERIFY(SearchLineCommand::hasSubType(QStringLiteral("is")));
    QVERIFY(SearchLineCommand::hasSubType(QStringLiteral("has")));
    QVERIFY(!SearchLineCommand::hasSubType(QStringLiteral("is ")));
    QVERIFY(!SearchLineCommand::hasSubType(QStringLiteral("Is")));
    QCOMPARE(sizeof(SearchLineCommand::SearchLineType), size_t(1));

    // The accepted form is Qt's text date. The ISO form and an empty argument are both refused.
    Info date { SearchLineCommand::Date, QStringLiteral("Thu Dec 31 12:00:00 2026") };
    QVERIFY(date.isValidDate());
    date.argument = QStringLiteral("2026-12-31");
    QVERIFY(!date.isValidDate());
    date.argument.clear();
    QVERIFY(!date.isValidDate());
}

// The parser depends on this order where one keyword ends in another, as "bcc" does in "cc". The
// count of 28 has to follow when a keyword is added.
void SearchLineCommandTest::keywordOrder()
{
    const QStringList keys = SearchLineCommand::mKeyList.keys();
    QCOMPARE(keys.size(), 28);
    QCOMPARE(keys.first(), QStringLiteral("bcc"));
    QVERIFY(keys.indexOf(QStringLiteral("bcc")) < keys.indexOf(QStringLiteral("cc")));
    QCOMPARE(keys.last(), QStringLiteral("to"));
    QCOMPARE(QMetaEnum::fromType<SearchLineCommand::SearchLineType>().name(), "SearchLineType");
}

// The command text is the keyword plus what must come next: a colon where an argument follows, a
// space after a complete flag. Types without a keyword, Date among them, give empty strings for
// both.
void SearchLineCommandTest::commandTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("commandText");
    QTest::addColumn<QString>("keyword");

    QTest::newRow("unknown") << int(SearchLineCommand::Unknown) << QString() << QString();
    QTest::newRow("intermediate") << int(SearchLineCommand::HasStateOrAttachment) << QString()
                                  << QString();
    QTest::newRow("literal") << int(SearchLineCommand::Literal) << QString() << QString();
    QTest::newRow("date") << int(SearchLineCommand::Date) << QString() << QString();
    QTest::newRow("subject") << int(SearchLineCommand::Subject) << QStringLiteral("subject:")
                             << QStringLiteral("subject");
    QTest::newRow("read") << int(SearchLineCommand::IsRead) << QStringLiteral("is:read ")
                          << QStringLiteral("is:read");
    QTest::newRow("unread") << int(SearchLineCommand::IsUnRead) << QStringLiteral("is:unread ")
                            << QStringLiteral("is:unread");
    QTest::newRow("older than") << int(SearchLineCommand::OlderThan)
                                << QStringLiteral("older_than:") << QStringLiteral("older_than");
    QTest::newRow("category") << int(SearchLineCommand::Category) << QStringLiteral("category:")
                              << QStringLiteral("category");
}

void SearchLineCommandTest::commandTexts()
{
    QFETCH(int, type);
    QFETCH(QString, commandText);
    QFETCH(QString, keyword);
    QCOMPARE(SearchLineCommand::generateCommandText(SearchLineCommand::SearchLineType(type)),
        commandText);
    QCOMPARE(SearchLineCommand::searchLineTypeToString(SearchLineCommand::SearchLineType(type)),
        keyword);
}

// Items are joined with "AND". A type without a description shows its argument alone, so
// "older_than:3d" reads "3d", and a flag shows only its description.
void SearchLineCommandTest::readableRendering_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendering");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("literal") << QStringLiteral("foo") << QStringLiteral("Literal string foo");
    QTest::newRow("no description") << QStringLiteral("older_than:3d") << QStringLiteral("3d");
    QTest::newRow("subject and flag") << QStringLiteral(
        "subject:report is:unread") << QStringLiteral("Subject contains report AND Mail is Unread");
    QTest::newRow("unknown first")
        << QStringLiteral("(x) cc:y") << QStringLiteral("x AND CC contains y");
}

void SearchLineCommandTest::readableRendering()
{
    QFETCH(QString, text);
    QFETCH(QString, rendering);
    SearchLineCommand command;
    command.parseSearchLineCommand(text);
    QCOMPARE(command.generateCommadLineStr(), rendering);
}

void SearchLineCommandTest::renderingGoesThroughTheLibraryDomain()
{
    ZuvoI18n::setTranslator([](const char *domain, const char *, const char *text) {
        return QStringLiteral("[%1:%2]").arg(QString::fromLatin1(domain), QString::fromUtf8(text));
    });
    SearchLineCommand command;
    command.setSearchLineInfo({ { SearchLineCommand::Bcc, QStringLiteral("a") },
        { SearchLineCommand::IsSpam, QString() } });
    const QString rendered = command.generateCommadLineStr();
    // Taken out before the comparison, because a failing QCOMPARE returns at once and would leave
    // the translator in place for later tests.
    ZuvoI18n::setTranslator({});
    QCOMPARE(rendered,
        QStringLiteral(
            "[librostrel6:BCC contains] a [librostrel6:AND] [librostrel6:Mail is Spam]"));
}

void SearchLineCommandTest::literalOnlyAndEmpty()
{
    SearchLineCommand command;
    QVERIFY(command.isEmpty());
    // An empty command does not count as a single literal.
    QVERIFY(!command.hasOnlyOneLiteralCommand());
    command.parseSearchLineCommand(QStringLiteral("foo bar"));
    QVERIFY(command.hasOnlyOneLiteralCommand());
    // Gives three items, two of them literals, so one flag is enough to make the answer false.
    command.parseSearchLineCommand(QStringLiteral("foo is:read bar"));
    QVERIFY(!command.hasOnlyOneLiteralCommand());
    // Setting the list takes it as it is: no duplicate or validity test.
    command.setSearchLineInfo(
        { { SearchLineCommand::IsRead, QString() }, { SearchLineCommand::IsRead, QString() } });
    QCOMPARE(command.searchLineInfo().size(), 2);
}

void SearchLineCommandTest::travelsInAVariantAndPrints()
{
    SearchLineCommand command;
    command.parseSearchLineCommand(QStringLiteral("subject:x is:read"));
    const QVariant variant = QVariant::fromValue(command);
    // Compares the rendered items, so types, arguments and order must all survive the trip through
    // the variant.
    QCOMPARE(render(variant.value<SearchLineCommand>().searchLineInfo()),
        render(command.searchLineInfo()));

    QString printed;
    // The temporary QDebug ends with this statement and has written its text out by then, so the
    // string is complete on the next line.
    QDebug(&printed) << command;
    // Collapses runs of whitespace, so the checks do not depend on the exact spacing.
    printed = printed.simplified();
    QVERIFY2(printed.startsWith(QLatin1String("command QList( type: ")), qPrintable(printed));
    QVERIFY2(printed.contains(
                 QLatin1String("type: Rostrel::Core::SearchLineCommand::Subject argument: \"x\"")),
        qPrintable(printed));
    QVERIFY2(printed.contains(QLatin1String("IsRead argument: \"\"")), qPrintable(printed));
    QString viaVariant;
    QDebug(&viaVariant) << variant;
    // QVariant puts its own text around the value, so only the inner part is looked for here.
    QVERIFY2(viaVariant.contains(QLatin1String("Subject argument: \"x\"")), qPrintable(viaVariant));
}

ZUVO_TEST_CORE_MAIN(SearchLineCommandTest)
#include "tst_searchlinecommand.moc"
