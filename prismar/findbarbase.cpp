/*
 * Builds the find bar and turns typing, buttons and keys into calls of the virtual searchText(),
 * which does nothing here. A change of text goes through autoSearch() as an automatic search,
 * while the buttons and Return go through findNext() or findPrev() as explicit ones that also feed
 * the completion list. A subclass performs the search, stores its text with setLastSearchText()
 * and reports back through setFoundMatch(), which colours the line and sets the status. Closing
 * the bar clears the search and emits hideFindBar; hiding the widget is left to the receiver.
 */
#include "findbarbase.h"

#include "commora/lineeditwithcompleterng.h"
#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvocolorscheme/zuvostatefulbrush.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace Prismar
{
class FindBarBasePrivate
{
public:
    QString mNotFoundString;
    // Ready-made style sheets, filled together by updatePalette() and empty until a result or a
    // palette change first calls for them.
    QString mPositiveBackground;
    QString mNegativeBackground;
    // The text of the latest search as stored by the subclass, which can differ from what is in
    // the line now.
    QString mLastSearchStr;
    Commora::LineEditWithCompleterNg *mSearch = nullptr;
    QAction *mCaseSensitiveAct = nullptr;
    QPushButton *mFindPrevBtn = nullptr;
    QPushButton *mFindNextBtn = nullptr;
    QMenu *mOptionsMenu = nullptr;
    QLabel *mStatus = nullptr;
};

FindBarBase::FindBarBase(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<FindBarBasePrivate>())
{
    auto lay = new QHBoxLayout(this);
    lay->setContentsMargins({});

    auto closeBtn = new QToolButton(this);
    closeBtn->setIcon(QIcon::fromTheme(QStringLiteral("dialog-close")));
    closeBtn->setObjectName(QStringLiteral("close"));
    closeBtn->setIconSize(QSize(16, 16));
    closeBtn->setToolTip(zuvoi18nc("@info:tooltip", "Close"));
    closeBtn->setAccessibleName(zuvoi18n("Close"));
    closeBtn->setAutoRaise(true);
    lay->addWidget(closeBtn);

    auto label = new QLabel(zuvoi18nc("Find text", "F&ind:"), this);
    lay->addWidget(label);

    d->mSearch = new Commora::LineEditWithCompleterNg(this);
    d->mSearch->setObjectName(QStringLiteral("searchline"));
    d->mSearch->setToolTip(zuvoi18nc("@info:tooltip", "Text to search for"));
    d->mSearch->setClearButtonEnabled(true);
    label->setBuddy(d->mSearch);
    lay->addWidget(d->mSearch);

    d->mFindNextBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("go-down-search")),
        zuvoi18nc("Find and go to the next search match", "Next"), this);
    d->mFindNextBtn->setToolTip(zuvoi18nc("@info:tooltip", "Jump to next match"));
    d->mFindNextBtn->setObjectName(QStringLiteral("findnext"));
    d->mFindNextBtn->setEnabled(false);
    lay->addWidget(d->mFindNextBtn);

    d->mFindPrevBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("go-up-search")),
        zuvoi18nc("Find and go to the previous search match", "Previous"), this);
    d->mFindPrevBtn->setToolTip(zuvoi18nc("@info:tooltip", "Jump to previous match"));
    d->mFindPrevBtn->setObjectName(QStringLiteral("findprevious"));
    d->mFindPrevBtn->setEnabled(false);
    lay->addWidget(d->mFindPrevBtn);

    auto optionsBtn = new QPushButton(this);
    optionsBtn->setText(zuvoi18n("Options"));
    optionsBtn->setToolTip(zuvoi18nc("@info:tooltip", "Modify search behavior"));
    d->mOptionsMenu = new QMenu(optionsBtn);
    d->mCaseSensitiveAct = d->mOptionsMenu->addAction(zuvoi18n("Case sensitive"));
    d->mCaseSensitiveAct->setCheckable(true);
    optionsBtn->setMenu(d->mOptionsMenu);
    lay->addWidget(optionsBtn);

    d->mNotFoundString = zuvoi18n("Phrase not found");
    d->mStatus = new QLabel(this);
    d->mStatus->setObjectName(QStringLiteral("status"));
    d->mStatus->setTextFormat(Qt::PlainText);
    // The width of the message is reserved from the start, so the layout doesn't shift when the
    // text appears or is cleared.
    d->mStatus->setFixedWidth(d->mStatus->fontMetrics().boundingRect(d->mNotFoundString).width());
    lay->addWidget(d->mStatus);

    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));

    connect(closeBtn, &QToolButton::clicked, this, &FindBarBase::closeBar);
    connect(d->mFindNextBtn, &QPushButton::clicked, this, &FindBarBase::findNext);
    connect(d->mFindPrevBtn, &QPushButton::clicked, this, &FindBarBase::findPrev);
    connect(d->mCaseSensitiveAct, &QAction::toggled, this, &FindBarBase::caseSensitivityChanged);
    connect(d->mSearch, &QLineEdit::textChanged, this, &FindBarBase::autoSearch);
    connect(d->mSearch, &QLineEdit::returnPressed, this, &FindBarBase::findNext);

    hide();
    // Palette changes are picked up through the application object, which lets eventFilter() see
    // them even while the bar is hidden.
    qApp->installEventFilter(this);
}

FindBarBase::~FindBarBase() = default;

QString FindBarBase::text() const
{
    return d->mSearch->text();
}

void FindBarBase::setText(const QString &text)
{
    // A text that differs from the current one emits textChanged, so this also starts an automatic
    // search, or clears the old one if the text is empty.
    d->mSearch->setText(text);
    addToCompletion(text);
}

void FindBarBase::addToCompletion(const QString &text)
{
    d->mSearch->addCompletionItem(text);
}

void FindBarBase::focusAndSetCursor()
{
    setFocus(Qt::OtherFocusReason);
    d->mStatus->clear();
    d->mSearch->selectAll();
    d->mSearch->setFocus();
}

QMenu *FindBarBase::optionsMenu() const
{
    return d->mOptionsMenu;
}

bool FindBarBase::isCaseSensitive() const
{
    return d->mCaseSensitiveAct->isChecked();
}

QString FindBarBase::searchLineText() const
{
    return d->mSearch->text();
}

QString FindBarBase::lastSearchText() const
{
    return d->mLastSearchStr;
}

void FindBarBase::setLastSearchText(const QString &text)
{
    d->mLastSearchStr = text;
}

void FindBarBase::findNext()
{
    searchText(false, false);
    // Must follow searchText(), where a subclass updates the stored text; the other order would
    // add the previous search to the completion list.
    addToCompletion(d->mLastSearchStr);
}

void FindBarBase::findPrev()
{
    searchText(true, false);
    addToCompletion(d->mLastSearchStr);
}

void FindBarBase::autoSearch(const QString &str)
{
    const bool isNotEmpty = !str.isEmpty();
    d->mFindPrevBtn->setEnabled(isNotEmpty);
    d->mFindNextBtn->setEnabled(isNotEmpty);
    if (isNotEmpty) {
        // Deferred to the event loop, so the edit is dealt with before the search begins. The text
        // isn't carried along: a subclass reads the line when the search runs. With this as the
        // context object, the call is dropped if the bar is destroyed first.
        QTimer::singleShot(0, this, [this]() { slotSearchText(); });
    } else {
        // setFoundMatch() leaves the status alone when the line is empty, so the message has to be
        // cleared here.
        d->mStatus->clear();
        clearSelections();
    }
}

void FindBarBase::slotSearchText(bool backward, bool isAutoSearch)
{
    searchText(backward, isAutoSearch);
}

void FindBarBase::closeBar()
{
    d->mSearch->clear();
    // clear() already gets here through textChanged and autoSearch(), but only if there was text
    // to remove; the explicit call covers a line that was empty.
    clearSelections();
    d->mSearch->clearFocus();
    Q_EMIT hideFindBar();
}

void FindBarBase::caseSensitivityChanged(bool b)
{
    updateSensitivity(b);
}

void FindBarBase::slotHighlightAllChanged(bool b)
{
    updateHighLight(b);
}

void FindBarBase::slotClearSearch()
{
    clearSelections();
}

void FindBarBase::clearSelections()
{
    setFoundMatch(false);
}

void FindBarBase::updateHighLight(bool) { }

void FindBarBase::searchText(bool backward, bool isAutoSearch)
{
    Q_UNUSED(backward)
    Q_UNUSED(isAutoSearch)
}

void FindBarBase::updateSensitivity(bool) { }

// Rebuilds both style sheets from the colour scheme; a colour of #ff0000 gives "QLineEdit{
// background-color:#ff0000 }". The sheet now on the line isn't replaced, so new colours show from
// the next setFoundMatch().
void FindBarBase::updatePalette()
{
    const QPalette palette = d->mSearch->palette();
    const ZuvoStatefulBrush positive(ZuvoColorScheme::View, ZuvoColorScheme::PositiveBackground);
    const ZuvoStatefulBrush negative(ZuvoColorScheme::View, ZuvoColorScheme::NegativeBackground);
    d->mPositiveBackground = QStringLiteral("QLineEdit{ background-color:%1 }")
                                 .arg(positive.brush(palette).color().name());
    d->mNegativeBackground = QStringLiteral("QLineEdit{ background-color:%1 }")
                                 .arg(negative.brush(palette).color().name());
}

void FindBarBase::setFoundMatch(bool match)
{
    // An answer can arrive after the line was emptied; it then removes the colour instead of
    // marking an empty line.
    if (d->mSearch->text().isEmpty()) {
        d->mSearch->setStyleSheet(QString());
        return;
    }
    // Both sheets are built together, so testing one is enough.
    if (d->mNegativeBackground.isEmpty()) {
        updatePalette();
    }
    if (match) {
        d->mSearch->setStyleSheet(d->mPositiveBackground);
        d->mStatus->clear();
    } else {
        d->mSearch->setStyleSheet(d->mNegativeBackground);
        d->mStatus->setText(d->mNotFoundString);
    }
}

bool FindBarBase::event(QEvent *e)
{
    const bool shortCutOverride = e->type() == QEvent::ShortcutOverride;
    if (shortCutOverride || e->type() == QEvent::KeyPress) {
        auto kev = static_cast<QKeyEvent *>(e);
        const int key = kev->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as a normal KeyPress instead of
            // firing a shortcut bound to it, such as Escape in the surrounding window. The work is
            // done on that second event.
            if (shortCutOverride) {
                e->accept();
                return true;
            }
            e->accept();
            if (key == Qt::Key_Escape) {
                closeBar();
                return true;
            }
            // Return on an empty line is consumed without a search, so it doesn't travel on to the
            // parent widget.
            if (d->mSearch->text().isEmpty()) {
                return true;
            }
            // Shift is tested as a single bit, so Ctrl+Shift+Return searches backward too. Forward
            // needs no modifier, or just the keypad flag that the numeric Enter carries.
            // Ctrl+Return matches neither and is consumed without a search.
            if (kev->modifiers() & Qt::ShiftModifier) {
                findPrev();
            } else if (kev->modifiers() == Qt::NoModifier
                || kev->modifiers() == Qt::KeypadModifier) {
                findNext();
            }
            return true;
        }
    }
    return QWidget::event(e);
}

bool FindBarBase::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange) {
        updatePalette();
    }
    // The filter only looks on: the base returns false, so events still reach their targets.
    return QWidget::eventFilter(obj, event);
}
}
