// The template job's steps: the template to use, the original's text read for it, and the
// message written from the bodies that the interpreter (stencilorjob_commands.cpp) makes.
#include "stencilorjob.h"
#include "ctemplates.h"
#include "stencilor_debug.h"
#include "stencilorextracthtmlinfo.h"
#include "stencilorjob_p.h"
#include "stencilorsettings.h"
#include "templates.h"

#include "arborel/alternativemessagepart.h"
#include "arborel/attachmentmessagepart.h"
#include "arborel/htmlmessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/nodehelper.h"
#include "arborel/objecttreeparser.h"
#include "arborel/simpleobjecttreesource.h"
#include "arborel/textmessagepart.h"
#include "medulo/core/htmltoplaintext.h"
#include "medulo/core/imagecollector.h"
#include "medulo/core/stringutil.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoidentitymanagement/identitymanager.h"
#include "zuvomime/headers.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace Stencilor;

namespace
{
// The body element an engine page makes of plain text written as "<body>" + the escaped text
// with "<br />" for each line end + "</body></html>\n": what its serialiser writes back (only
// "&", "<", ">" and no-break spaces escaped, carriage returns read as line feeds, NUL dropped,
// the blank after the document appended to the body). Plain originals are read this way
// without a page: one pass over the text, where a page costs time that grows with the text's
// encoded size and refuses documents past its size limit.
QString bodyElementOfPlainText(const QString &text)
{
    // The extra eighth leaves room for escapes, so 800 characters reserve 901. It is a guess to
    // save reallocations, not a limit: the string grows if the text needs more.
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
            // So "a\r\nb" comes out as a, a line feed, <br>, b and the closing line feed.
            break;
        case 0:
            break;
        default:
            html += c;
        }
    }
    // Makes the result non-empty even for an empty text, which runTemplate() and htmlMessageText()
    // count on.
    html += QLatin1Char('\n');
    return html;
}
}

// mOtp is built on the raw pointer of mEmptySource, so the source has to exist before it and
// outlive it.
StencilorJobPrivate::StencilorJobPrivate(
    StencilorJob *qq, const std::shared_ptr<ZuvoMime::Message> &message, StencilorJob::Mode mode)
    : q(qq)
    , mMsg(message)
    , mEmptySource(std::make_unique<Arborel::SimpleObjectTreeSource>())
    , mOtp(std::make_unique<Arborel::ObjectTreeParser>(mEmptySource.get()))
    , mMode(mode)
{
    mEmptySource->setDecryptMessage(mAllowDecryption);
    // Parsing has to be complete when parseObjectTree() returns, because runTemplate() reads the
    // parts on the lines that follow.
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

// The source got its value in the constructor, so a change must be passed on to it as well. It has
// to come before process(), which parses the original.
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

// Takes effect only if set before the page is started. The value is kept as an int of milliseconds
// and must fit in one.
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

// The single way out of the job, for success and failure alike. It stops the extraction timer, so
// that a timeout cannot start the interpreter on a job that has already reported.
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
        // Includes the messages that reportError() gathered earlier: two failed commands and a
        // final failure give three lines.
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

// Ends the job, in contrast to reportError(), which records a message and lets the template go on.
void StencilorJobPrivate::fail(const QString &message)
{
    qCWarning(STENCILOR_LOG) << message;
    mErrors.append(message);
    finish(false);
}

// Takes over what process() stored, once it is known that there is an identity manager.
// findTemplate() and identityUoid() use the manager without checking it. On false the job has
// already reported its failure, so the caller must simply return.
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

// The process methods only note what is wanted and leave the work to start(), which picks its road
// by mEntry.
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
            // Here a missing original is a success that leaves the message as it is, while a named
            // template without an original fails.
            d->finish(true);
            return;
        }
        if (!d->takeEntryOriginal()) {
            return;
        }
        const QString tmpl = d->findTemplate();
        // No template for this message is no error either: the job ends well and the message stays
        // untouched.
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

// A non-zero identity given here makes resolveIdentity() return at once, so neither headers nor
// addresses are looked at. Zero leaves the search on.
void StencilorJob::processWithIdentity(
    uint identity, const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId)
{
    d->mIdentity = identity;
    process(original, folderId);
}

// Finds the identity a message belongs to, or 0 for no message. The identity header comes first;
// without a usable number in it, the To and CC addresses are matched against the identities.
uint StencilorJobPrivate::identityUoid(const std::shared_ptr<ZuvoMime::Message> &message) const
{
    if (!message) {
        return 0;
    }
    if (auto header = message->headerByType("X-Pelorin-Identity")) {
        bool ok = false;
        const uint id = header->asUnicodeString().trimmed().toUInt(&ok);
        // A header of " 12 " gives 12, while "abc" or "0" falls through to the addresses.
        if (ok && id != 0) {
            return id;
        }
    }
    // Passing false asks for the header without creating it, so looking at a message does not add
    // empty headers to it.
    const QString to = message->to(false) ? message->to(false)->asUnicodeString() : QString();
    const QString cc = message->cc(false) ? message->cc(false)->asUnicodeString() : QString();
    return mIdentityManager->identityForAddress(to + QStringLiteral(", ") + cc).uoid();
}

// Settles mIdentity in order: one already set, then that of the message being written, then that
// of the original, and last the manager's default. It can still be 0 afterwards, which
// findTemplate() allows for.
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

namespace
{
// Picks the text for the mode. An empty result can mean an empty template or a mode outside the
// list; known tells the two apart, so that the caller searches on in the first case and gives up
// in the second.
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

// Looks for the template from the narrowest setting to the widest: the folder's set, the
// identity's set, then the user's general settings. A set that is switched off or has no text for
// this mode is passed over. The quote string comes from the level that supplies the template.
QString StencilorJobPrivate::findTemplate()
{
    qCDebug(STENCILOR_LOG) << "Folder identify found:" << mFolder;
    bool known = true;
    const auto fromSet = [&](const QString &key) -> QString {
        Templates set(key);
        if (!set.useCustomTemplates()) {
            return {};
        }
        // May be set by a set whose template turns out empty; the level that is used in the end
        // overwrites it.
        mQuoteString = set.quoteString();
        return templateForMode(mMode, set.templateNewMessage(), set.templateReply(),
            set.templateReplyAll(), set.templateForward(), &known);
    };
    // A negative folder number means no folder. Folder 17 is looked up under the key "17",
    // identity 42 under "IDENTITY_42".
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

// The addresses are taken from the named template even when its content is empty and the text
// comes from findTemplate() instead.
QString StencilorJobPrivate::findCustomTemplate(const QString &name)
{
    CTemplates custom(name);
    mTo = custom.to();
    mCC = custom.cC();
    const QString content = custom.content();
    return content.isEmpty() ? findTemplate() : content;
}

// Walks the parsed tree depth first and returns the first part that can be quoted, or null. It
// needs parseObjectTree() to have run, and it tests the children of the root, not the root itself.
QSharedPointer<Arborel::MessagePart> StencilorJobPrivate::findTextPart() const
{
    const std::function<Arborel::MessagePart::Ptr(const Arborel::MessagePart::Ptr &)> search
        = [&](const Arborel::MessagePart::Ptr &part) -> Arborel::MessagePart::Ptr {
        for (const auto &child : part->subParts()) {
            // An attachment can be a text part by type as well, so it is ruled out explicitly.
            if (child.dynamicCast<Arborel::TextMessagePart>()
                && !child.dynamicCast<Arborel::AttachmentMessagePart>()) {
                for (const auto &block : child->subParts()) {
                    // Skips blocks of mere white space. If all of them are blank the text part
                    // itself is returned, so a blank message still counts as having text.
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
            // Any other container is searched before its next sibling, so the order follows the
            // message.
            if (auto found = search(child)) {
                return found;
            }
        }
        return {};
    };
    const auto root = mOtp->parsedPart();
    return root ? search(root) : Arborel::MessagePart::Ptr();
}

// Reads the original and hands its text to slotExtractionFinished() by one of two roads. A plain
// original is ready at once and goes through the event loop; an HTML one goes through off-screen
// pages, with a timer running against them.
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
    // Stored before the fallback further down replaces an empty text with the HTML. Left empty for
    // a mail without plain text, it makes plainMessageText() use what the page read.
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
    // With no plain text of its own, the mail's HTML is given to the first page, which renders it
    // to text.
    if (plainText.isEmpty()) {
        plainText = htmlElement;
    }
    auto job = new StencilorExtractHtmlInfo(this);
    connect(job, &StencilorExtractHtmlInfo::finished, this, &StencilorJob::slotExtractionFinished);
    job->setHtmlForExtractingPlainText(plainText);
    job->setTemplate(templateText);
    job->setHtmlForExtractingElements(htmlElement);

    // Kept for readWithoutPage(), in case the page fails or is too slow.
    d->mOrigHtml = htmlElement;
    // Mail can be made to keep a page busy for minutes (lists nested ten thousand deep, style
    // sheets that match without end), and an engine may never answer: the reply is not kept
    // waiting, and is not left without its quote.
    d->mExtractionTimer = new QTimer(this);
    d->mExtractionTimer->setSingleShot(true);
    connect(d->mExtractionTimer, &QTimer::timeout, this, [this, job, templateText]() {
        // Cut off first, so that a late answer from the page cannot run the template a second
        // time. The extraction job stays a child of this one.
        disconnect(job, nullptr, this, nullptr);
        qCWarning(STENCILOR_LOG) << "The original's page was not ready in"
                                 << d->mExtractionTimeoutMs << "ms; it is quoted as plain text";
        slotExtractionFinished(d->readWithoutPage(templateText));
    });
    // Started before the extraction, which can report from inside start() when its input is empty;
    // slotExtractionFinished() then finds a running timer to stop.
    d->mExtractionTimer->start(d->mExtractionTimeoutMs);
    job->start();
}

// Both roads and the timeout meet here. It settles which texts the quote is made from, puts the
// interpreter's state back to the beginning and starts it.
void StencilorJob::slotExtractionFinished(const StencilorExtractHtmlInfoResult &result)
{
    if (isFinished()) {
        return;
    }
    if (d->mExtractionTimer) {
        d->mExtractionTimer->stop();
    }
    if (result.loadFailed) {
        qCWarning(STENCILOR_LOG) << "The original's page did not load; it is quoted as plain text";
        // Has to come before mOrigHtml is cleared below, since it reads the text from there. The
        // timeout calls readWithoutPage() itself and passes in a result that is not marked as
        // failed.
        d->mExtractHtmlInfoResult = d->readWithoutPage(result.templateText);
    } else {
        d->mExtractHtmlInfoResult = result;
    }
    d->mOrigHtml.clear();
    d->mTemplate = d->mExtractHtmlInfoResult.templateText;
    d->mPos = 0;
    d->mPlainBody.clear();
    d->mHtmlBody.clear();
    d->mLocale = QLocale();
    d->mJoin = false;
    // Searched for in the whole template before the first command runs, so the answer does not
    // depend on how far the interpreter has come.
    d->mHtmlBodyRead = d->mTemplate.contains(QLatin1String("%BODYPIPE="))
        || d->mTemplate.contains(QLatin1String("%CLEARPIPE="));
    // Starts after the extraction, so the time spent on the pages is not counted.
    d->mPipeClock.start();
    d->interpret();
}

StencilorExtractHtmlInfoResult StencilorJobPrivate::readWithoutPage(const QString &templateText)
{
    // The text as the viewer's plain view shows it, in one pass whatever the markup; the quote
    // says what it lost.
    StencilorExtractHtmlInfoResult result;
    result.templateText = templateText;
    result.plainText = zuvoi18nc("@info", "[The formatting of the original message was not kept.]")
        + QLatin1String("\n\n") + Medulo::htmlToPlainText(mOrigHtml);
    // Its HTML form is that of a plain original: made when something reads it.
    mBodyElementPending = true;
    return result;
}

// Returns the text to quote in a plain body. A selection wins when the caller allows it, and it is
// returned as it is, without stripping a signature.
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

// The counterpart for an HTML body. Besides returning the text it sets mHeadElement, which
// makeValidHtml() later puts into the finished document, so the two work as a pair.
QString StencilorJob::htmlMessageText(bool stripSignature, AllowSelection isSelectionAllowed)
{
    if (!d->mSelection.isEmpty() && isSelectionAllowed == SelectionAllowed) {
        // The selection is plain text; in an HTML body it must show as written, not as markup.
        return StencilorJobPrivate::plainToHtml(d->mSelection);
    }
    if (d->mBodyElementPending) {
        // The flag drops first and the element is stored, so later calls reuse it instead of
        // converting the text again.
        d->mBodyElementPending = false;
        d->mExtractHtmlInfoResult.bodyElement
            = bodyElementOfPlainText(d->mExtractHtmlInfoResult.plainText);
    }
    d->mHeadElement = d->mExtractHtmlInfoResult.headerElement;
    QString result = d->mExtractHtmlInfoResult.bodyElement;
    // A page may have found no body element; then the whole document is used. A plain original
    // does not get here, because its converted body is at least a line feed.
    if (result.isEmpty()) {
        result = d->mExtractHtmlInfoResult.htmlElement;
    }
    if (stripSignature) {
        result = Medulo::StringUtil::stripSignature(result);
    }
    return result;
}

// Wraps a fragment into a full document. With the head element H, "Hi" becomes
// <html><head>H</head><body>Hi<br/></body></html>. An empty body stays empty, which writeBodies()
// reads as having no HTML part.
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
    // A text that already has an html tag is taken as a complete document and left alone.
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
// The last step of the job: decides whether the HTML body is kept, writes both bodies into the
// message and reports success.
void StencilorJobPrivate::finishInterpretation()
{
    QString plainBody = mPlainBody;
    QString htmlBody = mHtmlBody;
    auto htmlPart = mOrigMsg ? mOrigMsg->mainBodyPart("text/html") : nullptr;
    // Every condition must hold: no forced cursor position of 1, HTML replies asked for, the
    // visual format switched on in the settings, and an original with a non-empty HTML part.
    // Otherwise the reply is plain text only.
    if (mForceCursorPosition != 1 && mReplyAsHtml
        && StencilorSettings::self()->replyUsingVisualFormat() && htmlPart
        && htmlPart->hasContent()) {
        q->makeValidHtml(htmlBody);
    } else {
        htmlBody.clear();
    }
    mPlainBody = plainBody;
    mHtmlBody = htmlBody;
    // QString shares its data between copies, so without this the local ones would keep the text
    // alive after the members are cleared below.
    plainBody.clear();
    htmlBody.clear();
    writeBodies();
    // The bodies now live in the message; a copy kept until the job goes would double a big
    // quote for the composer that loads the message next.
    mPlainBody.clear();
    mHtmlBody.clear();
    finish(true);
}

// Replaces the content of mMsg. The new tree grows from the inside out: the text, or plain and
// HTML alternatives, then a related part with the images, then a mixed part with the attachments
// of a forward. Each wrapper becomes the new current, and the outermost one is copied into the
// message at the end.
void StencilorJobPrivate::writeBodies()
{
    // A new message whose template produced nothing takes over the plain text that was read from
    // the original.
    if (mMode == StencilorJob::NewMessage && mPlainBody.isEmpty()
        && !mExtractHtmlInfoResult.plainText.isEmpty()) {
        mPlainBody = mExtractHtmlInfoResult.plainText;
    }
    Medulo::ImageCollector ic;
    if (mOrigMsg) {
        ic.collectImagesFrom(mOrigMsg.get());
    }
    // Iterates over its own copy of the list, because removing a child changes the message's list.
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
    // Passing true creates a missing header, so this is done only when there are addresses to put
    // in it.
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
        // Plain text first: in multipart/alternative the last part is the preferred one, so HTML
        // has to follow it.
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
            // A clone, because the new tree is deleted at the end of this method and the image
            // must survive that.
            related->appendContent(image->clone());
        }
        related->assemble();
        current = related;
    }

    if (mMode == StencilorJob::Forward && mOrigMsg) {
        QList<ZuvoMime::Content *> attachments = mOrigMsg->attachments();
        // Adds what the parser found in extra contents, which is not among the message's own
        // attachments.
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
                    // The number counts all attachments, not just the nameless ones: if the second
                    // of three has no name, it becomes "Attachment 2".
                    type->setParameter(QStringLiteral("name"),
                        zuvoi18nc("@item:intext", "Attachment %1", position));
                }
                mixed->appendContent(copy);
            }
            mixed->assemble();
            current = mixed;
        }
    }

    // Type, transfer encoding and encoded body are taken together, since the body can be read only
    // with the boundary and the encoding that go with it.
    mMsg->contentType()->from7BitString(current->contentType()->as7BitString(false));
    mMsg->contentTransferEncoding()->from7BitString(
        current->contentTransferEncoding()->as7BitString(false));
    mMsg->setEncodedBody(current->encodedBody());
    // Frees the whole tree through its outermost part, once everything needed has been copied out.
    delete current;
    mMsg->assemble();
    // Builds the message's own parts again from the encoded body, as the old ones were removed
    // above.
    mMsg->parse();
}
