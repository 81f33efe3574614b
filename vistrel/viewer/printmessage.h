// Prints the page a web view holds, through the platform's print dialog or a print preview. One
// object serves one request and ends itself once its dialog is closed.
#pragma once

#include "vistrel/vistrel_export.h"

#include <QObject>

#include <memory>

class QPrinter;
class QWebEngineView;
class QWidget;

namespace Vistrel
{
class PrintMessagePrivate;

class VISTREL_EXPORT PrintMessage : public QObject
{
    Q_OBJECT
public:
    explicit PrintMessage(QObject *parent = nullptr);
    ~PrintMessage() override;

    // Not owned. A print request of the page opens the preview while this object exists.
    void setView(QWebEngineView *view);
    [[nodiscard]] QWebEngineView *view() const;
    void setParentWidget(QWidget *parentWidget);
    [[nodiscard]] QWidget *parentWidget() const;
    void setDocumentName(const QString &name);
    [[nodiscard]] QString documentName() const;

    // Both wait, with events still delivered, until the page has been printed; the object may be
    // destroyed meanwhile (with its viewer, say), and then returns at once.
    void print();
    void printPreview();

Q_SIGNALS:
    // Each time the view reports the end of a print into this object's printer, failed or not.
    void printingFinished();

private:
    void printDocument(QPrinter *printer);
    void handlePrintFinished(bool success);
    [[nodiscard]] bool printAndWait(QPrinter *printer);
    std::unique_ptr<PrintMessagePrivate> const d;
};
}
