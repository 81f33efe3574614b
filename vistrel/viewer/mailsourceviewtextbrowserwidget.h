// One pane of the message source window: highlighted read-only text with a find bar and
// speech output.
#pragma once

#include "vistrel/vistrel_export.h"

#include "zuvosyntaxhighlighting/repository.h"

#include <QPlainTextEdit>
#include <QWidget>

class QMenu;

namespace Adlet
{
class SlideContainer;
}
namespace Vocalis
{
class TextToSpeechContainerWidget;
}

namespace Vistrel
{
class FindBarSourceView;

// The text view alone. It knows nothing of the pane it sits in and reaches it only through
// findText.
class VISTREL_EXPORT MailSourceViewTextBrowser : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MailSourceViewTextBrowser(
        Vocalis::TextToSpeechContainerWidget *speech, QWidget *parent = nullptr);
    ~MailSourceViewTextBrowser() override;

    // The menu that a context-menu request shows; the caller owns it.
    [[nodiscard]] QMenu *createContextMenu();

Q_SIGNALS:
    // Emitted by the Find entry of the context menu; without a listener that entry does nothing.
    void findText();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void slotSpeakText();
    void slotSaveAs();

    // Not owned. It may be null, in which case the speech entry has no effect.
    Vocalis::TextToSpeechContainerWidget *const mTextToSpeechContainerWidget;
};

class VISTREL_EXPORT MailSourceViewTextBrowserWidget : public QWidget
{
    Q_OBJECT
public:
    // syntax is the name of a highlighting definition; the source window passes "Email" and
    // "HTML".
    explicit MailSourceViewTextBrowserWidget(const QString &syntax, QWidget *parent = nullptr);
    ~MailSourceViewTextBrowserWidget() override;

    void setText(const QString &text);
    void setFixedFont();
    [[nodiscard]] MailSourceViewTextBrowser *textBrowser() const;

public Q_SLOTS:
    void slotFind();

private:
    // Supplies the definition and the theme that the constructor gives to the highlighter.
    ZuvoSyntaxHighlighting::Repository mRepository;
    // This and the widgets below are children of the pane, so Qt deletes them with it.
    MailSourceViewTextBrowser *mTextBrowser = nullptr;
    FindBarSourceView *mFindBar = nullptr;
    Adlet::SlideContainer *mSliderContainer = nullptr;
    Vocalis::TextToSpeechContainerWidget *mTextToSpeechContainerWidget = nullptr;
};
}
