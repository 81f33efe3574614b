// Asks what to do about a file that already exists where something is to be saved: skip it,
// rename the new one, or overwrite — for this file or, when several are saved, for all of them.
#pragma once

#include "commora/commora_export.h"

#include <QDialog>
#include <QUrl>

#include <memory>

namespace Commora
{
class RenameFileDialogPrivate;

class COMMORA_EXPORT RenameFileDialog : public QDialog
{
    Q_OBJECT
public:
    // The result codes of exec().
    enum RenameFileDialogResult
    {
        RENAMEFILE_IGNORE = 0,
        RENAMEFILE_IGNOREALL = 1,
        RENAMEFILE_RENAME = 2,
        RENAMEFILE_OVERWRITE = 3,
        RENAMEFILE_OVERWRITEALL = 4,
    };
    Q_ENUM(RenameFileDialogResult)

    // `multipleFiles` offers the "all" answers as well.
    RenameFileDialog(const QUrl &url, bool multipleFiles, QWidget *parent = nullptr);
    ~RenameFileDialog() override;

    // Through the platform's question seam, so tests script the answer (its code, and for a
    // rename the new URL or file name as text). A rename without a new name counts as a skip.
    int exec() override;

    // The URL to save under after a rename answer; empty otherwise.
    [[nodiscard]] QUrl newName() const;

    // A free name in the same folder: "name_1.ext", "name_2.ext", … (local folders only).
    [[nodiscard]] static QString suggestName(const QUrl &baseURL, const QString &oldName);

private:
    std::unique_ptr<RenameFileDialogPrivate> const d;
};
}
