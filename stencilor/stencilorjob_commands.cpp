// The template language: the interpreter that runs a template's percent commands (values of the
// message and its original, quoting, pipes through outside programs it waits for, signatures,
// files) into the plain and HTML bodies of the job.
#include "stencilor_debug.h"
#include "stencilorjob_p.h"
#include "stencilorsettings.h"
#include "stencilorutil.h"

#include "arborel/nodehelper.h"
#include "medulo/core/stringutil.h"
#include "zuvocoreaddons/zuvoprocess.h"
#include "zuvocoreaddons/zuvoshell.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

using namespace Stencilor;
using namespace Qt::StringLiterals;

namespace
{
// Headers set on the new message, not written into its body. The first holds the cursor's offset,
// counted in characters of the plain body, as CURSOR, CLEAR and CLEARPIPE= set it; the second
// holds the argument of DICTIONARYLANGUAGE=.
const char cursorPosHeader[] = "X-Pelorin-CursorPos";
const char dictionaryHeader[] = "X-Pelorin-Dictionary";

// The containers the MIME layer left as bytes (nested past its depth limit), by the parser's own
// rule; the viewer shows each as an attachment.
qsizetype unreadContainers(ZuvoMime::Content *node)
{
    if (!node) {
        return 0;
    }
    const auto children = node->contents();
    // Only leaves are tested: a container whose children were read is not counted itself, but
    // hands on the sum of what lies below it. A message with a text part and a nested container
    // that holds one unread leaf gives 1.
    if (children.isEmpty()) {
        return Arborel::NodeHelper::isUnparsedContainer(node) ? 1 : 0;
    }
    qsizetype count = 0;
    for (ZuvoMime::Content *child : children) {
        count += unreadContainers(child);
    }
    return count;
}

void setGenericHeader(ZuvoMime::Message *message, const char *name, const QString &value)
{
    auto header = new ZuvoMime::Headers::Generic(name);
    header->fromUnicodeString(value);
    message->setHeader(header);
}

enum AddressForm
{
    Addr,
    Name,
    FName,
    LName
};

// Gives one address header as text in the wanted form. A null header gives an empty string, so
// callers can pass whatever the message returns without a test. The first and last name forms are
// cut out of the display string, which is why that is worked out before the switch.
QString addressValue(const ZuvoMime::Headers::Base *header, AddressForm form)
{
    if (!header) {
        return {};
    }
    if (form == Addr) {
        return header->asUnicodeString();
    }
    QString display;
    if (auto list = dynamic_cast<const ZuvoMime::Headers::Generics::AddressList *>(header)) {
        display = list->displayString();
    } else if (auto mailboxes
        = dynamic_cast<const ZuvoMime::Headers::Generics::MailboxList *>(header)) {
        display = mailboxes->displayString();
    } else {
        display = header->asUnicodeString();
    }
    switch (form) {
    case Name:
        return display;
    case FName:
        return Util::getFirstNameFromEmail(display);
    case LName:
        return Util::getLastNameFromEmail(display);
    // Already returned above; the label only completes the switch.
    case Addr:
        break;
    }
    return {};
}

// One run of a command: the job, where the scanner stands (past the command's name; commands with
// an argument move it past that too) and what every command may read.
struct CommandCall
{
    // Both references reach into the running job: i is the scanner's own position, so a command
    // that moves it decides where scanning resumes. The struct lives on the stack of runCommand(),
    // so a callback that runs after a program has ended must not capture it; the pipe commands
    // capture the job pointer and copies of their strings instead.
    StencilorJobPrivate &d;
    qsizetype &i;
    const qsizetype start; // the command's first character, after the percent sign
    const bool strip; // a reply leaves the original's signature out
    const ZuvoMime::Message *const original;

    // Consumes the argument: the scanner ends up past the closing quote, so a command calls this
    // once and keeps the result. A command whose name ends in "=" has to call it even if it
    // ignores the text, as REM= does, or the quoted text would be scanned as part of the template.
    QString argument() const { return d.readArgument(i); }
    QString plainText(StencilorJob::AllowSelection mode) const
    {
        return d.q->plainMessageText(strip, mode);
    }
    QString htmlText(StencilorJob::AllowSelection mode) const
    {
        return d.q->htmlMessageText(strip, mode);
    }
    // A header of the original by its name, as text; empty without the original or the header.
    QString originalHeader(const QString &name) const
    {
        if (!original || name.isEmpty()) {
            return {};
        }
        const QByteArray type = name.toLocal8Bit();
        auto header = original->headerByType(type.constData());
        return header ? header->asUnicodeString() : QString();
    }
    QDateTime originalDate() const
    {
        // Without an original or its date the result is an invalid QDateTime, which the date and
        // time commands turn into empty text. The conversion to local time can change the day as
        // well: 23:30 UTC is 01:30 on the next day two hours further east.
        if (!original || !original->date(false)) {
            return {};
        }
        return original->date(false)->dateTime().toLocalTime();
    }
    // An address header of the original in one form; nothing without the original.
    template <typename Header>
    void insertOriginalAddress(Header *(ZuvoMime::Message::*header)(bool) const, AddressForm form)
    {
        if (original) {
            d.insertValue(addressValue((original->*header)(false), form));
        }
    }
    // Runs the argument as a program that reads input; apply sees what it wrote.
    void pipeInto(const QString &command, const QByteArray &input,
        std::function<void(const QString &)> apply) const
    {
        // The success flag is dropped here: a program that failed hands on empty output, and
        // runPipe() has by then reported the error.
        d.runPipe(command, input, [apply](bool, const QString &output) { apply(output); });
    }
};

// Runs the argument as a program over the original's plain text, then over its HTML text (the
// HTML side after the plain side), and hands each output on.
void pipeOriginalText(CommandCall &c, void (*plain)(StencilorJobPrivate *, const QString &),
    void (*html)(StencilorJobPrivate *, const QString &))
{
    // All three values are taken before the first program starts, because c is gone when the
    // callbacks run. The argument serves both runs, since reading it again would consume more of
    // the template.
    const QString argument = c.argument();
    const QString plainText = c.plainText(StencilorJob::SelectionIgnored);
    const QString htmlText = c.htmlText(StencilorJob::SelectionIgnored);
    StencilorJobPrivate *d = &c.d;
    c.pipeInto(argument, plainText.toUtf8(), [=](const QString &output) {
        plain(d, output);
        // Started from inside the first program's callback, so the two never run at the same time.
        // This sets the waiting flag again, which keeps the scanner stopped until the HTML side is
        // done too.
        d->runPipe(argument, htmlText.toUtf8(),
            [=](bool, const QString &htmlOutput) { html(d, htmlOutput); });
    });
}

void quotePipe(CommandCall &c)
{
    pipeOriginalText(
        c,
        [](StencilorJobPrivate *d, const QString &output) {
            // appendQuoted() writes one quote prefix even for empty text, so without this test a
            // program that failed or wrote nothing would leave a lone prefix in the plain body.
            if (!output.isEmpty()) {
                d->appendQuoted(output);
            }
        },
        [](StencilorJobPrivate *d, const QString &output) {
            d->mHtmlBody
                += QStringLiteral("<blockquote>") + output + QStringLiteral("</blockquote>");
        });
}

void quoteOriginal(CommandCall &c)
{
    // Parts the MIME layer could not read (nested past its limit) are in no quote; the quote
    // says so, rather than passing over them as if the original had nothing more.
    const bool quotesSelection = !c.d.mSelection.isEmpty();
    // With a selection no notice is wanted, because only the chosen text is quoted and nothing is
    // silently passed over.
    const qsizetype unread = quotesSelection ? 0 : unreadContainers(c.d.mOrigMsg.get());
    const QString notice = unread > 0 ? zuvoi18np("[%1 part of the original message is nested "
                                                  "too deeply to be read; it is not quoted.]",
                               "[%1 parts of the original message are nested too deeply to be "
                               "read; they are not quoted.]",
                               unread)
                                      : QString();
    QString plain = c.plainText(StencilorJob::SelectionAllowed);
    if (!notice.isEmpty()) {
        // The notice must start on a line of its own. It is added before the quoting, so that it
        // gets the quote prefix like the rest of the original.
        if (!plain.isEmpty() && !plain.endsWith(QLatin1Char('\n'))) {
            plain += QLatin1Char('\n');
        }
        plain += notice;
    }
    c.d.appendQuoted(std::move(plain));
    // Extracting the original's HTML is left out when the HTML body would be dropped anyway. The
    // notice is plain text and has to be escaped before it goes between tags.
    if (c.d.htmlBodyMayBeKept()) {
        c.d.appendHtml({ QStringLiteral("<blockquote>"), c.htmlText(StencilorJob::SelectionAllowed),
            notice.isEmpty()
                ? QString()
                : QStringLiteral("<p>") + notice.toHtmlEscaped() + QStringLiteral("</p>"),
            QStringLiteral("</blockquote>") });
    }
}

QString originalHeaders(const CommandCall &c)
{
    return c.d.mOrigMsg
        ? QString::fromLatin1(Medulo::StringUtil::headerAsSendableString(c.d.mOrigMsg))
        : QString();
}

void quoteHeaders(CommandCall &c)
{
    const QString headers = originalHeaders(c);
    c.d.appendQuoted(headers);
    c.d.mHtmlBody += QStringLiteral("<blockquote>") + StencilorJobPrivate::plainToHtml(headers)
        + QStringLiteral("</blockquote>");
}

void textPipe(CommandCall &c)
{
    pipeOriginalText(
        c, [](StencilorJobPrivate *d, const QString &output) { d->mPlainBody += output; },
        [](StencilorJobPrivate *d, const QString &output) { d->mHtmlBody += output; });
}

void msgPipe(CommandCall &c)
{
    const QString argument = c.argument();
    const QByteArray input = c.d.mOrigMsg ? c.d.mOrigMsg->encodedContent() : QByteArray();
    StencilorJobPrivate *d = &c.d;
    // The program runs once over the whole encoded message, so its single output goes into both
    // bodies, escaped for the HTML one.
    c.pipeInto(argument, input, [d](const QString &output) { d->insertValue(output); });
}

// Feeds the bodies written so far through the program and appends what it returns, whereas
// CLEARPIPE= puts the output in their place. The HTML is copied before the first run, so the
// second run sees it as it stood at the command.
void bodyPipe(CommandCall &c)
{
    const QString argument = c.argument();
    const QByteArray html = c.d.mHtmlBody.toUtf8();
    StencilorJobPrivate *d = &c.d;
    c.pipeInto(argument, d->mPlainBody.toUtf8(), [d, argument, html](const QString &output) {
        d->mPlainBody += output;
        d->runPipe(argument, html, [d](bool, const QString &htmlOutput) {
            d->mHtmlBody += StencilorJobPrivate::plainToHtml(htmlOutput);
        });
    });
}

void clearPipe(CommandCall &c)
{
    const QString argument = c.argument();
    const QByteArray html = c.d.mHtmlBody.toUtf8();
    StencilorJobPrivate *d = &c.d;
    c.pipeInto(argument, d->mPlainBody.toUtf8(), [d, argument, html](const QString &output) {
        d->mPlainBody = output;
        // The body has been replaced, so an offset recorded by an earlier CURSOR would no longer
        // fit the text; the cursor goes back to the start.
        setGenericHeader(d->mMsg.get(), cursorPosHeader, QStringLiteral("0"));
        d->runPipe(
            argument, html, [d](bool, const QString &htmlOutput) { d->mHtmlBody = htmlOutput; });
    });
}

void insertProgramOutput(CommandCall &c)
{
    StencilorJobPrivate *d = &c.d;
    c.pipeInto(c.argument(), QByteArray(), [d](const QString &output) { d->insertValue(output); });
}

void originalText(CommandCall &c)
{
    c.d.appendPlain(c.plainText(StencilorJob::SelectionIgnored));
    if (c.d.htmlBodyMayBeKept()) {
        c.d.appendHtml({ c.htmlText(StencilorJob::SelectionIgnored) });
    }
}

void originalAddressees(CommandCall &c)
{
    if (!c.original) {
        return;
    }
    const QString to = addressValue(c.original->to(false), Addr);
    const QString cc = addressValue(c.original->cc(false), Addr);
    QString value;
    if (!to.isEmpty()) {
        value += zuvoi18nc("@item:intext email To", "To:") + QLatin1Char(' ') + to;
    }
    // The line feed only separates two filled lines: an original with CC alone gives one line
    // without a blank one before it, and one with neither gives empty text.
    if (!to.isEmpty() && !cc.isEmpty()) {
        value += QLatin1Char('\n');
    }
    if (!cc.isEmpty()) {
        value += zuvoi18nc("@item:intext email CC", "CC:") + QLatin1Char(' ') + cc;
    }
    c.d.insertValue(value);
}

void headerInParentheses(CommandCall &c)
{
    static const QRegularExpression re(QStringLiteral("^HEADER\\((.+)\\)"));
    const auto match = re.match(QStringView(c.d.mTemplate).mid(c.start));
    if (match.hasMatch()) {
        // The scanner stands just past the command's name, so the end is set from the start of the
        // match instead. For "HEADER( Subject )" the match is 17 characters long, i becomes start
        // + 17, and the trimmed name is "Subject". Without a match i stays past the name and
        // nothing is inserted.
        c.i = c.start + match.capturedLength(0);
        c.d.insertValue(c.originalHeader(match.captured(1).trimmed()));
    }
}

void placeCursor(CommandCall &c)
{
    // The offset is taken before the line feed below is added. For the template "Hi", line feed,
    // "%CURSOR" the plain body has 3 characters, so the header says 3. The command ends the
    // template and start is 4, so the character at index 2, just before the percent sign, is the
    // line feed: the plain body gets a second one and the cursor stands on an empty last line.
    setGenericHeader(c.d.mMsg.get(), cursorPosHeader, QString::number(c.d.mPlainBody.size()));
    const bool last = c.i >= c.d.mTemplate.size();
    // start - 2 steps over the percent sign to the character before it; the test for start >= 2
    // keeps the index valid when the command opens the template.
    const bool afterLineFeed = c.start >= 2 && c.d.mTemplate.at(c.start - 2) == QLatin1Char('\n');
    if (last && afterLineFeed) {
        c.d.mPlainBody += QLatin1Char('\n');
    }
    c.d.mCursorPositionWasSet = true;
}

void clearBodies(CommandCall &c)
{
    c.d.mPlainBody.clear();
    c.d.mHtmlBody.clear();
    // An offset recorded earlier would point past the end of the emptied body.
    setGenericHeader(c.d.mMsg.get(), cursorPosHeader, QStringLiteral("0"));
}

QString headerText(const ZuvoMime::Headers::Base *header)
{
    return header ? header->asUnicodeString() : QString();
}

void insertOriginalSubject(CommandCall &c)
{
    if (c.original) {
        c.d.insertValue(headerText(c.original->subject(false)));
    }
}

// The moment a date or time command writes: now, or when the original was sent (nothing without
// it); in the C locale's words or in the template's language.
enum Moment
{
    Now,
    Sent,
};
enum Words
{
    English,
    Local,
};

QDateTime momentOf(const CommandCall &c, Moment moment)
{
    return moment == Now ? QDateTime::currentDateTime() : c.originalDate();
}

// The choices are template arguments, so that each combination is a plain function whose address
// fits the command table. Without an original's date the QDate is invalid, and QLocale turns that
// into an empty string. The locale is read when the command runs, so LANGUAGE= affects only the
// dates after it.
template <Moment moment, Words words, QLocale::FormatType format> void insertDate(CommandCall &c)
{
    const QLocale locale = words == English ? QLocale::c() : c.d.mLocale;
    c.d.insertValue(locale.toString(momentOf(c, moment).date(), format));
}

template <Moment moment, Words words, QLocale::FormatType format> void insertTime(CommandCall &c)
{
    const QLocale locale = words == English ? QLocale::c() : c.d.mLocale;
    c.d.insertValue(locale.toString(momentOf(c, moment).time(), format));
}

template <Moment moment> void insertDayOfWeek(CommandCall &c)
{
    // dayOfWeek() gives 0 for an invalid date, outside the 1 to 7 that dayName() takes, so that
    // case inserts empty text instead.
    const QDate date = momentOf(c, moment).date();
    c.d.insertValue(
        date.isValid() ? c.d.mLocale.dayName(date.dayOfWeek(), QLocale::LongFormat) : QString());
}

struct CommandHandler
{
    // Matched as a case-sensitive prefix of the text after the percent sign, with no test for the
    // end of a word: "%DATEX" writes the date and then "X". A new name must stand before any
    // shorter name it begins with, as DEBUGOFF does before DEBUG. run is a bare function pointer,
    // so a handler cannot capture anything and gets all its state from the call.
    QLatin1StringView name;
    void (*run)(CommandCall &);
};

using Msg = ZuvoMime::Message;

// The commands in the order in which they are tried: the first name the text starts with wins
// (so "QUOTEPIPE=" comes before "QUOTE", "OTEXTSIZE" before "OTEXT").
const CommandHandler commandHandlers[] = {
    { "-"_L1, [](CommandCall &c) { c.d.mJoin = true; } },
    { "REM="_L1, [](CommandCall &c) { c.argument(); } },
    { "LANGUAGE="_L1,
        [](CommandCall &c) {
            if (const QString language = c.argument(); !language.isEmpty()) {
                c.d.mLocale = QLocale(language);
            }
        } },
    { "DICTIONARYLANGUAGE="_L1,
        [](CommandCall &c) {
            if (const QString language = c.argument(); !language.isEmpty()) {
                setGenericHeader(c.d.mMsg.get(), dictionaryHeader, language);
            }
        } },
    { "INSERT="_L1, [](CommandCall &c) { c.d.insertValue(c.d.fileContent(c.argument())); } },
    { "PUT="_L1, [](CommandCall &c) { c.d.insertValue(c.d.fileContent(c.argument())); } },
    { "SYSTEM="_L1, insertProgramOutput },
    { "QUOTEPIPE="_L1, quotePipe },
    { "QUOTE"_L1, quoteOriginal },
    { "FORCEDPLAIN"_L1, [](CommandCall &c) { c.d.mForceCursorPosition = 1; } },
    { "FORCEDHTML"_L1, [](CommandCall &c) { c.d.mForceCursorPosition = 2; } },
    { "QHEADERS"_L1, quoteHeaders },
    { "HEADERS"_L1, [](CommandCall &c) { c.d.insertValue(originalHeaders(c)); } },
    { "TEXTPIPE="_L1, textPipe },
    { "MSGPIPE="_L1, msgPipe },
    { "BODYPIPE="_L1, bodyPipe },
    { "CLEARPIPE="_L1, clearPipe },
    { "TEXT"_L1, originalText },
    { "OTEXTSIZE"_L1,
        [](CommandCall &c) {
            if (c.d.mOrigMsg) {
                c.d.insertValue(QString::number(c.d.mOrigMsg->body().size()));
            }
        } },
    { "OTEXT"_L1, originalText },
    { "OADDRESSEESADDR"_L1, originalAddressees },
    { "CCADDR"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->cc(false), Addr)); } },
    { "CCNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->cc(false), Name)); } },
    { "CCFNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->cc(false), FName)); } },
    { "CCLNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->cc(false), LName)); } },
    { "TOADDR"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->to(false), Addr)); } },
    { "TONAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->to(false), Name)); } },
    { "TOFNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->to(false), FName)); } },
    { "TOLNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->to(false), LName)); } },
    { "TOLIST"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->to(false), Addr)); } },
    { "FROMADDR"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->from(false), Addr)); } },
    { "FROMNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->from(false), Name)); } },
    { "FROMFNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->from(false), FName)); } },
    { "FROMLNAME"_L1,
        [](CommandCall &c) { c.d.insertValue(addressValue(c.d.mMsg->from(false), LName)); } },
    { "FULLSUBJECT"_L1,
        [](CommandCall &c) { c.d.insertValue(headerText(c.d.mMsg->subject(false))); } },
    { "FULLSUBJ"_L1,
        [](CommandCall &c) { c.d.insertValue(headerText(c.d.mMsg->subject(false))); } },
    { "MSGID"_L1, [](CommandCall &c) { c.d.insertValue(headerText(c.d.mMsg->messageID(false))); } },
    { "OHEADER="_L1, [](CommandCall &c) { c.d.insertValue(c.originalHeader(c.argument())); } },
    { "HEADER="_L1, [](CommandCall &c) { c.d.insertValue(c.originalHeader(c.argument())); } },
    { "HEADER( "_L1, headerInParentheses },
    { "OCCADDR"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::cc, Addr); } },
    { "OCCNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::cc, Name); } },
    { "OCCFNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::cc, FName); } },
    { "OCCLNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::cc, LName); } },
    { "OTOADDR"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, Addr); } },
    { "OTONAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, Name); } },
    { "OTOFNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, FName); } },
    { "OTOLNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, LName); } },
    { "OTOLIST"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, Addr); } },
    { "OTO"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::to, Addr); } },
    { "OFROMADDR"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::from, Addr); } },
    { "OFROMNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::from, Name); } },
    { "OFROMFNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::from, FName); } },
    { "OFROMLNAME"_L1, [](CommandCall &c) { c.insertOriginalAddress(&Msg::from, LName); } },
    { "OFULLSUBJECT"_L1, insertOriginalSubject },
    { "OFULLSUBJ"_L1, insertOriginalSubject },
    { "OMSGID"_L1,
        [](CommandCall &c) {
            if (c.original) {
                c.d.insertValue(headerText(c.original->messageID(false)));
            }
        } },
    { "DATEEN"_L1, insertDate<Now, English, QLocale::LongFormat> },
    { "DATESHORT"_L1, insertDate<Now, Local, QLocale::ShortFormat> },
    { "DATE"_L1, insertDate<Now, Local, QLocale::LongFormat> },
    { "DOW"_L1, insertDayOfWeek<Now> },
    { "TIMELONGEN"_L1, insertTime<Now, English, QLocale::LongFormat> },
    { "TIMELONG"_L1, insertTime<Now, Local, QLocale::LongFormat> },
    { "TIME"_L1, insertTime<Now, Local, QLocale::ShortFormat> },
    { "ODATEEN"_L1, insertDate<Sent, English, QLocale::LongFormat> },
    { "ODATESHORT"_L1, insertDate<Sent, Local, QLocale::ShortFormat> },
    { "ODATE"_L1, insertDate<Sent, Local, QLocale::LongFormat> },
    { "ODOW"_L1, insertDayOfWeek<Sent> },
    { "OTIMELONGEN"_L1, insertTime<Sent, English, QLocale::LongFormat> },
    { "OTIMELONG"_L1, insertTime<Sent, Local, QLocale::LongFormat> },
    { "OTIME"_L1, insertTime<Sent, Local, QLocale::ShortFormat> },
    { "BLANK"_L1, [](CommandCall &) {} },
    { "NOP"_L1, [](CommandCall &) {} },
    { "CLEAR"_L1, clearBodies },
    { "DEBUGOFF"_L1, [](CommandCall &c) { c.d.mDebug = false; } },
    { "DEBUG"_L1, [](CommandCall &c) { c.d.mDebug = true; } },
    { "CURSOR"_L1, placeCursor },
    { "SIGNATURE"_L1,
        [](CommandCall &c) {
            // The two signatures are added separately, not by insertValue(), because
            // htmlSignature() already returns markup, which a second escaping would show as text.
            c.d.mPlainBody += c.d.plainSignature();
            c.d.mHtmlBody += c.d.htmlSignature();
        } },
};
}

QString StencilorJobPrivate::plainToHtml(const QString &text)
{
    // Escaping comes first; the other way round the inserted tags would be escaped too. "a < b"
    // and a line feed become "a &lt; b<br />" and the line feed.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />\n"));
    return html;
}

void StencilorJobPrivate::appendPlain(const QString &text)
{
    if (mPlainBody.isEmpty()) {
        mPlainBody = text; // shared, not copied
        return;
    }
    // The original's text is the big piece of a reply: room for it at once, not by doubling.
    mPlainBody.reserve(mPlainBody.size() + text.size());
    mPlainBody += text;
}

void StencilorJobPrivate::appendHtml(std::initializer_list<QString> pieces)
{
    // Adds up the final size first, so the body is enlarged at most once. With 10 characters in
    // the body and pieces of 12, 5000, 0 and 13 it reserves 5035.
    qsizetype size = mHtmlBody.size();
    for (const QString &piece : pieces) {
        size += piece.size();
    }
    mHtmlBody.reserve(size);
    for (const QString &piece : pieces) {
        mHtmlBody += piece;
    }
}

bool StencilorJobPrivate::htmlBodyMayBeKept() const
{
    // The HTML body is written only in this case (see finishInterpretation); the programs of
    // the pipe commands that are given it see it whole.
    if (mHtmlBodyRead) {
        return true;
    }
    // All of these must hold: the caller asked for an HTML reply, the settings use the visual
    // format, and the original has an HTML part with content. For a plain text original, QUOTE and
    // TEXT therefore leave the HTML side out.
    const auto htmlPart = mOrigMsg ? mOrigMsg->mainBodyPart("text/html") : nullptr;
    return mReplyAsHtml && StencilorSettings::self()->replyUsingVisualFormat() && htmlPart
        && htmlPart->hasContent();
}

// The way values enter the message: the same text goes into both bodies, escaped for the HTML one,
// so that markup in a header, a file or a program's output shows as text and does not act as tags.
void StencilorJobPrivate::insertValue(const QString &value)
{
    mPlainBody += value;
    mHtmlBody += plainToHtml(value);
}

// Returns the text between the quotes and leaves i past the closing one. For "echo \"hi\"" the
// result is echo "hi", since a backslash is dropped and the character after it taken as it is.
// Without a closing quote the rest of the template is the argument. If the template ends right
// after "=", i ends one past its size, so the scan loop must test with < and not for equality.
QString StencilorJobPrivate::readArgument(qsizetype &i) const
{
    // i points at the character after "="; it is the opening quote whatever it is.
    QString argument;
    ++i;
    while (i < mTemplate.size()) {
        const QChar c = mTemplate.at(i);
        if (c == QLatin1Char('"') || c == QChar(0x201C)) {
            ++i;
            return argument;
        }
        // A backslash that is the template's last character has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < mTemplate.size()) {
            ++i;
        }
        argument += mTemplate.at(i);
        ++i;
    }
    return argument;
}

void StencilorJobPrivate::appendQuoted(QString text)
{
    QString content = Util::removeLeadingBlankLines(text);
    text.clear(); // content shares it; one handle less, so the smart quote below replaces it
    const QString fromDisplay
        = mOrigMsg && mOrigMsg->from(false) ? mOrigMsg->from(false)->displayString() : QString();
    const QString indentStr = Medulo::StringUtil::formatQuotePrefix(mQuoteString, fromDisplay);
    // Wrapping comes before prefixing, to a width that leaves room for the prefix: column 80 with
    // the prefix "> " wraps the text at 78.
    if (StencilorSettings::self()->smartQuote() && mWrap) {
        content = Medulo::StringUtil::smartQuote(content, mColWrap - indentStr.length());
    }
    // Every line with the quote prefix, written straight into the body at its final size: a
    // quote made apart, grown by replacing in place and then appended, would pass a big
    // original through several whole copies. The rest of the template has room too, or its
    // first character after the quote would double the body.
    const qsizetype lines = content.count(QLatin1Char('\n')) + 1;
    mPlainBody.reserve(
        mPlainBody.size() + content.size() + lines * indentStr.size() + (mTemplate.size() - mPos));
    mPlainBody += indentStr;
    // With the prefix "> ", the text "a", line feed, "b" becomes "> a", line feed, "> b". Each
    // copied line includes its line feed, and the next prefix follows at once, so text that ends
    // in a line feed ends with a bare prefix. The search then finds no further line feed, copies
    // the empty rest and leaves the loop.
    for (qsizetype start = 0; start <= content.size();) {
        const qsizetype end = content.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            mPlainBody += QStringView(content).sliced(start);
            break;
        }
        mPlainBody += QStringView(content).sliced(start, end + 1 - start);
        mPlainBody += indentStr;
        start = end + 1;
    }
}

QString StencilorJobPrivate::plainSignature()
{
    // A named custom template skips the look-up that finds the identity; its signature must
    // still be the sender's.
    resolveIdentity();
    const auto &identity = mIdentityManager->identityForUoid(mIdentity);
    if (identity.isNull()) {
        return {};
    }
    const auto signature = ZuvoIdentityManagementCore::signatureOf(identity);
    // HTML typed into the identity is converted to text for the plain body. Any other signature is
    // used as it is.
    if (signature.type() == ZuvoIdentityManagementCore::Signature::Inlined
        && signature.isInlinedHtml()) {
        return signature.toPlainText();
    }
    return signature.rawText();
}

QString StencilorJobPrivate::htmlSignature()
{
    resolveIdentity();
    const auto &identity = mIdentityManager->identityForUoid(mIdentity);
    if (identity.isNull()) {
        return {};
    }
    const auto signature = ZuvoIdentityManagementCore::signatureOf(identity);
    if (signature.isInlinedHtml()) {
        return signature.rawText();
    }
    // A plain signature is escaped before its line feeds become tags, so "A & B", line feed, "C"
    // gives "A &amp; B<br />C".
    QString html = signature.rawText().toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    return html;
}

QString StencilorJobPrivate::fileContent(const QString &argument)
{
    QString path = ZuvoShell::tildeExpand(argument);
    // A relative path counts from the home directory, not from the directory the application was
    // started in: "sig.txt" is looked up directly in the home directory.
    if (QFileInfo(path).isRelative()) {
        path = QDir::homePath() + QLatin1Char('/') + argument;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be read does not stop the template: the error is reported, the
        // command inserts nothing and scanning goes on.
        reportError(
            zuvoi18nc("@info", "Cannot insert content from file %1: %2", path, file.errorString()));
        return {};
    }
    return QString::fromLocal8Bit(file.readAll());
}

// Starts the program and returns at once; apply gets the output later, exactly once. The exception
// is a spent time budget, where apply is called before this returns, so callers must be ready for
// both.
void StencilorJobPrivate::runPipe(const QString &command, const QByteArray &input,
    std::function<void(bool ok, const QString &output)> apply)
{
    // The programs of a template share one budget: with 10000 ms allowed and 7500 ms gone, the
    // next one gets 2500 ms.
    const int remaining = mPipeTimeoutMs - int(mPipeClock.elapsed());
    if (remaining <= 0) {
        reportError(zuvoi18nc("@info",
            "Pipe command %1 was not run: the template's programs ran out of time.", command));
        apply(false, QString());
        return;
    }
    // Stops the loop in interpret() as soon as the current command returns. The position is
    // already past the command, so scanning later resumes right behind it.
    mWaitingForPipe = true;
    auto process = new ZuvoProcess(q);
    // Keeps what the program writes to its error output out of the inserted text.
    process->setOutputChannelMode(ZuvoProcess::SeparateChannels);
    process->setShellCommand(command);
    auto timer = new QTimer(process);
    timer->setSingleShot(true);
    auto done = std::make_shared<bool>(false);
    // The one place where a run ends, whichever of timeout, failed start or exit comes first. It
    // is copied into several slots, so the done flag is shared between the copies; it also stops a
    // timeout that fires between deleteLater() and the real deletion, as disconnecting the process
    // does not cover the timer.
    const auto conclude = [this, process, done, apply](bool ok, const QString &error) {
        if (*done) {
            return;
        }
        *done = true;
        // Read before the process goes away. What a failed program wrote until then is discarded.
        const QString output = ok ? QString::fromUtf8(process->readAllStandardOutput()) : QString();
        process->disconnect(q);
        process->deleteLater();
        if (!ok) {
            reportError(error);
        }
        // Cleared before apply, because apply may start the next program and set it again. The
        // call queued below then finds the flag set and does nothing; the second program's own end
        // queues another. Clearing it after apply would let the scanner run on while that program
        // still works.
        mWaitingForPipe = false;
        apply(ok, output);
        // Never re-enter the scanner from inside a command: continue from the event loop.
        QMetaObject::invokeMethod(
            q, [this]() { interpret(); }, Qt::QueuedConnection);
    };
    QObject::connect(timer, &QTimer::timeout, q, [process, conclude, command]() {
        // kill() does not wait for the program to end. The run is concluded right here, and the
        // crash that the kill causes is not reported as a second error.
        process->kill();
        conclude(false,
            zuvoi18nc("@info", "Pipe command %1 did not finish in time and was stopped.", command));
    });
    QObject::connect(
        process, &QProcess::errorOccurred, q, [conclude, command](QProcess::ProcessError error) {
            // Only a failed start is handled here, because QProcess does not emit finished() for
            // it. A crash is followed by finished() and is reported there.
            if (error == QProcess::FailedToStart) {
                conclude(
                    false, zuvoi18nc("@info", "Pipe command %1 could not be started.", command));
            }
        });
    QObject::connect(process, &QProcess::finished, q,
        [process, conclude, command](int exitCode, QProcess::ExitStatus status) {
            // Tested first, since the exit code means nothing after a crash.
            if (status == QProcess::CrashExit) {
                conclude(false, zuvoi18nc("@info", "Pipe command %1 crashed.", command));
            } else if (exitCode != 0) {
                conclude(false,
                    zuvoi18nc(
                        "@info", "Pipe command %1 failed with exit code %2.", command, exitCode));
            } else {
                conclude(true, QString());
            }
        });
    QObject::connect(process, &QProcess::started, q, [process, input]() {
        if (!input.isEmpty()) {
            process->write(input);
        }
        // A program that reads its input must see its end, also when there is nothing to give.
        process->closeWriteChannel();
    });
    // The time to start the program counts too. The slots are connected by now, as a failed start
    // may be reported from within start().
    timer->start(remaining);
    process->start();
}

// Runs the template from mPos until it ends or a command has to wait for a program, and is called
// again when that program is done. What must outlast the pause, such as the position and a pending
// join, is kept in members and not in locals.
void StencilorJobPrivate::interpret()
{
    const qsizetype len = mTemplate.size();
    while (!mWaitingForPipe && mPos < len) {
        const QChar c = mTemplate.at(mPos);
        if (c == QLatin1Char('%')) {
            ++mPos;
            if (!runCommand(mPos)) {
                // No command matched and mPos stands just after the percent sign, so the sign is
                // written and the following text is scanned as usual: "50% off" comes out
                // unchanged.
                mPlainBody += QLatin1Char('%');
                mHtmlBody += QLatin1Char('%');
            }
            continue;
        }
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        // A carriage return and a line feed next to each other, in either order, make one line
        // break; two equal characters are two breaks, so blank lines survive.
        const bool pairNext = lineBreak && mPos + 1 < len
            && (mTemplate.at(mPos + 1) == QLatin1Char('\n')
                || mTemplate.at(mPos + 1) == QLatin1Char('\r'))
            && mTemplate.at(mPos + 1) != c;
        // After "%-" the next line break is dropped, as a whole pair if it is one: "A%-", line
        // break, "B" gives "AB". The flag stays set over any text in between and is used up by one
        // break.
        if (lineBreak && mJoin) {
            mPos += pairNext ? 2 : 1;
            mJoin = false;
            continue;
        }
        if (lineBreak) {
            mPlainBody += c;
            mHtmlBody += QStringLiteral("<br />") + c;
            if (pairNext) {
                mPlainBody += mTemplate.at(mPos + 1);
                mHtmlBody += mTemplate.at(mPos + 1);
                ++mPos;
            }
        } else {
            mPlainBody += c;
            mHtmlBody += c;
        }
        ++mPos;
    }
    // Reached with the flag set when a command has just started a program; the template is then
    // not finished, even if mPos is at its end. The second test keeps a late queued call from
    // finishing the job twice.
    if (!mWaitingForPipe && !q->isFinished()) {
        finishInterpretation();
    }
}

// Returns false, with i unmoved, when no command name matches, so that the caller can treat the
// percent sign as text. Otherwise i is past the command, and the program it started may still be
// running.
bool StencilorJobPrivate::runCommand(qsizetype &i)
{
    const QStringView rest = QStringView(mTemplate).mid(i);
    const auto handler = std::find_if(std::begin(commandHandlers), std::end(commandHandlers),
        [rest](const CommandHandler &h) { return rest.startsWith(h.name); });
    if (handler == std::end(commandHandlers)) {
        return false;
    }
    qCDebug(STENCILOR_LOG) << "Command:" << handler->name;
    // Kept before i moves past the name: CURSOR and HEADER( look back from here into the template.
    const qsizetype start = i;
    i += handler->name.size();
    // A new message and a forward keep the original's signature whatever the setting says.
    const bool strip = (mMode == StencilorJob::Reply || mMode == StencilorJob::ReplyAll)
        && StencilorSettings::self()->stripSignature();
    CommandCall call { *this, i, start, strip, mOrigMsg.get() };
    handler->run(call);
    return true;
}
