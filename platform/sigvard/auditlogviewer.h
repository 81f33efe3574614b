// Shows the audit log of a crypto operation in a read-only dialog.
#pragma once

#include "sigvard/sigvard_export.h"

#include <QDialog>
#include <QString>

#include <gpgme++/error.h>

#include <functional>
#include <memory>

namespace Sigvard
{
class SIGVARD_EXPORT AuditLogEntry
{
public:
    AuditLogEntry() = default;
    AuditLogEntry(const QString &text, const GpgME::Error &error);

    [[nodiscard]] QString text() const;
    [[nodiscard]] GpgME::Error error() const;

private:
    QString mText;
    GpgME::Error mError;
};

class AuditLogViewerPrivate;

class SIGVARD_EXPORT AuditLogViewer : public QDialog
{
    Q_OBJECT
public:
    explicit AuditLogViewer(const AuditLogEntry &entry, QWidget *parent = nullptr);
    ~AuditLogViewer() override;

    // Shows the log modally. The text may come from a link in a message, so it is shown as plain
    // text: markup in it is displayed, never rendered or followed.
    static void showAuditLog(QWidget *parent, const AuditLogEntry &entry);

    // What the viewer displays: the log, or the error when there is no log.
    [[nodiscard]] QString displayedText() const;
    // The rich-text rendering of the view; equal to the escaped plain text.
    [[nodiscard]] QString displayedHtml() const;

    // Called with the prepared viewer instead of running it. An empty function restores the
    // real dialog.
    using TestHook = std::function<void(AuditLogViewer *viewer)>;
    static void setTestHook(const TestHook &hook);

private:
    std::unique_ptr<AuditLogViewerPrivate> const d;
};
}
