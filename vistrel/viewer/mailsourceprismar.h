// The window with a message's raw source and, for debugging, the HTML the viewer made of it.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QDialog>
#include <QPointer>

class QTabWidget;
class QWebEnginePage;

namespace Vistrel
{
class MailSourceViewTextBrowserWidget;

class VISTREL_EXPORT MailSourcePrismar : public QDialog
{
    Q_OBJECT
public:
    explicit MailSourcePrismar(QWidget *parent = nullptr);
    ~MailSourcePrismar() override;

    void setRawSource(const QString &source);
    // Only when the HTML tab is shown: the page's HTML arrives there later.
    void setDisplayedSource(QWebEnginePage *page);
    void setFixedFont();

    [[nodiscard]] MailSourceViewTextBrowserWidget *rawBrowser() const;
    [[nodiscard]] MailSourceViewTextBrowserWidget *htmlBrowser() const;
    [[nodiscard]] QTabWidget *tabWidget() const;

private:
    MailSourceViewTextBrowserWidget *mRawBrowser = nullptr;
    QTabWidget *mTabWidget = nullptr;
    QPointer<MailSourceViewTextBrowserWidget> mHtmlBrowser;
    bool mShowHtmlSource = false;
};
}
