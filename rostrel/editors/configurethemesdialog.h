// Edits the whole collection of themes on copies; OK hands them to the manager.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QDialog>

#include <memory>

namespace Rostrel
{
namespace Utils
{
class ConfigureThemesDialogPrivate;

class ROSTREL_EXPORT ConfigureThemesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigureThemesDialog(QWidget *parent = nullptr);
    ~ConfigureThemesDialog() override;

    void selectTheme(const QString &themeId);

Q_SIGNALS:
    void okClicked();

private:
    friend class ConfigureThemesDialogPrivate;
    std::unique_ptr<ConfigureThemesDialogPrivate> const d;
};
}
}
