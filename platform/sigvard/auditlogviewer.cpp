/*
 * Shows an audit log, or the reason there is none, in a read-only text dialog. The constructor
 * settles the text once from the entry, and the accessors read it back from the view.
 * showAuditLog() builds the viewer and either runs it modally or hands it to the hook, which is
 * shared by the whole process.
 */
#include "sigvard/auditlogviewer.h"

#include "sigvard/formatting.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Sigvard
{
namespace
{
AuditLogViewer::TestHook &testHook()
{
    static AuditLogViewer::TestHook hook;
    return hook;
}
}

AuditLogEntry::AuditLogEntry(const QString &text, const GpgME::Error &error)
    : mText(text)
    , mError(error)
{ }

QString AuditLogEntry::text() const
{
    return mText;
}

GpgME::Error AuditLogEntry::error() const
{
    return mError;
}

class AuditLogViewerPrivate
{
public:
    QPlainTextEdit *view = nullptr;
};

AuditLogViewer::AuditLogViewer(const AuditLogEntry &entry, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<AuditLogViewerPrivate>())
{
    setWindowTitle(zuvoi18n("View GnuPG Audit Log"));
    auto *layout = new QVBoxLayout(this);
    d->view = new QPlainTextEdit(this);
    d->view->setReadOnly(true);
    QString text = entry.text();
    // A log that has text is shown even if the entry also carries an error. With neither text nor
    // error code the view stays empty.
    if (text.isEmpty() && entry.error().code()) {
        text = zuvoi18n("No audit log available: %1", Formatting::errorAsString(entry.error()));
    }
    d->view->setPlainText(text);
    layout->addWidget(d->view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so rejected() is the signal that a click on it sends.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(600, 500);
}

AuditLogViewer::~AuditLogViewer() = default;

void AuditLogViewer::showAuditLog(QWidget *parent, const AuditLogEntry &entry)
{
    AuditLogViewer viewer(entry, parent);
    if (testHook()) {
        // The viewer lives on the stack, so the hook must not keep the pointer after it returns.
        testHook()(&viewer);
        return;
    }
    viewer.exec();
}

QString AuditLogViewer::displayedText() const
{
    return d->view->toPlainText();
}

QString AuditLogViewer::displayedHtml() const
{
    return d->view->document()->toHtml();
}

void AuditLogViewer::setTestHook(const TestHook &hook)
{
    testHook() = hook;
}
}
