// Private to Stencilor: not installed, not part of its API (tests may include it).
// Not part of the library's interface: the state of one template job and its interpreter.
#pragma once

#include "stencilor/stencilorextracthtmlinforesult.h"
#include "stencilor/stencilorjob.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QTimer;
class ZuvoProcess;

namespace Arborel
{
class MessagePart;
class ObjectTreeParser;
class SimpleObjectTreeSource;
}

namespace Stencilor
{
class StencilorJobPrivate
{
public:
    StencilorJobPrivate(StencilorJob *qq, const std::shared_ptr<ZuvoMime::Message> &message,
        StencilorJob::Mode mode);
    ~StencilorJobPrivate();

    QString findTemplate();
    QString findCustomTemplate(const QString &name);
    // The original and folder the last process call named become the ones the template reads,
    // once there is an identity manager to choose the identity with; without one the job fails.
    bool takeEntryOriginal();
    uint identityUoid(const std::shared_ptr<ZuvoMime::Message> &message) const;
    QSharedPointer<Arborel::MessagePart> findTextPart() const;
    void finish(bool success);
    void fail(const QString &message);
    void reportError(const QString &message);

    // Interpretation, resumable around outside programs.
    void interpret();
    void finishInterpretation();
    bool runCommand(qsizetype &i);
    QString readArgument(qsizetype &i) const;
    void insertValue(const QString &value);
    // Plain text as it shows in an HTML body: escaped, each line end a break.
    static QString plainToHtml(const QString &text);
    void appendPlain(const QString &text);
    void appendHtml(std::initializer_list<QString> pieces);
    bool htmlBodyMayBeKept() const;
    void runPipe(const QString &command, const QByteArray &input,
        std::function<void(bool ok, const QString &output)> apply);
    void appendQuoted(QString text);
    void resolveIdentity();
    QString plainSignature();
    QString htmlSignature();
    QString fileContent(const QString &argument);
    void writeBodies();

    StencilorJob *const q;
    std::shared_ptr<ZuvoMime::Message> mMsg;
    std::shared_ptr<ZuvoMime::Message> mOrigMsg;
    const ZuvoIdentityManagementCore::IdentityManager *mIdentityManager = nullptr;
    std::unique_ptr<Arborel::SimpleObjectTreeSource> mEmptySource;
    std::unique_ptr<Arborel::ObjectTreeParser> mOtp;
    QString mSelection;
    QString mQuoteString = QStringLiteral("> ");
    QString mTo;
    QString mCC;
    QString mHeadElement;
    quint8 mForceCursorPosition = 0; // forced format: 0 none, 1 plain, 2 HTML
    StencilorJob::Mode mMode;
    StencilorExtractHtmlInfoResult mExtractHtmlInfoResult;
    qint64 mFolder = -1;
    uint mIdentity = 0;
    int mColWrap = 80;
    bool mCursorPositionWasSet = false;
    bool mAllowDecryption = true;
    bool mDebug = false;
    bool mWrap = true;
    bool mReplyAsHtml = false;

    // Beyond the plain job state: the safety bounds and what the host learns at the end.
    int mPipeTimeoutMs = 30000;
    int mExtractionTimeoutMs = 5000;
    QElapsedTimer mPipeClock;
    QTimer *mExtractionTimer = nullptr;
    QStringList mErrors;
    bool mOriginalEncrypted = false;
    bool mReported = false;

    // What start() runs, as the last process call set it.
    enum class Entry : quint8
    {
        Lookup,
        Named,
        Text,
    };
    Entry mEntry = Entry::Lookup;
    std::shared_ptr<ZuvoMime::Message> mEntryOriginal;
    qint64 mEntryFolder = -1;
    // The custom template's name, or the template text itself.
    QString mEntryTemplate;

    // One interpretation run.
    QString mTemplate;
    qsizetype mPos = 0;
    QString mPlainBody;
    QString mHtmlBody;
    QLocale mLocale;
    bool mJoin = false;
    bool mWaitingForPipe = false;
    // Whether a pipe command reads the HTML body, which is then kept up whether written or not.
    bool mHtmlBodyRead = false;
    // The original's text part's text, read once.
    QString mOrigPlainText;
    // A plain original's body element, not made until it is read.
    bool mBodyElementPending = false;
    // The original's HTML, quoted as plain text by our own conversion when no page reads it.
    QString mOrigHtml;
    StencilorExtractHtmlInfoResult readWithoutPage(const QString &templateText);
};
}
