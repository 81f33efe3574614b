// Writes the shown page to a PDF file after asking for the page setup; reports once and goes.
#pragma once

#include "prismar/prismar_export.h"

#include <QObject>

#include <memory>

class QWebEngineView;

namespace Prismar
{
class WebEngineExportPdfPageJobPrivate;

class PRISMAR_EXPORT WebEngineExportPdfPageJob : public QObject
{
    Q_OBJECT
public:
    explicit WebEngineExportPdfPageJob(QObject *parent = nullptr);
    ~WebEngineExportPdfPageJob() override;

    void start();
    [[nodiscard]] bool canStart() const;

    [[nodiscard]] QWebEngineView *engineView() const;
    void setEngineView(QWebEngineView *engineView);
    [[nodiscard]] QString pdfPath() const;
    void setPdfPath(const QString &pdfPath);

Q_SIGNALS:
    void exportPdfFailed();
    void exportToPdfSuccess();

private:
    void slotExportPdfFinished(const QString &filePath, bool success);
    std::unique_ptr<WebEngineExportPdfPageJobPrivate> const d;
};
}
