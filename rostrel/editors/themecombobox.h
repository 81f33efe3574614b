// Chooses a theme of the manager, as the global default or for one folder, by id.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QComboBox>

#include <memory>

namespace Olvenda
{
class Collection;
}

namespace Rostrel
{
namespace Core
{
class StorageModel;
}
namespace Utils
{
class ThemeComboBoxPrivate;

class ROSTREL_EXPORT ThemeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ThemeComboBox(QWidget *parent);
    // Defined in the source file, because unique_ptr needs the complete ThemeComboBoxPrivate to
    // delete it.
    ~ThemeComboBox() override;

    // The id stored with the selected entry, not its visible name.
    [[nodiscard]] QString currentTheme() const;

    void writeDefaultConfig() const;
    void writeStorageModelConfig(Core::StorageModel *storageModel, bool isPrivateSetting) const;
    void writeStorageModelConfig(const QString &id, bool isPrivateSetting) const;
    // isPrivateSetting is an output: the manager gets its address along with the folder.
    void readStorageModelConfig(const Olvenda::Collection &col, bool &isPrivateSetting);
    void readStorageModelConfig(Core::StorageModel *storageModel, bool &isPrivateSetting);

public Q_SLOTS:
    // Empties the box and fills it again; needed after the manager's themes change.
    void slotLoadThemes();
    void selectDefault();

private:
    friend class ThemeComboBoxPrivate;
    std::unique_ptr<ThemeComboBoxPrivate> const d;
};
}
}
