// Fills the body of a new message, reply or forward from a template: looks the template up,
// parses and extracts the original, expands the percent commands and writes the bodies into the
// message. Reports once, by parsingDone() or parsingFailed() and right after it, as every job
// does, by result(), with error() TemplateFailed and errorText() when the template could not be
// applied; then it deletes itself.
#pragma once

#include "stencilor/stencilor_export.h"

#include "zuvocoreaddons/zuvojob.h"

#include <QStringList>

#include <chrono>
#include <memory>

namespace ZuvoMime
{
class Message;
}

namespace ZuvoIdentityManagementCore
{
class IdentityManager;
}

struct StencilorExtractHtmlInfoResult;

namespace Stencilor
{
class StencilorJobPrivate;

class STENCILOR_EXPORT StencilorJob : public ZuvoJob
{
    Q_OBJECT
public:
    enum Error
    {
        // The body could not be filled (no original, no identity manager, no text in the
        // original, an extraction that failed or never reported): the message is left as it was.
        TemplateFailed = ZuvoJob::UserDefinedError,
    };

    enum Mode
    {
        NewMessage = 0,
        Reply = 1,
        ReplyAll = 2,
        Forward = 3,
    };
    Q_ENUM(Mode)

    enum AllowSelection
    {
        SelectionAllowed = 0,
        SelectionIgnored = 1,
    };

    StencilorJob(
        const std::shared_ptr<ZuvoMime::Message> &message, Mode mode, QObject *parent = nullptr);
    ~StencilorJob() override;

    void setSelection(const QString &selection);
    void setAllowDecryption(bool allowDecryption);
    void setIdentityManager(const ZuvoIdentityManagementCore::IdentityManager *identityManager);
    void setReplyAsHtml(bool replyAsHtml);
    void setWordWrap(bool wrap, int wrapColumn = 80);
    // How long the outside programs of one template may run together, and how long the
    // extraction of the original may take, before the job gives up with an error.
    void setPipeTimeout(std::chrono::milliseconds timeout);
    void setExtractionTimeout(std::chrono::milliseconds timeout);

    // Each sets up what to run and starts the job. The template found for the original (folder,
    // identity, global settings, built-in defaults): an empty one, or no original, reports at once
    // inside the call.
    void process(const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId = -1);
    // The named custom template.
    void process(const QString &templateName, const std::shared_ptr<ZuvoMime::Message> &original,
        qint64 folderId = -1);
    void processWithIdentity(
        uint identity, const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId = -1);
    // This template text, on the original an earlier process call gave.
    void processWithTemplate(const QString &templateText);
    // Runs what the last process call set up; without one there is no original, and the job
    // reports at once.
    void start() override;

    [[nodiscard]] QString plainMessageText(
        bool stripSignature, AllowSelection isSelectionAllowed) const;
    [[nodiscard]] QString htmlMessageText(bool stripSignature, AllowSelection isSelectionAllowed);
    void makeValidHtml(QString &body);

    // Valid while the job reports (in a slot connected to parsingDone, parsingFailed or result):
    // whether the template placed the cursor; whether the original was encrypted, so a forward
    // that carries its decrypted text and attachments can default to encrypting; and what went
    // wrong (a file that could not be inserted, a program that failed or ran out of time, a
    // missing original or identity manager, an extraction that never reported), as texts the
    // host can show. A failing command does not fail the job; errorText() joins these texts
    // when the job failed.
    [[nodiscard]] bool cursorPositionWasSet() const;
    [[nodiscard]] bool originalWasEncrypted() const;
    [[nodiscard]] QStringList errorMessages() const;

Q_SIGNALS:
    // The body is in the message (or there was nothing to do: no original, or an empty
    // template); emitted just before result() without error.
    void parsingDone(bool cursorPositionWasSet);
    // The template could not be applied; emitted just before result() with TemplateFailed.
    void parsingFailed();
    // Emitted for each failing command while the template is expanded.
    void commandFailed(const QString &message);

private:
    void runTemplate(const QString &templateText);
    void slotExtractionFinished(const StencilorExtractHtmlInfoResult &result);

    friend class StencilorJobPrivate;
    std::unique_ptr<StencilorJobPrivate> const d;
};
}
