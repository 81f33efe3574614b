// Fills the body of a new message, reply or forward from a template: looks the template up,
// parses and extracts the original, expands the percent commands and writes the bodies into the
// message. Reports once, by parsingDone() or parsingFailed(), and then deletes itself.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QObject>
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

class STENCILOR_EXPORT StencilorJob : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        NewMessage = 0,
        Reply = 1,
        ReplyAll = 2,
        Forward = 3,
    };
    Q_ENUM(Mode)

    enum AllowSelection {
        SelectionAllowed = 0,
        SelectionIgnored = 1,
    };

    StencilorJob(const std::shared_ptr<ZuvoMime::Message> &message, Mode mode, QObject *parent = nullptr);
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

    void process(const std::shared_ptr<ZuvoMime::Message> &original, qint64 folderId = -1);
    void process(const QString &templateName, const std::shared_ptr<ZuvoMime::Message> &original,
        qint64 folderId = -1);
    void processWithIdentity(uint identity, const std::shared_ptr<ZuvoMime::Message> &original,
        qint64 folderId = -1);
    void processWithTemplate(const QString &templateText);

    [[nodiscard]] QString plainMessageText(bool stripSignature, AllowSelection isSelectionAllowed) const;
    [[nodiscard]] QString htmlMessageText(bool stripSignature, AllowSelection isSelectionAllowed);
    void makeValidHtml(QString &body);

    // Valid while the job reports (in a slot connected to parsingDone or parsingFailed):
    // whether the original was encrypted, so a forward that carries its decrypted text and
    // attachments can default to encrypting; and what went wrong (a file that could not be
    // inserted, a program that failed or ran out of time, a missing original or identity
    // manager, an extraction that never reported), as texts the host can show.
    [[nodiscard]] bool originalWasEncrypted() const;
    [[nodiscard]] QStringList errorMessages() const;

Q_SIGNALS:
    void parsingDone(bool cursorPositionWasSet);
    void parsingFailed();
    // Emitted for each failing command while the template is expanded.
    void commandFailed(const QString &message);

private:
    void slotExtractionFinished(const StencilorExtractHtmlInfoResult &result);

    friend class StencilorJobPrivate;
    std::unique_ptr<StencilorJobPrivate> const d;
};
}
