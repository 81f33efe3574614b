/*
 * Does the text work around mail messages: subject prefixes, quoting, signatures, address lists as
 * HTML, mailto links, sendable copies and file names. The functions keep nothing between calls but
 * their cached regular expressions, and read preferences from MeduloSettings where they need them.
 * The subject functions share one pattern from prefixPattern(); replySubject(), forwardSubject()
 * and cleanSubject() differ in the prefixes and flags they hand to replacePrefixes(). smartQuote()
 * runs quoteSmartly() twice over the same text, first to measure and then to write, so both runs
 * must take the same decisions.
 */
#include "stringutil.h"

#include "medulo/core/medulo_debug.h"
#include "medulo/core/medulosettings.h"

#include "arborel/util.h"
#include "strux/flowtext.h"
#include "zuvocodecs/zuvocodecs.h"
#include "zuvocoreaddons/zuvouser.h"
#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/headerparsing.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Medulo;

namespace
{
const QLatin1Char blank(' ');
const QLatin1Char newline('\n');

// Matches a whole run of prefixes and blanks at the start, so "Re: FW: Re: Hi" is stripped in one
// match. The fragments "Re\s*:" and "FW:" become "^(?:\s+|(?:Re\s*:)|(?:FW:))+\s*"; the group
// around each one keeps a '|' inside a fragment from splitting the whole expression.
QString prefixPattern(const QStringList &prefixRegExps)
{
    return QStringLiteral("^(?:\\s+|(?:%1))+\\s*").arg(prefixRegExps.join(QStringLiteral(")|(?:")));
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isQuoteMarker(QChar c)
{
    return c == QLatin1Char('>') || c == QLatin1Char('|') || c == QLatin1Char(':');
}

// Where a smart quote is written. The quote is made twice: once only to measure it, then into a
// string of that size; a quote of a long letter would otherwise grow by doubling and hold up to
// twice its size while the original is still in memory beside it.
class QuoteWriter
{
public:
    explicit QuoteWriter(QString *out)
        : mOut(out)
    { }
    void append(QStringView text)
    {
        if (text.isEmpty()) {
            return;
        }
        if (mOut) {
            mOut->append(text);
        }
        mSize += text.size();
        // Kept here because the measuring pass has no string to look at. quoteSmartly() decides on
        // newlines through endsWithNewline(), and both passes must get the same answer for the
        // measured size to hold.
        mLast = text.back();
    }
    void append(QChar c) { append(QStringView(&c, 1)); }
    bool endsWithNewline() const { return mSize > 0 && mLast == newline; }
    qsizetype size() const { return mSize; }

private:
    QString *mOut;
    qsizetype mSize = 0;
    QChar mLast;
};

void appendFlowed(QuoteWriter &out, QStringView text, QStringView indent, int maxLength)
{
    bool first = true;
    Strux::forEachFlowedLine(text, indent.length(), maxLength, [&](QStringView line) {
        // Newlines go between the lines and not after the last one; callers add that themselves
        // where they need it.
        if (!first) {
            out.append(newline);
        }
        first = false;
        out.append(indent);
        out.append(line);
    });
}

// Writes a paragraph of one quote level, joining long lines and wrapping them anew. Reports
// whether the paragraph had any text. text is the buffer the running text is joined in, kept
// from one paragraph to the next.
bool flushPart(
    QuoteWriter &msg, QList<QStringView> &part, QStringView indent, int maxLength, QString &text)
{
    // Blank lines at the end of a level are not written here; quoteSmartly() notes them beforehand
    // and writes its own separator. If nothing else was collected, part ends up empty and the
    // false result tells the caller to write no newline either.
    while (!part.isEmpty() && part.constLast().isEmpty()) {
        part.removeLast();
    }
    if (part.isEmpty()) {
        return false;
    }
    // The running text is never longer than the lines it joins.
    qsizetype partSize = 0;
    for (QStringView line : std::as_const(part)) {
        // One more for the blank that joins a line to the one before it.
        partSize += line.size() + 1;
    }
    // Emptying by resize keeps the buffer's memory for the next paragraph.
    text.resize(0);
    text.reserve(partSize);
    for (QStringView line : std::as_const(part)) {
        if (line.isEmpty()) {
            // The running text has to go out first, so that a blank line inside the level keeps
            // its place, as a line with the bare indent.
            if (!text.isEmpty()) {
                appendFlowed(msg, text, indent, maxLength);
                msg.append(newline);
                text.resize(0);
            }
            msg.append(indent);
            msg.append(newline);
        } else {
            if (text.isEmpty()) {
                // The first line keeps its leading blanks; those joined to it are trimmed, so that
                // a single blank separates them.
                text.append(line);
            } else {
                text.append(blank);
                text.append(line.trimmed());
            }
            // A short line ends the paragraph's running text; a long one continues on the next.
            if (text.length() < maxLength || line.length() < (maxLength - 10)) {
                // With maxLength 80, a line of 75 goes out by itself. A line of 90 is held back; a
                // line of 30 after it makes the text 121 long and, being under 70, ends it, so
                // both are wrapped together.
                appendFlowed(msg, text, indent, maxLength);
                msg.append(newline);
                text.resize(0);
            }
        }
    }
    // Text is left over here when the last line was a long one. It goes out without a newline,
    // which is why quoteSmartly() asks endsWithNewline() before it goes on.
    if (!text.isEmpty()) {
        appendFlowed(msg, text, indent, maxLength);
        text.resize(0);
    }
    part.clear();
    return true;
}

// One pass of smartQuote over msg, its lines taken as views into it.
void quoteSmartly(QStringView msg, int width, QuoteWriter &result)
{
    // These are views into msg, so its characters must stay in place until the last flush.
    QList<QStringView> part;
    QString text;
    QStringView oldIndent;
    bool firstPart = true;

    for (qsizetype start = 0;;) {
        qsizetype lineEnd = msg.indexOf(newline, start);
        const bool lastLine = lineEnd < 0;
        if (lastLine) {
            lineEnd = msg.size();
        }
        QStringView line = msg.sliced(start, lineEnd - start);
        // For a text that ends in a newline, start becomes msg.size() and the next round sees an
        // empty last line.
        start = lineEnd + 1;

        // Trimmed before the marker scan: "> " shrinks to ">", which leaves no text behind its
        // marker, so the line is treated as a blank one.
        qsizetype end = line.length();
        while (end > 0 && isBlankOrTab(line.at(end - 1))) {
            --end;
        }
        line.truncate(end);

        qsizetype run = 0;
        bool hasMarker = false;
        while (run < line.length() && (isQuoteMarker(line.at(run)) || isBlankOrTab(line.at(run)))) {
            hasMarker = hasMarker || isQuoteMarker(line.at(run));
            ++run;
        }
        // Leading blanks count as indent only together with a marker: "> > Hi" splits into "> > "
        // and "Hi", while "  Hi" keeps its blanks as text.
        QStringView indent;
        if (hasMarker) {
            indent = line.first(run);
            line = line.sliced(run);
        }

        if (line.isEmpty()) {
            // A blank line does not change the level, whatever its own indent is. Before the first
            // text it is dropped.
            if (!firstPart) {
                part.append(QStringView());
            }
        } else {
            if (firstPart) {
                // The first line with text sets the level, so that it is not taken for a change
                // from an unset one.
                oldIndent = indent;
            }
            if (indent != oldIndent) {
                // The levels stay apart by a blank line only where the text had one: one added
                // here would put a line into the quote that its writer never wrote.
                const bool blankBefore = !part.isEmpty() && part.constLast().isEmpty();
                // An attribution line ("X wrote:") belongs above the new quote level, unflowed.
                QStringView fromLine;
                // Walks back over blank lines to the last line with text. That line is taken out
                // if it ends in ':'; otherwise the search stops there, so an older line with a
                // colon stays in its paragraph.
                for (qsizetype i = part.size() - 1; i >= 0; --i) {
                    const QStringView entry = part.at(i);
                    if (entry.endsWith(QLatin1Char(':'))) {
                        fromLine = entry;
                        part.removeAt(i);
                        break;
                    }
                    if (!entry.trimmed().isEmpty()) {
                        break;
                    }
                }
                if (flushPart(result, part, oldIndent, width, text)) {
                    if (!result.endsWithNewline()) {
                        result.append(newline);
                    }
                    if (blankBefore) {
                        // The separator takes the shorter indent: between ">> " and "> " it is ">
                        // ", so the gap is quoted no deeper than either side.
                        result.append(oldIndent.length() > indent.length() ? indent : oldIndent);
                        result.append(newline);
                    }
                }
                if (!fromLine.isEmpty()) {
                    result.append(oldIndent);
                    result.append(fromLine);
                    result.append(newline);
                }
                // part is empty by now whatever flushPart() returned, so the new level starts
                // without lines of the old one.
                oldIndent = indent;
            }
            part.append(line);
            firstPart = false;
        }
        if (lastLine) {
            break;
        }
    }
    // No change of level follows the last line, so what is still collected goes out here.
    flushPart(result, part, oldIndent, width, text);
}

// The initials of a display name for "%f": first letter and the first letter of the second
// word, else the second letter.
QString initials(const QString &name)
{
    if (name.isEmpty()) {
        return {};
    }
    QString result(name.at(0));
    const qsizetype length = name.length();
    qsizetype i = 0;
    while (i < length && name.at(i).unicode() <= 32) {
        ++i;
    }
    while (i < length && name.at(i).unicode() > 32) {
        ++i;
    }
    while (i < length && name.at(i).unicode() <= 32) {
        ++i;
    }
    // The second word counts, not the last: "Mail Team Lead" gives "MT". Characters up to code 32,
    // control characters included, count as gaps between words.
    if (i < length) {
        result += name.at(i);
    } else if (length > 1 && name.at(1).unicode() > 32) {
        result += name.at(1);
    }
    return result;
}
}

// Returns the subject with newPrefix in place of the recognized prefixes, unchanged if replace is
// false, or with newPrefix put in front if none was recognized. With the default reply prefixes
// and "Re:", "RE: re[2]: Hi" matches 11 characters and becomes "Re: Hi".
QString StringUtil::replacePrefixes(
    const QString &str, const QStringList &prefixRegExps, bool replace, const QString &newPrefix)
{
    bool recognized = false;
    const QString bigRegExp = prefixPattern(prefixRegExps);
    const QRegularExpression rx(bigRegExp, QRegularExpression::CaseInsensitiveOption);
    if (rx.isValid()) {
        const QRegularExpressionMatch match = rx.match(str);
        if (match.hasMatch()) {
            recognized = true;
            if (replace) {
                QString tmp = str;
                // The pattern is anchored, so the match starts at 0 and its length alone marks
                // what to replace. It takes in the blanks after the prefix, hence the one added to
                // newPrefix.
                return tmp.replace(0, match.capturedLength(0), newPrefix + blank);
            }
        }
    } else {
        qCWarning(MEDULO_LOG) << "bigRegExp = \"" << bigRegExp << "\"\n"
                              << "prefix regexp is invalid!";
        // Without a usable expression, at least do not stack a second copy of our own prefix.
        recognized = str.startsWith(newPrefix);
    }
    if (!recognized) {
        return newPrefix + blank + str;
    }
    return str;
}

QString StringUtil::cleanSubject(ZuvoMime::Message *msg, const QStringList &prefixRegExps,
    bool replace, const QString &newPrefix)
{
    if (!msg) {
        return {};
    }
    const auto *subject = msg->subject(false);
    // A message without a subject gives a null string and not a lone "Re:".
    if (!subject) {
        return {};
    }
    return replacePrefixes(subject->asUnicodeString(), prefixRegExps, replace, newPrefix);
}

// replacePrefixes() puts a blank after the empty prefix whether or not it found one to remove, and
// trimmed() takes that blank off again.
QString StringUtil::cleanSubject(ZuvoMime::Message *msg)
{
    MeduloSettings *settings = MeduloSettings::self();
    return cleanSubject(
        msg, settings->replyPrefixes() + settings->forwardPrefixes(), true, QString())
        .trimmed();
}

// Recognizes reply prefixes alone, so with the defaults "Fwd: Hi" becomes "Re: Fwd: Hi" and keeps
// its "Fwd:". forwardSubject() is the mirror image and turns "Re: Hi" into "Fwd: Re: Hi".
QString StringUtil::replySubject(ZuvoMime::Message *msg)
{
    MeduloSettings *settings = MeduloSettings::self();
    return cleanSubject(
        msg, settings->replyPrefixes(), settings->replaceReplyPrefix(), QStringLiteral("Re:"));
}

QString StringUtil::forwardSubject(ZuvoMime::Message *msg)
{
    MeduloSettings *settings = MeduloSettings::self();
    return cleanSubject(
        msg, settings->forwardPrefixes(), settings->replaceForwardPrefix(), QStringLiteral("Fwd:"));
}

QString StringUtil::stripOffPrefixes(const QString &subject)
{
    MeduloSettings *settings = MeduloSettings::self();
    const QString pattern = prefixPattern(settings->replyPrefixes() + settings->forwardPrefixes());

    // The message list calls this for every row it sorts, so compile only when the settings change.
    static QRegularExpression regex;
    if (regex.pattern() != pattern) {
        regex.setPattern(pattern);
        regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    }
    if (!regex.isValid()) {
        qCWarning(MEDULO_LOG) << "bigRegExp = \"" << pattern << "\"\n"
                              << "prefix regexp is invalid!";
        return subject;
    }
    const QRegularExpressionMatch match = regex.match(subject);
    if (match.hasMatch()) {
        // The match takes in the blanks behind the prefixes, so the rest starts with the subject
        // proper.
        return subject.mid(match.capturedEnd(0));
    }
    return subject;
}

QString StringUtil::smartQuote(const QString &msg, int maxLineLength)
{
    // At least 20, which also keeps flushPart()'s threshold of maxLength - 10 at 10 or more.
    const int width = std::max(maxLineLength, 20);
    QuoteWriter measure(nullptr);
    quoteSmartly(msg, width, measure);
    // The newline after the last line is dropped.
    const qsizetype size = measure.size() - (measure.endsWithNewline() ? 1 : 0);
    QString result;
    // A message of nothing but blank lines measures 0 and gives a null string.
    if (size > 0) {
        // One more for the newline the writing pass puts there before it is dropped.
        result.reserve(size + 1);
        QuoteWriter writer(&result);
        quoteSmartly(msg, width, writer);
        result.truncate(size);
    }
    return result;
}

QString StringUtil::formatQuotePrefix(const QString &wildString, const QString &fromDisplayString)
{
    if (wildString.isEmpty()) {
        return wildString;
    }
    QString result;
    result.reserve(wildString.length());
    const qsizetype length = wildString.length();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar ch = wildString.at(i);
        // A '%' at the very end has no code after it and is kept as text.
        if (ch != QLatin1Char('%') || i + 1 >= length) {
            result += ch;
            continue;
        }
        // Consumes the code character along with the '%'. ">%_" becomes "> ", "%%" a single '%',
        // and an unknown code such as "%x" stays as written.
        const QChar next = wildString.at(++i);
        switch (next.unicode()) {
        case '%':
            result += QLatin1Char('%');
            break;
        case '_':
            result += blank;
            break;
        case 'f':
            result += initials(fromDisplayString);
            break;
        default:
            result += ch;
            result += next;
            break;
        }
    }
    return result;
}

// Removes signatures one after another, each from its "-- " line up to the first line that no
// longer belongs to it. In "Hi\n-- \nsig\n> old\n" the delimiter line starts at 3 and the quoted
// line at 11; the latter stops the search, so remove(3, 8) leaves "Hi\n> old\n".
QString StringUtil::stripSignature(const QString &msg)
{
    // No multiline option is set, so '^' stands for the start of the text alone and the newline
    // before any later delimiter has to be part of the match.
    static const QRegularExpression delimiter(QStringLiteral("(^|\n)[> ]*-- \n"));
    static const QRegularExpression quotedLine(QStringLiteral("^[ ]*>"));

    QString res = msg;
    qsizetype searchStart = 0;
    for (;;) {
        const QRegularExpressionMatch match = delimiter.match(res, searchStart);
        if (!match.hasMatch()) {
            return res;
        }
        const qsizetype p = match.capturedStart(0);
        const qsizetype dashes = res.indexOf(QLatin1Char('-'), p);
        // Steps over the newline the match began with: it ends the line before the signature and
        // has to stay.
        const qsizetype start = res.at(p) == newline ? p + 1 : p;
        const QString prefix = res.mid(start, dashes - start);

        // 0 can stand for "no next line" because a line that follows a newline starts at 1 or
        // later.
        auto lineAfter = [&res](qsizetype from) -> qsizetype {
            const qsizetype nl = res.indexOf(newline, from);
            return nl < 0 ? 0 : nl + 1;
        };
        qsizetype next = lineAfter(dashes);
        while (next > 0 && next < res.length()) {
            const qsizetype nl = res.indexOf(newline, next);
            const QString line = nl < 0 ? res.mid(next) : res.mid(next, nl - next);
            bool belongs;
            if (prefix.isEmpty()) {
                belongs = !quotedLine.match(line).hasMatch();
            } else {
                // A quoted signature ends where its quoting ends, and also where the quoting gets
                // deeper: with the prefix "> ", the line "> > old" leaves "> old", which is quoted
                // again and stops the search.
                belongs = line.startsWith(prefix)
                    && !quotedLine.match(line.mid(prefix.length())).hasMatch();
            }
            if (!belongs) {
                break;
            }
            next = lineAfter(next);
        }
        if (next > 0) {
            res.remove(start, next - start);
        } else {
            // Reached when the signature runs to the end of the text and its last line has no
            // newline.
            res.truncate(start);
        }
        // Starts again at the newline before the cut, since the pattern needs it to find a
        // delimiter that has just moved up to start. Each round takes out at least one delimiter
        // line, so the loop ends.
        searchStart = start > 0 ? start - 1 : 0;
    }
}

// Writes the addresses as one run of HTML. If the list is collapsible and longer than
// collapseNumber, the text so far is used twice: as the finished short form, and as the beginning
// of the full form, to which the later addresses are added. The checkbox and its two labels are
// tied together by fieldName, so it must differ between the lists on one page.
QString StringUtil::emailAddrAsAnchor(const QList<ZuvoMime::Types::Mailbox> &mailboxList,
    Display display, const QString &cssStyle, Link link, AddressMode expandable,
    const QString &fieldName, int collapseNumber)
{
    const bool mailtoLinks = link == MailtoLinks;
    const bool fullAddress = display != NameOnly;
    const bool collapsible = expandable == CollapsibleList;

    QString result;
    int numberAddresses = 0;
    bool expandableInserted = false;
    const QString me = zuvoi18nc("signal that this email is defined in my identity", "Me");
    const auto *identityManager = ZuvoIdentityManagementCore::IdentityManager::self();
    const bool onlyOneIdentity = identityManager->count() == 1;
    // "Me" stands in for an own address only when there is exactly one identity; with several, the
    // address itself tells them apart.
    const bool checkOwnIdentity = onlyOneIdentity && !MeduloSettings::self()->displayOwnIdentity();

    for (const ZuvoMime::Types::Mailbox &mailbox : mailboxList) {
        const QString prettyAddressStr
            = mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteNever);
        if (prettyAddressStr.isEmpty()) {
            continue;
        }
        // With collapseNumber 3 this happens when a fourth address arrives, so a list of exactly
        // three stays plain. Mailboxes skipped as empty do not count.
        if (collapsible && !expandableInserted && numberAddresses >= collapseNumber) {
            const QString fullAddresses = result;
            QString shortAddresses = result;
            if (mailtoLinks) {
                // Takes the ", " off the short form, which ends here. The full form keeps it,
                // because another address follows.
                shortAddresses.chop(2);
            }
            result = QStringLiteral(
                         "<span><input type=\"checkbox\" class=\"addresslist_checkbox\" id=\"%1\" "
                         "checked=\"checked\"/><span class=\"short%1\">")
                         .arg(fieldName)
                + shortAddresses;
            result += QStringLiteral(
                "<label class=\"addresslist_label_short\" for=\"%1\"></label></span>")
                          .arg(fieldName);
            result += QStringLiteral("<span class=\"full%1\">").arg(fieldName) + fullAddresses;
            expandableInserted = true;
        }

        const QString quotedAddress
            = mailbox.prettyAddress(ZuvoMime::Types::Mailbox::QuoteWhenNecessary);
        if (mailtoLinks) {
            // The href carries only percent-encoded text, so no quote or bracket of the sender's
            // can leave the attribute.
            const QString path
                = ZuvoEmailAddress::encodeMailtoUrl(quotedAddress).path(QUrl::FullyDecoded);
            result += QStringLiteral("<a href=\"mailto:")
                + QString::fromLatin1(QUrl::toPercentEncoding(path)) + QStringLiteral("\" ")
                + cssStyle + QLatin1Char('>');
        }
        const bool isMe
            = checkOwnIdentity && !identityManager->identityForAddress(prettyAddressStr).isNull();
        // The first form that applies wins: "Me", the full address, the name, and the address
        // again when there is no name. What comes from the mailbox is escaped and loses its line
        // breaks.
        if (isMe) {
            result += me;
        } else if (fullAddress) {
            result += quoteHtmlChars(quotedAddress, true);
        } else if (!mailbox.name().isEmpty()) {
            result += quoteHtmlChars(mailbox.name(), true);
        } else {
            result += quoteHtmlChars(prettyAddressStr, true);
        }
        ++numberAddresses;
        if (mailtoLinks) {
            result += QStringLiteral("</a>, ");
        }
    }

    // Drops the ", " after the last address. This has to come before the closing label, or it
    // would cut into the markup.
    if (mailtoLinks) {
        result.chop(2);
    }
    if (expandableInserted) {
        // Closes the full form and then the outer span that was opened with the checkbox.
        result += QStringLiteral(
            "<label class=\"addresslist_label_full\" for=\"%1\"></label></span></span>")
                      .arg(fieldName);
    }
    return result;
}

QString StringUtil::emailAddrAsAnchor(const ZuvoMime::Headers::Generics::MailboxList *mailboxList,
    Display display, const QString &cssStyle, Link link, AddressMode expandable,
    const QString &fieldName, int collapseNumber)
{
    // Q_ASSERT does nothing in release builds, so passing a non-null list is up to the caller.
    Q_ASSERT(mailboxList);
    return emailAddrAsAnchor(
        mailboxList->mailboxes(), display, cssStyle, link, expandable, fieldName, collapseNumber);
}

QString StringUtil::emailAddrAsAnchor(const ZuvoMime::Headers::Generics::AddressList *addressList,
    Display display, const QString &cssStyle, Link link, AddressMode expandable,
    const QString &fieldName, int collapseNumber)
{
    Q_ASSERT(addressList);
    return emailAddrAsAnchor(
        addressList->mailboxes(), display, cssStyle, link, expandable, fieldName, collapseNumber);
}

QList<ZuvoMime::Types::Address> StringUtil::splitAddressField(const QByteArray &text)
{
    QList<ZuvoMime::Types::Address> result;
    if (text.isEmpty()) {
        return result;
    }
    const char *begin = text.constData();
    const char *const end = begin + text.length();
    // A failed parse is logged but not reported to the caller, who gets whatever the parser had
    // put into result.
    if (!ZuvoMime::HeaderParsing::parseAddressList(begin, end, result, false)) {
        qCWarning(MEDULO_LOG) << "Error in address splitting: parseAddressList returned false!"
                              << text;
    }
    return result;
}

QList<QPair<QString, QString>> StringUtil::parseMailtoUrl(const QUrl &url)
{
    QList<QPair<QString, QString>> values;
    if (url.scheme() != QLatin1String("mailto")) {
        return values;
    }
    QString str = ZuvoCodecs::decodeRFC2047String(url.toString());
    // An '&' written as an HTML entity would not separate the fields, so it is undone before the
    // query is split.
    str.replace(QLatin1String("&#38;"), QLatin1String("&"));
    const QUrl newUrl = QUrl::fromUserInput(str);

    QStringList to { ZuvoEmailAddress::decodeMailtoUrl(newUrl) };
    // Recipients from the path and from "to" fields end up in one entry. This remembers how many
    // entries stood before the last "to" field.
    qsizetype indexTo = -1;
    const qsizetype question = str.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        const QUrlQuery query(str.mid(question + 1));
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &item : items) {
            if (item.first == QLatin1String("to")) {
                to << item.second;
                indexTo = values.size();
            } else if (!item.second.isEmpty()) {
                values.append({ item.first.toLower(), item.second });
            } else if (!values.isEmpty()) {
                // A value that held an unencoded '&' was cut there; glue its tail back on.
                values.last().second += QLatin1Char('&') + item.first;
            }
        }
    }
    const QString recipients = to.join(QStringLiteral(", "));
    if (!recipients.isEmpty()) {
        // "mailto:a?subject=Hi&to=b" has one entry before its "to" field, so the result is subject
        // with "Hi" and then to with "a, b". Without a "to" field the recipients go first.
        values.insert(indexTo >= 0 ? indexTo : 0, { QStringLiteral("to"), recipients });
    }
    return values;
}

QString StringUtil::quoteHtmlChars(const QString &str, bool removeLineBreaks)
{
    // Room for some markup beyond the text, not for the worst case: a big body escaped for the
    // page must not hold six times its size while it is written.
    QString result;
    result.reserve(str.length() + str.length() / 8);
    for (const QChar ch : str) {
        switch (ch.unicode()) {
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        // Dropped in both modes, so a CRLF line end becomes one "<br>" and not two characters of
        // output.
        case '\r':
            break;
        case '\n':
            // When line breaks are removed, the lines are joined without a blank in between.
            if (!removeLineBreaks) {
                result += QLatin1String("<br>");
            }
            break;
        default:
            result += ch;
        }
    }
    return result;
}

// Changes the message it is given, which must not be null. The fields that name an identity, a
// transport or a dictionary go only on request; the others go in either case.
void StringUtil::removePrivateHeaderFields(
    const std::shared_ptr<ZuvoMime::Message> &message, bool removeIdentityTag)
{
    static const char *const alwaysRemoved[] = {
        "Status",
        "X-Status",
        "X-Pelorin-EncryptionState",
        "X-Pelorin-SignatureState",
        "X-Pelorin-Redirect-From",
        "X-Pelorin-Link-Message",
        "X-Pelorin-Link-Type",
        "X-Pelorin-QuotePrefix",
        "X-Pelorin-CursorPos",
        "X-Pelorin-Templates",
        "X-Pelorin-Drafts",
        "X-Pelorin-UnExpanded-To",
        "X-Pelorin-UnExpanded-CC",
        "X-Pelorin-UnExpanded-BCC",
        "X-Pelorin-UnExpanded-Reply-To",
        "X-Pelorin-FccDisabled",
    };
    static const char *const identityTags[] = {
        "X-Pelorin-Fcc",
        "X-Pelorin-Transport",
        "X-Pelorin-Identity",
        "X-Pelorin-Transport-Name",
        "X-Pelorin-Identity-Name",
        "X-Pelorin-Dictionary",
    };
    for (const char *name : alwaysRemoved) {
        message->removeHeader(name);
    }
    if (removeIdentityTag) {
        for (const char *name : identityTags) {
            message->removeHeader(name);
        }
    }
}

namespace
{
// Works on a message rebuilt from the content, so the original keeps its private fields and its
// Bcc.
std::shared_ptr<ZuvoMime::Message> sendableCopy(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage)
{
    // Read from the form that keeps a CR before a line end (the LF form would give it as a CRLF
    // line end), so that the copy's bytes and any signature over them stay as they were.
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(ZuvoMime::losslessContent(*originalMessage));
    // The header has to be parsed before fields can be taken out of it by name.
    message->parse();
    StringUtil::removePrivateHeaderFields(message, true);
    // Blind recipients must not appear in what is sent. Code that needs them has to read the
    // original message.
    message->removeHeader("Bcc");
    return message;
}
}

QByteArray StringUtil::asSendableString(const std::shared_ptr<ZuvoMime::Message> &originalMessage)
{
    return sendableCopy(originalMessage)->encodedContent();
}

QByteArray StringUtil::headerAsSendableString(
    const std::shared_ptr<ZuvoMime::Message> &originalMessage)
{
    return sendableCopy(originalMessage)->head();
}

// Compares the bare addresses and ignores display names and case, so "Team <DEV@host>" matches
// "dev@host". An empty list gives false.
bool StringUtil::addressIsInAddressList(const QString &address, const QStringList &addresses)
{
    const QString addrSpec = ZuvoEmailAddress::extractEmailAddress(address);
    return std::any_of(addresses.cbegin(), addresses.cend(), [&addrSpec](const QString &entry) {
        return ZuvoEmailAddress::extractEmailAddress(entry).compare(addrSpec, Qt::CaseInsensitive)
            == 0;
    });
}

QString StringUtil::guessEmailAddressFromLoginName(const QString &loginName)
{
    if (loginName.isEmpty()) {
        return {};
    }
    // "dev" on a host named "box" becomes "dev@box". A login the system knows also gets its full
    // name in front, with the address in angle brackets.
    const QString address = loginName + QLatin1Char('@') + QHostInfo::localHostName();
    const ZuvoUser user(loginName);
    if (user.isValid()) {
        const QString fullName = user.property(ZuvoUser::FullName).toString();
        return ZuvoEmailAddress::quoteNameIfNecessary(fullName) + QStringLiteral(" <") + address
            + QLatin1Char('>');
    }
    return address;
}

QString StringUtil::cleanFileName(const QString &name)
{
    QString fileName = name.trimmed();
    // Has to come before the loop, which would turn "Re: notes" into "Re_ notes"; this way it
    // becomes "Re_notes".
    fileName.replace(QLatin1String(": "), QLatin1String("_"));
    for (QChar &c : fileName) {
        // Separators and control characters (a NUL ends the name on the way to the file system,
        // a newline or escape sequence misleads whoever reads a listing) never reach the disk.
        if (c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c == QLatin1Char('~') || c.category() == QChar::Other_Control
            || Arborel::Util::isBidiControl(c)) {
            c = QLatin1Char('_');
        }
    }
    // "." and ".." name folders, not files; and no ".." may remain to climb out of a folder.
    for (qsizetype i = 1; i < fileName.length(); ++i) {
        // Looks at the previous character as already changed, so ".." becomes "._" and "..."
        // becomes "._.", with no two dots left side by side.
        if (fileName.at(i) == QLatin1Char('.') && fileName.at(i - 1) == QLatin1Char('.')) {
            fileName[i] = QLatin1Char('_');
        }
    }
    // A lone dot has no neighbour and passes the loop untouched. An empty name is returned empty,
    // so the caller must be ready for that.
    if (fileName == QLatin1String(".")) {
        fileName = QStringLiteral("_");
    }
    return fileName;
}

// Replaces the whole query of url in place, so fields it had before are not kept.
void StringUtil::setEncodingFile(QUrl &url, const QString &encoding)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("charset"), encoding);
    url.setQuery(query);
}
