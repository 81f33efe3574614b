/*
 * Builds a dialog around one or two text panes and passes text on to them. The raw pane is there
 * in each dialog and is filled directly by setRawSource; the HTML pane and the tabs around it
 * exist only in debugging mode and are filled when the web page delivers its HTML. The mode is
 * fixed in the constructor, so the pointers for the second pane stay null for the whole life of a
 * dialog without it.
 */
#include "mailsourceprismar.h"

#include "mailsourceviewtextbrowserwidget.h"

#include "adlet/loaddialogsizeutils.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace Vistrel
{
// VEXA_DEBUGGING turns the HTML tab on when it is set to any non-empty value, so even 0 turns it
// on; unset or empty leaves it off.
MailSourcePrismar::MailSourcePrismar(QWidget *parent)
    : QDialog(parent)
    , mRawBrowser(new MailSourceViewTextBrowserWidget(QStringLiteral("Email"), this))
    , mShowHtmlSource(!qEnvironmentVariableIsEmpty("VEXA_DEBUGGING"))
{
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept beyond that
    // needs a guard.
    setAttribute(Qt::WA_DeleteOnClose);
    auto layout = new QVBoxLayout(this);
    if (!mShowHtmlSource) {
        layout->addWidget(mRawBrowser);
    } else {
        mTabWidget = new QTabWidget(this);
        layout->addWidget(mTabWidget);
        mTabWidget->addTab(mRawBrowser, zuvoi18nc("Unchanged mail message", "Raw Source"));
        // The indexes 0 and 1 used for the tooltips depend on the order of the addTab calls.
        mTabWidget->setTabToolTip(
            0, zuvoi18n("Raw, unmodified mail as it is stored on the filesystem or on the server"));
        mHtmlBrowser = new MailSourceViewTextBrowserWidget(QStringLiteral("HTML"), this);
        mTabWidget->addTab(
            mHtmlBrowser, zuvoi18nc("Mail message as shown, in HTML format", "HTML Source"));
        mTabWidget->setTabToolTip(1, zuvoi18n("HTML code for displaying the message to the user"));
        mTabWidget->setCurrentIndex(0);
    }
    for (const QKeySequence &key :
        { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        auto shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QDialog::close);
    }
    // A pane's find shortcut works only while the focus is inside that pane, so the raw text gets
    // it from the start.
    mRawBrowser->textBrowser()->setFocus();

    auto buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(
        buttonBox->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::close);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonBox);

    Adlet::LoadDialogSizeUtils::manageDialogSize(
        this, QStringLiteral("MailSourcePrismar"), QSize(600, 400));
}

MailSourcePrismar::~MailSourcePrismar() = default;

void MailSourcePrismar::setRawSource(const QString &source)
{
    mRawBrowser->setText(source);
}

void MailSourcePrismar::setDisplayedSource(QWebEnginePage *page)
{
    // Without the HTML tab there is nowhere to put the answer, so the page is not asked.
    if (!page || !mShowHtmlSource) {
        return;
    }
    // The dialog may be closed before the page answers; the guard drops the late answer.
    QPointer<MailSourceViewTextBrowserWidget> pane = mHtmlBrowser;
    page->toHtml([pane](const QString &html) {
        if (pane) {
            pane->setText(html);
        }
    });
}

void MailSourcePrismar::setFixedFont()
{
    mRawBrowser->setFixedFont();
    // Null when the dialog was built without the HTML tab.
    if (mHtmlBrowser) {
        mHtmlBrowser->setFixedFont();
    }
}

MailSourceViewTextBrowserWidget *MailSourcePrismar::rawBrowser() const
{
    return mRawBrowser;
}

MailSourceViewTextBrowserWidget *MailSourcePrismar::htmlBrowser() const
{
    // May be null, as may tabWidget(); callers have to test for it.
    return mHtmlBrowser;
}

QTabWidget *MailSourcePrismar::tabWidget() const
{
    return mTabWidget;
}
}
