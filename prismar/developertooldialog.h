// The window that holds the inspector of a message page.
#pragma once

#include "prismar/prismar_export.h"

#include <QDialog>

#include <memory>

class QWebEnginePage;

namespace Prismar
{
class DeveloperToolDialogPrivate;

class PRISMAR_EXPORT DeveloperToolDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeveloperToolDialog(QWidget *parent = nullptr);
    ~DeveloperToolDialog() override;

    [[nodiscard]] QWebEnginePage *enginePage() const;

private:
    std::unique_ptr<DeveloperToolDialogPrivate> const d;
};
}
