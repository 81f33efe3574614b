// Chooses an aggregation of the manager, as the global default or for one folder, by id.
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
class AggregationComboBoxPrivate;

class ROSTREL_EXPORT AggregationComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit AggregationComboBox(QWidget *parent);
    ~AggregationComboBox() override;

    // The id of the selected entry, not its name; empty when nothing is selected.
    [[nodiscard]] QString currentAggregation() const;

    void writeDefaultConfig() const;
    void writeStorageModelConfig(Core::StorageModel *storageModel, bool isPrivateSetting) const;
    void writeStorageModelConfig(const QString &id, bool isPrivateSetting) const;
    // `isPrivateSetting` is an output; it keeps its old value when there is no manager.
    void readStorageModelConfig(const QString &id, bool &isPrivateSetting);
    void readStorageModelConfig(Core::StorageModel *storageModel, bool &isPrivateSetting);
    void readStorageModelConfig(const Olvenda::Collection &col, bool &isPrivateSetting);

    void selectDefault();
    // Rebuilds the entries, for use after the manager's sets have changed.
    void slotLoadAggregations();

private:
    friend class AggregationComboBoxPrivate;
    // Holds a plain pointer back to this widget, so it must not outlive it.
    std::unique_ptr<AggregationComboBoxPrivate> const d;
};
}
}
