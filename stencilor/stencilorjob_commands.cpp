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

using namespace Stencilor;

namespace
{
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

// The commands in the order in which they are tried: the first name the text starts with wins.
enum Command
{
    CmdJoin,
    CmdRem,
    CmdLanguage,
    CmdDictionaryLanguage,
    CmdInsert,
    CmdPut,
    CmdSystem,
    CmdQuotePipe,
    CmdQuote,
    CmdForcedPlain,
    CmdForcedHtml,
    CmdQHeaders,
    CmdHeaders,
    CmdTextPipe,
    CmdMsgPipe,
    CmdBodyPipe,
    CmdClearPipe,
    CmdText,
    CmdOTextSize,
    CmdOText,
    CmdOAddresseesAddr,
    CmdCcAddr,
    CmdCcName,
    CmdCcFName,
    CmdCcLName,
    CmdToAddr,
    CmdToName,
    CmdToFName,
    CmdToLName,
    CmdToList,
    CmdFromAddr,
    CmdFromName,
    CmdFromFName,
    CmdFromLName,
    CmdFullSubject,
    CmdFullSubj,
    CmdMsgId,
    CmdOHeader,
    CmdHeader,
    CmdHeaderParen,
    CmdOCcAddr,
    CmdOCcName,
    CmdOCcFName,
    CmdOCcLName,
    CmdOToAddr,
    CmdOToName,
    CmdOToFName,
    CmdOToLName,
    CmdOToList,
    CmdOTo,
    CmdOFromAddr,
    CmdOFromName,
    CmdOFromFName,
    CmdOFromLName,
    CmdOFullSubject,
    CmdOFullSubj,
    CmdOMsgId,
    CmdDateEn,
    CmdDateShort,
    CmdDate,
    CmdDow,
    CmdTimeLongEn,
    CmdTimeLong,
    CmdTime,
    CmdODateEn,
    CmdODateShort,
    CmdODate,
    CmdODow,
    CmdOTimeLongEn,
    CmdOTimeLong,
    CmdOTime,
    CmdBlank,
    CmdNop,
    CmdClear,
    CmdDebugOff,
    CmdDebug,
    CmdCursor,
    CmdSignature,
};

const QStringList &commandNames()
{
    static const QStringList names = {
        QStringLiteral("-"),
        QStringLiteral("REM="),
        QStringLiteral("LANGUAGE="),
        QStringLiteral("DICTIONARYLANGUAGE="),
        QStringLiteral("INSERT="),
        QStringLiteral("PUT="),
        QStringLiteral("SYSTEM="),
        QStringLiteral("QUOTEPIPE="),
        QStringLiteral("QUOTE"),
        QStringLiteral("FORCEDPLAIN"),
        QStringLiteral("FORCEDHTML"),
        QStringLiteral("QHEADERS"),
        QStringLiteral("HEADERS"),
        QStringLiteral("TEXTPIPE="),
        QStringLiteral("MSGPIPE="),
        QStringLiteral("BODYPIPE="),
        QStringLiteral("CLEARPIPE="),
        QStringLiteral("TEXT"),
        QStringLiteral("OTEXTSIZE"),
        QStringLiteral("OTEXT"),
        QStringLiteral("OADDRESSEESADDR"),
        QStringLiteral("CCADDR"),
        QStringLiteral("CCNAME"),
        QStringLiteral("CCFNAME"),
        QStringLiteral("CCLNAME"),
        QStringLiteral("TOADDR"),
        QStringLiteral("TONAME"),
        QStringLiteral("TOFNAME"),
        QStringLiteral("TOLNAME"),
        QStringLiteral("TOLIST"),
        QStringLiteral("FROMADDR"),
        QStringLiteral("FROMNAME"),
        QStringLiteral("FROMFNAME"),
        QStringLiteral("FROMLNAME"),
        QStringLiteral("FULLSUBJECT"),
        QStringLiteral("FULLSUBJ"),
        QStringLiteral("MSGID"),
        QStringLiteral("OHEADER="),
        QStringLiteral("HEADER="),
        QStringLiteral("HEADER( "),
        QStringLiteral("OCCADDR"),
        QStringLiteral("OCCNAME"),
        QStringLiteral("OCCFNAME"),
        QStringLiteral("OCCLNAME"),
        QStringLiteral("OTOADDR"),
        QStringLiteral("OTONAME"),
        QStringLiteral("OTOFNAME"),
        QStringLiteral("OTOLNAME"),
        QStringLiteral("OTOLIST"),
        QStringLiteral("OTO"),
        QStringLiteral("OFROMADDR"),
        QStringLiteral("OFROMNAME"),
        QStringLiteral("OFROMFNAME"),
        QStringLiteral("OFROMLNAME"),
        QStringLiteral("OFULLSUBJECT"),
        QStringLiteral("OFULLSUBJ"),
        QStringLiteral("OMSGID"),
        QStringLiteral("DATEEN"),
        QStringLiteral("DATESHORT"),
        QStringLiteral("DATE"),
        QStringLiteral("DOW"),
        QStringLiteral("TIMELONGEN"),
        QStringLiteral("TIMELONG"),
        QStringLiteral("TIME"),
        QStringLiteral("ODATEEN"),
        QStringLiteral("ODATESHORT"),
        QStringLiteral("ODATE"),
        QStringLiteral("ODOW"),
        QStringLiteral("OTIMELONGEN"),
        QStringLiteral("OTIMELONG"),
        QStringLiteral("OTIME"),
        QStringLiteral("BLANK"),
        QStringLiteral("NOP"),
        QStringLiteral("CLEAR"),
        QStringLiteral("DEBUGOFF"),
        QStringLiteral("DEBUG"),
        QStringLiteral("CURSOR"),
        QStringLiteral("SIGNATURE"),
    };
    return names;
}

enum AddressForm
{
    Addr,
    Name,
    FName,
    LName
};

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
    case Addr:
        break;
    }
    return {};
}
}

QString StencilorJobPrivate::plainToHtml(const QString &text)
{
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
    const auto htmlPart = mOrigMsg ? mOrigMsg->mainBodyPart("text/html") : nullptr;
    return mReplyAsHtml && StencilorSettings::self()->replyUsingVisualFormat() && htmlPart
        && htmlPart->hasContent();
}

void StencilorJobPrivate::insertValue(const QString &value)
{
    mPlainBody += value;
    mHtmlBody += plainToHtml(value);
}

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
    QString html = signature.rawText().toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    return html;
}

QString StencilorJobPrivate::fileContent(const QString &argument)
{
    QString path = ZuvoShell::tildeExpand(argument);
    if (QFileInfo(path).isRelative()) {
        path = QDir::homePath() + QLatin1Char('/') + argument;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(
            zuvoi18nc("@info", "Cannot insert content from file %1: %2", path, file.errorString()));
        return {};
    }
    return QString::fromLocal8Bit(file.readAll());
}

void StencilorJobPrivate::runPipe(const QString &command, const QByteArray &input,
    std::function<void(bool ok, const QString &output)> apply)
{
    const int remaining = mPipeTimeoutMs - int(mPipeClock.elapsed());
    if (remaining <= 0) {
        reportError(zuvoi18nc("@info",
            "Pipe command %1 was not run: the template's programs ran out of time.", command));
        apply(false, QString());
        return;
    }
    mWaitingForPipe = true;
    auto process = new ZuvoProcess(q);
    process->setOutputChannelMode(ZuvoProcess::SeparateChannels);
    process->setShellCommand(command);
    auto timer = new QTimer(process);
    timer->setSingleShot(true);
    auto done = std::make_shared<bool>(false);
    const auto conclude = [this, process, done, apply](bool ok, const QString &error) {
        if (*done) {
            return;
        }
        *done = true;
        const QString output = ok ? QString::fromUtf8(process->readAllStandardOutput()) : QString();
        process->disconnect(q);
        process->deleteLater();
        if (!ok) {
            reportError(error);
        }
        mWaitingForPipe = false;
        apply(ok, output);
        // Never re-enter the scanner from inside a command: continue from the event loop.
        QMetaObject::invokeMethod(
            q, [this]() { interpret(); }, Qt::QueuedConnection);
    };
    QObject::connect(timer, &QTimer::timeout, q, [process, conclude, command]() {
        process->kill();
        conclude(false,
            zuvoi18nc("@info", "Pipe command %1 did not finish in time and was stopped.", command));
    });
    QObject::connect(
        process, &QProcess::errorOccurred, q, [conclude, command](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                conclude(
                    false, zuvoi18nc("@info", "Pipe command %1 could not be started.", command));
            }
        });
    QObject::connect(process, &QProcess::finished, q,
        [process, conclude, command](int exitCode, QProcess::ExitStatus status) {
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
    timer->start(remaining);
    process->start();
}

void StencilorJobPrivate::interpret()
{
    const qsizetype len = mTemplate.size();
    while (!mWaitingForPipe && mPos < len) {
        const QChar c = mTemplate.at(mPos);
        if (c == QLatin1Char('%')) {
            ++mPos;
            if (!runCommand(mPos)) {
                mPlainBody += QLatin1Char('%');
                mHtmlBody += QLatin1Char('%');
            }
            continue;
        }
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        const bool pairNext = lineBreak && mPos + 1 < len
            && (mTemplate.at(mPos + 1) == QLatin1Char('\n')
                || mTemplate.at(mPos + 1) == QLatin1Char('\r'))
            && mTemplate.at(mPos + 1) != c;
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
    if (!mWaitingForPipe && !q->isFinished()) {
        finishInterpretation();
    }
}

bool StencilorJobPrivate::runCommand(qsizetype &i)
{
    const QStringView rest = QStringView(mTemplate).mid(i);
    const QStringList &names = commandNames();
    int command = -1;
    for (int n = 0; n < names.size(); ++n) {
        if (rest.startsWith(names.at(n))) {
            command = n;
            break;
        }
    }
    if (command < 0) {
        return false;
    }
    const qsizetype commandStart = i;
    qCDebug(STENCILOR_LOG) << "Command:" << names.at(command);
    i += names.at(command).size();
    const bool strip = (mMode == StencilorJob::Reply || mMode == StencilorJob::ReplyAll)
        && StencilorSettings::self()->stripSignature();
    const auto original = mOrigMsg.get();
    const auto originalHeader = [&](const QString &name) -> QString {
        if (!original || name.isEmpty()) {
            return {};
        }
        const QByteArray type = name.toLocal8Bit();
        auto header = original->headerByType(type.constData());
        return header ? header->asUnicodeString() : QString();
    };
    const auto originalDate = [&]() -> QDateTime {
        if (!original || !original->date(false)) {
            return {};
        }
        return original->date(false)->dateTime().toLocalTime();
    };
    const auto pipeInto = [this](const QString &argument, const QByteArray &input,
                              std::function<void(const QString &)> apply) {
        runPipe(argument, input, [apply](bool, const QString &output) { apply(output); });
    };

    switch (command) {
    case CmdJoin:
        mJoin = true;
        break;
    case CmdRem:
        readArgument(i);
        break;
    case CmdLanguage: {
        const QString language = readArgument(i);
        if (!language.isEmpty()) {
            mLocale = QLocale(language);
        }
        break;
    }
    case CmdDictionaryLanguage: {
        const QString language = readArgument(i);
        if (!language.isEmpty()) {
            setGenericHeader(mMsg.get(), dictionaryHeader, language);
        }
        break;
    }
    case CmdInsert:
    case CmdPut:
        insertValue(fileContent(readArgument(i)));
        break;
    case CmdSystem: {
        const QString argument = readArgument(i);
        pipeInto(argument, QByteArray(), [this](const QString &output) { insertValue(output); });
        break;
    }
    case CmdQuotePipe: {
        const QString argument = readArgument(i);
        const QString plain = q->plainMessageText(strip, StencilorJob::SelectionIgnored);
        const QString html = q->htmlMessageText(strip, StencilorJob::SelectionIgnored);
        pipeInto(argument, plain.toUtf8(), [this, argument, html](const QString &output) {
            if (!output.isEmpty()) {
                appendQuoted(output);
            }
            // The HTML side goes through the same program, after the plain side.
            runPipe(argument, html.toUtf8(), [this](bool, const QString &htmlOutput) {
                mHtmlBody += QStringLiteral("<blockquote>") + htmlOutput
                    + QStringLiteral("</blockquote>");
            });
        });
        break;
    }
    case CmdQuote: {
        // Parts the MIME layer could not read (nested past its limit) are in no quote; the
        // quote says so, rather than passing over them as if the original had nothing more.
        const bool quotesSelection = !mSelection.isEmpty();
        const qsizetype unread = quotesSelection ? 0 : unreadContainers(mOrigMsg.get());
        const QString notice = unread > 0 ? zuvoi18np("[%1 part of the original message is nested "
                                                      "too deeply to be read; it is not quoted.]",
                                   "[%1 parts of the original message are nested too deeply to be "
                                   "read; they are not quoted.]",
                                   unread)
                                          : QString();
        QString plain = q->plainMessageText(strip, StencilorJob::SelectionAllowed);
        if (!notice.isEmpty()) {
            if (!plain.isEmpty() && !plain.endsWith(QLatin1Char('\n'))) {
                plain += QLatin1Char('\n');
            }
            plain += notice;
        }
        appendQuoted(std::move(plain));
        if (htmlBodyMayBeKept()) {
            appendHtml({ QStringLiteral("<blockquote>"),
                q->htmlMessageText(strip, StencilorJob::SelectionAllowed),
                notice.isEmpty()
                    ? QString()
                    : QStringLiteral("<p>") + notice.toHtmlEscaped() + QStringLiteral("</p>"),
                QStringLiteral("</blockquote>") });
        }
        break;
    }
    case CmdForcedPlain:
        mForceCursorPosition = 1;
        break;
    case CmdForcedHtml:
        mForceCursorPosition = 2;
        break;
    case CmdQHeaders:
    case CmdHeaders: {
        const QString headers = mOrigMsg
            ? QString::fromLatin1(Medulo::StringUtil::headerAsSendableString(mOrigMsg))
            : QString();
        if (command == CmdQHeaders) {
            appendQuoted(headers);
            mHtmlBody += QStringLiteral("<blockquote>") + plainToHtml(headers)
                + QStringLiteral("</blockquote>");
        } else {
            insertValue(headers);
        }
        break;
    }
    case CmdTextPipe: {
        const QString argument = readArgument(i);
        const QString plain = q->plainMessageText(strip, StencilorJob::SelectionIgnored);
        const QString html = q->htmlMessageText(strip, StencilorJob::SelectionIgnored);
        pipeInto(argument, plain.toUtf8(), [this, argument, html](const QString &output) {
            mPlainBody += output;
            runPipe(argument, html.toUtf8(),
                [this](bool, const QString &htmlOutput) { mHtmlBody += htmlOutput; });
        });
        break;
    }
    case CmdMsgPipe: {
        const QString argument = readArgument(i);
        const QByteArray input = mOrigMsg ? mOrigMsg->encodedContent() : QByteArray();
        pipeInto(argument, input, [this](const QString &output) { insertValue(output); });
        break;
    }
    case CmdBodyPipe: {
        const QString argument = readArgument(i);
        const QByteArray html = mHtmlBody.toUtf8();
        pipeInto(argument, mPlainBody.toUtf8(), [this, argument, html](const QString &output) {
            mPlainBody += output;
            runPipe(argument, html,
                [this](bool, const QString &htmlOutput) { mHtmlBody += plainToHtml(htmlOutput); });
        });
        break;
    }
    case CmdClearPipe: {
        const QString argument = readArgument(i);
        const QByteArray html = mHtmlBody.toUtf8();
        pipeInto(argument, mPlainBody.toUtf8(), [this, argument, html](const QString &output) {
            mPlainBody = output;
            setGenericHeader(mMsg.get(), cursorPosHeader, QStringLiteral("0"));
            runPipe(argument, html,
                [this](bool, const QString &htmlOutput) { mHtmlBody = htmlOutput; });
        });
        break;
    }
    case CmdText:
    case CmdOText:
        appendPlain(q->plainMessageText(strip, StencilorJob::SelectionIgnored));
        if (htmlBodyMayBeKept()) {
            appendHtml({ q->htmlMessageText(strip, StencilorJob::SelectionIgnored) });
        }
        break;
    case CmdOTextSize:
        if (mOrigMsg) {
            insertValue(QString::number(mOrigMsg->body().size()));
        }
        break;
    case CmdOAddresseesAddr:
        if (mOrigMsg) {
            const QString to = addressValue(mOrigMsg->to(false), Addr);
            const QString cc = addressValue(mOrigMsg->cc(false), Addr);
            QString value;
            if (!to.isEmpty()) {
                value += zuvoi18nc("@item:intext email To", "To:") + QLatin1Char(' ') + to;
            }
            if (!to.isEmpty() && !cc.isEmpty()) {
                value += QLatin1Char('\n');
            }
            if (!cc.isEmpty()) {
                value += zuvoi18nc("@item:intext email CC", "CC:") + QLatin1Char(' ') + cc;
            }
            insertValue(value);
        }
        break;
    case CmdCcAddr:
    case CmdCcName:
    case CmdCcFName:
    case CmdCcLName:
        insertValue(addressValue(mMsg->cc(false), AddressForm(command - CmdCcAddr)));
        break;
    case CmdToAddr:
    case CmdToName:
    case CmdToFName:
    case CmdToLName:
        insertValue(addressValue(mMsg->to(false), AddressForm(command - CmdToAddr)));
        break;
    case CmdToList:
        insertValue(addressValue(mMsg->to(false), Addr));
        break;
    case CmdFromAddr:
    case CmdFromName:
    case CmdFromFName:
    case CmdFromLName:
        insertValue(addressValue(mMsg->from(false), AddressForm(command - CmdFromAddr)));
        break;
    case CmdFullSubject:
    case CmdFullSubj:
        insertValue(mMsg->subject(false) ? mMsg->subject(false)->asUnicodeString() : QString());
        break;
    case CmdMsgId:
        insertValue(mMsg->messageID(false) ? mMsg->messageID(false)->asUnicodeString() : QString());
        break;
    case CmdOHeader:
    case CmdHeader:
        insertValue(originalHeader(readArgument(i)));
        break;
    case CmdHeaderParen: {
        static const QRegularExpression re(QStringLiteral("^HEADER\\((.+)\\)"));
        const auto match = re.match(mTemplate.mid(commandStart));
        if (match.hasMatch()) {
            i = commandStart + match.capturedLength(0);
            insertValue(originalHeader(match.captured(1).trimmed()));
        }
        break;
    }
    case CmdOCcAddr:
    case CmdOCcName:
    case CmdOCcFName:
    case CmdOCcLName:
        if (original) {
            insertValue(addressValue(original->cc(false), AddressForm(command - CmdOCcAddr)));
        }
        break;
    case CmdOToAddr:
    case CmdOToName:
    case CmdOToFName:
    case CmdOToLName:
        if (original) {
            insertValue(addressValue(original->to(false), AddressForm(command - CmdOToAddr)));
        }
        break;
    case CmdOToList:
    case CmdOTo:
        if (original) {
            insertValue(addressValue(original->to(false), Addr));
        }
        break;
    case CmdOFromAddr:
    case CmdOFromName:
    case CmdOFromFName:
    case CmdOFromLName:
        if (original) {
            insertValue(addressValue(original->from(false), AddressForm(command - CmdOFromAddr)));
        }
        break;
    case CmdOFullSubject:
    case CmdOFullSubj:
        if (original) {
            insertValue(
                original->subject(false) ? original->subject(false)->asUnicodeString() : QString());
        }
        break;
    case CmdOMsgId:
        if (original) {
            insertValue(original->messageID(false) ? original->messageID(false)->asUnicodeString()
                                                   : QString());
        }
        break;
    case CmdDateEn:
        insertValue(QLocale::c().toString(QDate::currentDate(), QLocale::LongFormat));
        break;
    case CmdDateShort:
        insertValue(mLocale.toString(QDate::currentDate(), QLocale::ShortFormat));
        break;
    case CmdDate:
        insertValue(mLocale.toString(QDate::currentDate(), QLocale::LongFormat));
        break;
    case CmdDow:
        insertValue(mLocale.dayName(QDate::currentDate().dayOfWeek(), QLocale::LongFormat));
        break;
    case CmdTimeLongEn:
        insertValue(QLocale::c().toString(QTime::currentTime(), QLocale::LongFormat));
        break;
    case CmdTimeLong:
        insertValue(mLocale.toString(QTime::currentTime(), QLocale::LongFormat));
        break;
    case CmdTime:
        insertValue(mLocale.toString(QTime::currentTime(), QLocale::ShortFormat));
        break;
    case CmdODateEn:
        insertValue(QLocale::c().toString(originalDate().date(), QLocale::LongFormat));
        break;
    case CmdODateShort:
        insertValue(mLocale.toString(originalDate().date(), QLocale::ShortFormat));
        break;
    case CmdODate:
        insertValue(mLocale.toString(originalDate().date(), QLocale::LongFormat));
        break;
    case CmdODow: {
        const QDateTime date = originalDate();
        insertValue(date.isValid() ? mLocale.dayName(date.date().dayOfWeek(), QLocale::LongFormat)
                                   : QString());
        break;
    }
    case CmdOTimeLongEn:
        insertValue(QLocale::c().toString(originalDate().time(), QLocale::LongFormat));
        break;
    case CmdOTimeLong:
        insertValue(mLocale.toString(originalDate().time(), QLocale::LongFormat));
        break;
    case CmdOTime:
        insertValue(mLocale.toString(originalDate().time(), QLocale::ShortFormat));
        break;
    case CmdBlank:
    case CmdNop:
        break;
    case CmdClear:
        mPlainBody.clear();
        mHtmlBody.clear();
        setGenericHeader(mMsg.get(), cursorPosHeader, QStringLiteral("0"));
        break;
    case CmdDebugOff:
        mDebug = false;
        break;
    case CmdDebug:
        mDebug = true;
        break;
    case CmdCursor: {
        setGenericHeader(mMsg.get(), cursorPosHeader, QString::number(mPlainBody.size()));
        const bool last = i >= mTemplate.size();
        const bool afterLineFeed
            = commandStart >= 2 && mTemplate.at(commandStart - 2) == QLatin1Char('\n');
        if (last && afterLineFeed) {
            mPlainBody += QLatin1Char('\n');
        }
        mCursorPositionWasSet = true;
        break;
    }
    case CmdSignature:
        mPlainBody += plainSignature();
        mHtmlBody += htmlSignature();
        break;
    }
    return true;
}
