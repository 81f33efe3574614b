// Edits the whole collection of aggregations on copies; OK hands them to the manager.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QDialog>

#include <memory>

namespace Rostrel
{
namespace Utils
{
class ConfigureAggregationsDialogPrivate;

class ROSTREL_EXPORT ConfigureAggregationsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigureAggregationsDialog(QWidget *parent = nullptr);
    ~ConfigureAggregationsDialog() override;

    void selectAggregation(const QString &aggregationId);

Q_SIGNALS:
    void okClicked();

private:
    friend class ConfigureAggregationsDialogPrivate;
    std::unique_ptr<ConfigureAggregationsDialogPrivate> const d;
};
}
}
