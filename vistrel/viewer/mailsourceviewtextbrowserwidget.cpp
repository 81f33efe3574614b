/*
 * Provides a text view and the pane built around it. The view offers find, speech and saving in
 * its context menu, but it can only announce a find request; the pane owns the find bar and
 * answers that signal in slotFind, as it does its own Ctrl+F shortcut. For speech the view is
 * handed the pane's speech container, which is why the pane creates that one first. Text set on
 * the pane goes straight to the view, where a highlighter attached to the document colours it.
 */
#include "mailsourceviewtextbrowserwidget.h"

#include "vistrel/support/findbarsourceview.h"
#include "vistrel/support/vistrel_debug.h"

#include "adlet/slidecontainer.h"
#include "commora/savetextas.h"
#include "vocalis/texttospeechcontainerwidget.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvostandardaction.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace Vistrel
{
MailSourceViewTextBrowser::MailSourceViewTextBrowser(
    Vocalis::TextToSpeechContainerWidget *speech, QWidget *parent)
    : QPlainTextEdit(parent)
    , mTextToSpeechContainerWidget(speech)
{ }

MailSourceViewTextBrowser::~MailSourceViewTextBrowser() = default;

QMenu *MailSourceViewTextBrowser::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    menu->addSeparator();
    QAction *find = ZuvoStandardAction::find(nullptr, nullptr, menu);
    menu->addAction(find);
    // Signal to signal: the menu entry only passes the request on through findText.
    connect(find, &QAction::triggered, this, &MailSourceViewTextBrowser::findText);
    menu->addSeparator();
    QAction *speak
        = menu->addAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
            zuvoi18n("Speak Text"));
    connect(speak, &QAction::triggered, this, &MailSourceViewTextBrowser::slotSpeakText);
    menu->addSeparator();
    menu->addAction(ZuvoStandardAction::saveAs(this, nullptr, menu));
    // constLast() is the save action just added, so no other entry may be added between these two
    // statements.
    connect(menu->actions().constLast(), &QAction::triggered, this,
        &MailSourceViewTextBrowser::slotSaveAs);
    return menu;
}

void MailSourceViewTextBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() returns once the menu is closed, and the pointer then deletes the menu together with
    // the actions parented to it.
    const std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

void MailSourceViewTextBrowser::slotSpeakText()
{
    // Not const, because replace() below changes it in place. A selection over two paragraphs, a
    // and b, is spoken as "a\nb"; with nothing selected the whole text is spoken.
    QString selected = textCursor().selectedText();
    // The editor marks paragraph ends in a selection with U+2029; speech wants plain lines.
    const QString text
        = selected.isEmpty() ? toPlainText() : selected.replace(QChar::ParagraphSeparator, u'\n');
    if (mTextToSpeechContainerWidget) {
        mTextToSpeechContainerWidget->enqueue(text);
    }
}

void MailSourceViewTextBrowser::slotSaveAs()
{
    // Saves the whole text, whether or not a part of it is selected.
    Commora::Util::saveTextAs(toPlainText(), QString(), this);
}

MailSourceViewTextBrowserWidget::MailSourceViewTextBrowserWidget(
    const QString &syntax, QWidget *parent)
    : QWidget(parent)
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);

    mTextToSpeechContainerWidget = new Vocalis::TextToSpeechContainerWidget(this);
    mTextToSpeechContainerWidget->setObjectName(QStringLiteral("texttospeech"));
    layout->addWidget(mTextToSpeechContainerWidget);

    mTextBrowser = new MailSourceViewTextBrowser(mTextToSpeechContainerWidget, this);
    mTextBrowser->setObjectName(QStringLiteral("textbrowser"));
    mTextBrowser->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Leaving out the editable flag makes the text read-only, while selecting by mouse and
    // keyboard still works for copying and speech.
    mTextBrowser->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    const ZuvoSyntaxHighlighting::Definition def = mRepository.definitionForName(syntax);
    // An unknown name is only logged; the pane is built all the same and shows its text.
    if (!def.isValid()) {
        qCWarning(VISTREL_LOG) << "Invalid definition name";
    }
    auto highlighter = new ZuvoSyntaxHighlighting::SyntaxHighlighter(mTextBrowser->document());
    // Lightness runs from 0 to 255: a white base has 255 and gets the light theme, a base of 0x20
    // in each channel has 32 and gets the dark one. The choice is made once, so a later palette
    // change does not alter it.
    highlighter->setTheme(palette().color(QPalette::Base).lightness() < 128
            ? mRepository.defaultTheme(ZuvoSyntaxHighlighting::Repository::DarkTheme)
            : mRepository.defaultTheme(ZuvoSyntaxHighlighting::Repository::LightTheme));
    highlighter->setDefinition(def);

    connect(mTextBrowser, &MailSourceViewTextBrowser::findText, this,
        &MailSourceViewTextBrowserWidget::slotFind);
    layout->addWidget(mTextBrowser);

    mSliderContainer = new Adlet::SlideContainer(this);
    mFindBar = new FindBarSourceView(mTextBrowser, this);
    mFindBar->setObjectName(QStringLiteral("findbar"));
    // The bar only asks to be hidden; the container around it does the sliding.
    connect(mFindBar, &FindBarSourceView::hideFindBar, mSliderContainer,
        &Adlet::SlideContainer::slideOut);
    mSliderContainer->setContent(mFindBar);
    layout->addWidget(mSliderContainer);

    auto shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Two panes share the window when the HTML tab is shown; each answers only for itself.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &MailSourceViewTextBrowserWidget::slotFind);
}

MailSourceViewTextBrowserWidget::~MailSourceViewTextBrowserWidget() = default;

void MailSourceViewTextBrowserWidget::setText(const QString &text)
{
    mTextBrowser->setPlainText(text);
}

void MailSourceViewTextBrowserWidget::setFixedFont()
{
    mTextBrowser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

MailSourceViewTextBrowser *MailSourceViewTextBrowserWidget::textBrowser() const
{
    return mTextBrowser;
}

void MailSourceViewTextBrowserWidget::slotFind()
{
    // A selection becomes the search text; without one the find bar's text is not touched.
    if (mTextBrowser->textCursor().hasSelection()) {
        mFindBar->setText(mTextBrowser->textCursor().selectedText());
    }
    // Slides in before the focus moves, since a hidden widget cannot take key input.
    mSliderContainer->slideIn();
    mFindBar->focusAndSetCursor();
}
}
