// Loads templates from directories of the file system or of Qt resources (":/").
#pragma once

#include "zuvotexttemplate/abstracttemplateloader.h"
#include "zuvotexttemplate/zuvotexttemplate_export.h"

#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace ZuvoTextTemplate
{
class AbstractLocalizer;
class FileSystemTemplateLoaderPrivate;

// A name is looked for as "dir/name" in each template directory in turn and read as UTF-8.
// Names that would lead outside the directory (absolute paths, "..") are not loaded.
class ZUVOTEXTTEMPLATE_EXPORT FileSystemTemplateLoader : public AbstractTemplateLoader
{
public:
    explicit FileSystemTemplateLoader(const QSharedPointer<AbstractLocalizer> &localizer = {});
    ~FileSystemTemplateLoader() override;

    // May be changed between loads.
    void setTemplateDirs(const QStringList &dirs);
    QStringList templateDirs() const;

    // Kept for the caller; templates are not looked up per language.
    QSharedPointer<AbstractLocalizer> localizer() const;

    bool canLoadTemplate(const QString &name) const override;
    Template loadByName(const QString &name, const Engine *engine) const override;

private:
    Q_DISABLE_COPY(FileSystemTemplateLoader)
    std::unique_ptr<FileSystemTemplateLoaderPrivate> const d;
};
}
