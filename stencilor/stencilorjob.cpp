#include "stencilorjob.h"
#include "ctemplates.h"
#include "stencilor_debug.h"
#include "stencilorextracthtmlinfo.h"
#include "stencilorjob_p.h"
#include "stencilorsettings.h"
#include "stencilorutil.h"
#include "templates.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/attachmentmessagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "arborel/textmessagepart.h"
#include "medulo/core/imagecollector.h"
#include "medulo/core/stringutil.h"
#include "zuvocoreaddons/zuvoprocess.h"
#include "zuvocoreaddons/zuvoshell.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvoidentitymanagement/signature.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace Stencilor;

namespace
{
const char cursorPosHeader[] = "X-Pelorin-CursorPos";
const char dictionaryHeader[] = "X-Pelorin-Dictionary";

// The body element an engine page makes of plain text written as "<body>" + the escaped text
// with "<br />" for each line end + "</body></html>\n": what its serialiser writes back (only
// "&", "<", ">" and no-break spaces escaped, carriage returns read as line feeds, NUL dropped,
// the blank after the document appended to the body). Plain originals are read this way
// without a page: one pass over the text, where a page costs time that grows with the text's
// encoded size and refuses documents past its size limit.
QString bodyElementOfPlainText(const QString &text)
{
    QString html;
    html.reserve(text.size() + text.size() / 8 + 1);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            html += QLatin1String("&amp;");
            break;
        case u'<':
            html += QLatin1String("&lt;");
            break;
        case u'>':
            html += QLatin1String("&gt;");
            break;
        case 0xa0:
            html += QLatin1String("&nbsp;");
            break;
        case u'\n':
            html += QLatin1String("<br>");
            break;
        case u'\r':
            html += QLatin1Char('\n');
            break;
        case 0:
            break;
        default:
            html += c;
        }
    }
    html += QLatin1Char('\n');
    return html;
}

QString plainToHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />\n"));
    return html;
}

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

StencilorJobPrivate::StencilorJobPrivate(
    StencilorJob *qq, const std::shared_ptr<ZuvoMime::Message> &message, StencilorJob::Mode mode)
    : q(qq)
    , mMsg(message)
    , mEmptySource(std::make_unique<Arborel::SimpleObjectTreeSource>())
    , mOtp(std::make_unique<Arborel::ObjectTreeParser>(mEmptySource.get()))
    , mMode(mode)
{
    mEmptySource->setDecryptMessage(mAllowDecryption);
    mOtp->setAllowAsync(false);
}

StencilorJobPrivate::~StencilorJobPrivate()
{
    // The parts refer to the parser; drop the parser before its source.
    mOtp.reset();
    mEmptySource.reset();
}

StencilorJob::StencilorJob(
    const std::shared_ptr<ZuvoMime::Message> &message, Mode mode, QObject *parent)
    : ZuvoJob(parent)
    , d(std::make_unique<StencilorJobPrivate>(this, message, mode))
{ }

StencilorJob::~StencilorJob() = default;

void StencilorJob::setSelection(const QString &selection)
{
    d->mSelection = selection;
}

void StencilorJob::setAllowDecryption(bool allowDecryption)
{
    d->mAllowDecryption = allowDecryption;
    d->mEmptySource->setDecryptMessage(allowDecryption);
}

void StencilorJob::setIdentityManager(
    const ZuvoIdentityManagementCore::IdentityManager *identityManager)
{
    d->mIdentityManager = identityManager;
}

void StencilorJob::setReplyAsHtml(bool replyAsHtml)
{
    d->mReplyAsHtml = replyAsHtml;
}

void StencilorJob::setWordWrap(bool wrap, int wrapColumn)
{
    d->mWrap = wrap;
    d->mColWrap = wrapColumn;
}

void StencilorJob::setPipeTimeout(std::chrono::milliseconds timeout)
{
    d->mPipeTimeoutMs = int(timeout.count());
}

void StencilorJob::setExtractionTimeout(std::chrono::milliseconds timeout)
{
    d->mExtractionTimeoutMs = int(timeout.count());
}

bool StencilorJob::cursorPositionWasSet() const
{
    return d->mCursorPositionWasSet;
}

bool StencilorJob::originalWasEncrypted() const
{
    return d->mOriginalEncrypted;
}

QStringList StencilorJob::errorMessages() const
{
    return d->mErrors;
}

void StencilorJobPrivate::finish(bool success)
{
    // Set before the first signal: a receiver that ends the job again must not report twice.
    if (mReported) {
        return;
    }
    mReported = true;
    if (mExtractionTimer) {
        mExtractionTimer->stop();
    }
    if (!success) {
        q->setError(StencilorJob::TemplateFailed);
        q->setErrorText(mErrors.join(QLatin1Char('\n')));
    }
    // The job's own signal first, then result(). A receiver of the first may delete the job,
    // and this object with it: only the guard is read after it.
    const QPointer<StencilorJob> job(q);
    if (success) {
        Q_EMIT job->parsingDone(mCursorPositionWasSet);
    } else {
        Q_EMIT job->parsingFailed();
    }
    if (job) {
        job->emitResult();
    }
}

void StencilorJobPrivate::fail(const QString &message)
{
    qCWarning(STENCILOR_LOG) << message;
    mErrors.append(message);
    finish(false);
}

bool StencilorJobPrivate::takeEntryOriginal()
{
    if (!mIdentityManager) {
        fail(zuvoi18nc("@info", "No identity manager was given to the template job."));
        return false;
    }
    mOrigMsg = mEntryOriginal;
    mFolder = mEntryFolder;
    return true;
}

void StencilorJobPrivate::reportError(const QString &message)
{
    qCWarning(STENCILOR_LOG) << message;
    mErrors.append(message);
    Q_EMIT q->commandFailed(message);
    if (mDebug) {
        // Shown without waiting for the user: the template goes on while the box is open.
        auto box = new QMessageBox(QMessageBox::Critical, QString(), message, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("stencilorCommandError"));
        box->show();
    }
}

void StencilorJob::process(const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId)
{
    d->mEntry = StencilorJobPrivate::Entry::Lookup;
    d->mEntryOriginal = original;
    d->mEntryFolder = folderId;
    start();
}

void StencilorJob::process(const QString &templateName,
    const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId)
{
    d->mEntry = StencilorJobPrivate::Entry::Named;
    d->mEntryTemplate = templateName;
    d->mEntryOriginal = original;
    d->mEntryFolder = folderId;
    start();
}

void StencilorJob::processWithTemplate(const QString &templateText)
{
    d->mEntry = StencilorJobPrivate::Entry::Text;
    d->mEntryTemplate = templateText;
    start();
}

void StencilorJob::start()
{
    switch (d->mEntry) {
    case StencilorJobPrivate::Entry::Lookup: {
        if (!d->mEntryOriginal) {
            qCDebug(STENCILOR_LOG) << "aorig_msg == 0!";
            d->finish(true);
            return;
        }
        if (!d->takeEntryOriginal()) {
            return;
        }
        const QString tmpl = d->findTemplate();
        if (tmpl.isEmpty()) {
            d->finish(true);
            return;
        }
        runTemplate(tmpl);
        return;
    }
    case StencilorJobPrivate::Entry::Named:
        d->mCursorPositionWasSet = false;
        if (!d->mEntryOriginal) {
            d->fail(zuvoi18nc("@info", "There is no original message to apply the template to."));
            return;
        }
        if (!d->takeEntryOriginal()) {
            return;
        }
        runTemplate(d->findCustomTemplate(d->mEntryTemplate));
        return;
    case StencilorJobPrivate::Entry::Text:
        runTemplate(d->mEntryTemplate);
        return;
    }
}

void StencilorJob::processWithIdentity(
    uint identity, const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId)
{
    d->mIdentity = identity;
    process(original, folderId);
}

uint StencilorJobPrivate::identityUoid(const std::shared_ptr<ZuvoMime::Message> &message) const
{
    if (!message) {
        return 0;
    }
    if (auto header = message->headerByType("X-Pelorin-Identity")) {
        bool ok = false;
        const uint id = header->asUnicodeString().trimmed().toUInt(&ok);
        if (ok && id != 0) {
            return id;
        }
    }
    const QString to = message->to(false) ? message->to(false)->asUnicodeString() : QString();
    const QString cc = message->cc(false) ? message->cc(false)->asUnicodeString() : QString();
    return mIdentityManager->identityForAddress(to + QStringLiteral(", ") + cc).uoid();
}

namespace
{
QString templateForMode(StencilorJob::Mode mode, const QString &newMessage, const QString &reply,
    const QString &replyAll, const QString &forward, bool *known)
{
    *known = true;
    switch (mode) {
    case StencilorJob::NewMessage:
        return newMessage;
    case StencilorJob::Reply:
        return reply;
    case StencilorJob::ReplyAll:
        return replyAll;
    case StencilorJob::Forward:
        return forward;
    }
    *known = false;
    qCDebug(STENCILOR_LOG) << "Unknown message mode:" << int(mode);
    return {};
}
}

QString StencilorJobPrivate::findTemplate()
{
    qCDebug(STENCILOR_LOG) << "Folder identify found:" << mFolder;
    bool known = true;
    const auto fromSet = [&](const QString &key) -> QString {
        Templates set(key);
        if (!set.useCustomTemplates()) {
            return {};
        }
        mQuoteString = set.quoteString();
        return templateForMode(mMode, set.templateNewMessage(), set.templateReply(),
            set.templateReplyAll(), set.templateForward(), &known);
    };
    if (mFolder >= 0) {
        const QString tmpl = fromSet(QString::number(mFolder));
        if (!known) {
            return {};
        }
        if (!tmpl.isEmpty()) {
            return tmpl;
        }
    }

    resolveIdentity();
    qCDebug(STENCILOR_LOG) << "Identity found:" << mIdentity;
    const QString identityKey = mIdentity ? QStringLiteral("IDENTITY_%1").arg(mIdentity)
                                          : QStringLiteral("IDENTITY_NO_IDENTITY");
    const QString tmpl = fromSet(identityKey);
    if (!known) {
        return {};
    }
    if (!tmpl.isEmpty()) {
        return tmpl;
    }

    StencilorSettings *settings = StencilorSettings::self();
    mQuoteString = settings->quoteString();
    return templateForMode(mMode, settings->templateNewMessage(), settings->templateReply(),
        settings->templateReplyAll(), settings->templateForward(), &known);
}

QString StencilorJobPrivate::findCustomTemplate(const QString &name)
{
    CTemplates custom(name);
    mTo = custom.to();
    mCC = custom.cC();
    const QString content = custom.content();
    return content.isEmpty() ? findTemplate() : content;
}

QSharedPointer<Arborel::MessagePart> StencilorJobPrivate::findTextPart() const
{
    const std::function<Arborel::MessagePart::Ptr(const Arborel::MessagePart::Ptr &)> search
        = [&](const Arborel::MessagePart::Ptr &part) -> Arborel::MessagePart::Ptr {
        for (const auto &child : part->subParts()) {
            if (child.dynamicCast<Arborel::TextMessagePart>()
                && !child.dynamicCast<Arborel::AttachmentMessagePart>()) {
                for (const auto &block : child->subParts()) {
                    if (!block->text().trimmed().isEmpty()) {
                        return block;
                    }
                }
                return child;
            }
            if (child.dynamicCast<Arborel::HtmlMessagePart>()
                || child.dynamicCast<Arborel::AlternativeMessagePart>()) {
                return child;
            }
            if (auto found = search(child)) {
                return found;
            }
        }
        return {};
    };
    const auto root = mOtp->parsedPart();
    return root ? search(root) : Arborel::MessagePart::Ptr();
}

void StencilorJob::runTemplate(const QString &templateText)
{
    if (!d->mOrigMsg) {
        d->fail(zuvoi18nc("@info", "There is no original message to apply the template to."));
        return;
    }
    d->mOtp->parseObjectTree(d->mOrigMsg.get(), false);
    const auto state = d->mOtp->nodeHelper()->overallEncryptionState(d->mOrigMsg.get());
    d->mOriginalEncrypted = state == Arborel::PelorinMsgFullyEncrypted
        || state == Arborel::PelorinMsgPartiallyEncrypted;

    const auto part = d->findTextPart();
    if (!part) {
        qCWarning(STENCILOR_LOG) << "Invalid message! mp is null ";
        d->fail(zuvoi18nc("@info", "The original message has no text to apply the template to."));
        return;
    }
    QString plainText = part->plaintextContent();
    // Often the parser's own text: then one string serves both, not two copies of a big text.
    if (const QString parsed = d->mOtp->plainTextContent(); plainText == parsed) {
        plainText = parsed;
    }
    d->mOrigPlainText = plainText;
    if (!part->isHtml()) {
        // The HTML form of the text is made when something reads it (a reply written as
        // plain text never does): a big text is not kept in a second form for nothing. Its
        // body element is never empty, so the whole document, the page's input on the HTML
        // road, is not needed.
        StencilorExtractHtmlInfoResult result;
        result.templateText = templateText;
        result.plainText = plainText;
        d->mBodyElementPending = true;
        // Still from the event loop, as with a page: callers connect after process().
        QMetaObject::invokeMethod(
            this, [this, result] { slotExtractionFinished(result); }, Qt::QueuedConnection);
        return;
    }

    const QString htmlElement = d->mOtp->htmlContent();
    if (plainText.isEmpty()) {
        plainText = htmlElement;
    }
    auto job = new StencilorExtractHtmlInfo(this);
    connect(job, &StencilorExtractHtmlInfo::finished, this, &StencilorJob::slotExtractionFinished);
    job->setHtmlForExtractingPlainText(plainText);
    job->setTemplate(templateText);
    job->setHtmlForExtractingElements(htmlElement);

    // An engine that never answers must not leave the composer waiting for ever.
    d->mExtractionTimer = new QTimer(this);
    d->mExtractionTimer->setSingleShot(true);
    connect(d->mExtractionTimer, &QTimer::timeout, this, [this, job]() {
        disconnect(job, nullptr, this, nullptr);
        d->fail(zuvoi18nc(
            "@info", "The original message could not be prepared for the template in time."));
    });
    d->mExtractionTimer->start(d->mExtractionTimeoutMs);
    job->start();
}

void StencilorJob::slotExtractionFinished(const StencilorExtractHtmlInfoResult &result)
{
    if (isFinished()) {
        return;
    }
    if (d->mExtractionTimer) {
        d->mExtractionTimer->stop();
    }
    if (result.loadFailed) {
        d->fail(zuvoi18nc("@info",
            "The original message could not be prepared for the template: its text did not load."));
        return;
    }
    d->mExtractHtmlInfoResult = result;
    d->mTemplate = result.templateText;
    d->mPos = 0;
    d->mPlainBody.clear();
    d->mHtmlBody.clear();
    d->mLocale = QLocale();
    d->mJoin = false;
    d->mHtmlBodyRead = d->mTemplate.contains(QLatin1String("%BODYPIPE="))
        || d->mTemplate.contains(QLatin1String("%CLEARPIPE="));
    d->mPipeClock.start();
    d->interpret();
}

QString StencilorJob::plainMessageText(bool stripSignature, AllowSelection isSelectionAllowed) const
{
    if (!d->mSelection.isEmpty() && isSelectionAllowed == SelectionAllowed) {
        return d->mSelection;
    }
    if (!d->mOrigMsg) {
        return {};
    }
    // The text part's text as read when the template started.
    QString result = d->mOrigPlainText;
    if (result.isEmpty()) {
        result = d->mExtractHtmlInfoResult.plainText;
    }
    if (stripSignature) {
        result = Medulo::StringUtil::stripSignature(result);
    }
    return result;
}

QString StencilorJob::htmlMessageText(bool stripSignature, AllowSelection isSelectionAllowed)
{
    if (!d->mSelection.isEmpty() && isSelectionAllowed == SelectionAllowed) {
        // The selection is plain text; in an HTML body it must show as written, not as markup.
        return plainToHtml(d->mSelection);
    }
    if (d->mBodyElementPending) {
        d->mBodyElementPending = false;
        d->mExtractHtmlInfoResult.bodyElement
            = bodyElementOfPlainText(d->mExtractHtmlInfoResult.plainText);
    }
    d->mHeadElement = d->mExtractHtmlInfoResult.headerElement;
    QString result = d->mExtractHtmlInfoResult.bodyElement;
    if (result.isEmpty()) {
        result = d->mExtractHtmlInfoResult.htmlElement;
    }
    if (stripSignature) {
        result = Medulo::StringUtil::stripSignature(result);
    }
    return result;
}

void StencilorJob::makeValidHtml(QString &body)
{
    if (body.isEmpty()) {
        return;
    }
    // Tag names are case-insensitive, and only a whole tag name counts ("<header>" is no head).
    static const QRegularExpression htmlTag(
        QStringLiteral("<html(\\s[^>]*)?/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyTag(
        QStringLiteral("<body(\\s[^>]*)?/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headTag(
        QStringLiteral("<head(\\s[^>]*)?/?>"), QRegularExpression::CaseInsensitiveOption);
    if (body.contains(htmlTag)) {
        return;
    }
    if (!body.contains(bodyTag)) {
        body = QStringLiteral("<body>") + body + QStringLiteral("<br/></body>");
    }
    if (!body.contains(headTag)) {
        body = QStringLiteral("<head>") + d->mHeadElement + QStringLiteral("</head>") + body;
    }
    body = QStringLiteral("<html>") + body + QStringLiteral("</html>");
}

// ---- interpretation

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

void StencilorJobPrivate::resolveIdentity()
{
    if (mIdentity != 0) {
        return;
    }
    mIdentity = identityUoid(mMsg);
    if (mIdentity == 0 && mOrigMsg) {
        mIdentity = identityUoid(mOrigMsg);
    }
    mIdentity = mIdentityManager->identityForUoidOrDefault(mIdentity).uoid();
    if (mIdentity == 0) {
        qCDebug(STENCILOR_LOG) << "Oops! No identity for message";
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

void StencilorJobPrivate::finishInterpretation()
{
    QString plainBody = mPlainBody;
    QString htmlBody = mHtmlBody;
    auto htmlPart = mOrigMsg ? mOrigMsg->mainBodyPart("text/html") : nullptr;
    if (mForceCursorPosition != 1 && mReplyAsHtml
        && StencilorSettings::self()->replyUsingVisualFormat() && htmlPart
        && htmlPart->hasContent()) {
        q->makeValidHtml(htmlBody);
    } else {
        htmlBody.clear();
    }
    mPlainBody = plainBody;
    mHtmlBody = htmlBody;
    plainBody.clear();
    htmlBody.clear();
    writeBodies();
    // The bodies now live in the message; a copy kept until the job goes would double a big
    // quote for the composer that loads the message next.
    mPlainBody.clear();
    mHtmlBody.clear();
    finish(true);
}

void StencilorJobPrivate::writeBodies()
{
    if (mMode == StencilorJob::NewMessage && mPlainBody.isEmpty()
        && !mExtractHtmlInfoResult.plainText.isEmpty()) {
        mPlainBody = mExtractHtmlInfoResult.plainText;
    }
    Medulo::ImageCollector ic;
    if (mOrigMsg) {
        ic.collectImagesFrom(mOrigMsg.get());
    }
    const auto children = mMsg->contents();
    for (auto child : children) {
        mMsg->removeContent(child, true);
    }

    // An empty header plus the template's addresses must not start with a comma.
    const auto appendAddresses = [](ZuvoMime::Headers::Base *header, const QString &extra) {
        const QString current = header->asUnicodeString();
        header->fromUnicodeString(
            current.trimmed().isEmpty() ? extra : current + QLatin1Char(',') + extra);
    };
    if (!mTo.isEmpty()) {
        appendAddresses(mMsg->to(true), mTo);
    }
    if (!mCC.isEmpty()) {
        appendAddresses(mMsg->cc(true), mCC);
    }
    mMsg->removeHeader("Content-Type");

    const auto textPart = [](const QByteArray &type, const QString &text) {
        auto part = new ZuvoMime::Content;
        part->contentType()->setMimeType(type);
        part->contentType()->setCharset("UTF-8");
        part->contentTransferEncoding()->setEncoding(ZuvoMime::Headers::CE8Bit);
        part->fromUnicodeString(text);
        return part;
    };
    const auto multipart = [](const QByteArray &type) {
        auto part = new ZuvoMime::Content;
        part->contentType()->setMimeType(type);
        part->contentType()->setBoundary(ZuvoMime::multiPartBoundary());
        part->contentTransferEncoding()->setEncoding(ZuvoMime::Headers::CE7Bit);
        return part;
    };

    ZuvoMime::Content *current = nullptr;
    if (mHtmlBody.isEmpty()) {
        current = textPart("text/plain", mPlainBody);
    } else {
        current = multipart("multipart/alternative");
        current->appendContent(textPart("text/plain", mPlainBody));
        current->appendContent(textPart("text/html", mHtmlBody));
    }
    current->assemble();

    if (!ic.images().empty()) {
        auto related = multipart("multipart/related");
        related->appendContent(current);
        for (auto image : ic.images()) {
            qCWarning(STENCILOR_LOG)
                << "Adding"
                << (image->contentID(false) ? image->contentID(false)->identifier() : QByteArray())
                << "as an embedded image";
            related->appendContent(image->clone());
        }
        related->assemble();
        current = related;
    }

    if (mMode == StencilorJob::Forward && mOrigMsg) {
        QList<ZuvoMime::Content *> attachments = mOrigMsg->attachments();
        attachments += mOtp->nodeHelper()->attachmentsOfExtraContents();
        if (!attachments.isEmpty()) {
            auto mixed = multipart("multipart/mixed");
            mixed->appendContent(current);
            int position = 0;
            for (auto attachment : std::as_const(attachments)) {
                ++position;
                auto copy = attachment->clone();
                auto type = copy->contentType();
                if (!type->hasParameter(QStringLiteral("name"))
                    && !type->hasParameter(QStringLiteral("filename"))) {
                    type->setParameter(QStringLiteral("name"),
                        zuvoi18nc("@item:intext", "Attachment %1", position));
                }
                mixed->appendContent(copy);
            }
            mixed->assemble();
            current = mixed;
        }
    }

    mMsg->contentType()->from7BitString(current->contentType()->as7BitString(false));
    mMsg->contentTransferEncoding()->from7BitString(
        current->contentTransferEncoding()->as7BitString(false));
    mMsg->setEncodedBody(current->encodedBody());
    delete current;
    mMsg->assemble();
    mMsg->parse();
}
