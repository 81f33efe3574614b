// The editor pane of one aggregation: the general page plus the grouping, threading and fill
// strategy choices.
#pragma once

#include "optionseteditor.h"
#include "rostrel/rostrel_export.h"

class QComboBox;

namespace Rostrel
{
namespace Core
{
class Aggregation;
}
namespace Utils
{
class ROSTREL_EXPORT AggregationEditor : public OptionSetEditor
{
    Q_OBJECT
public:
    explicit AggregationEditor(QWidget *parent);
    ~AggregationEditor() override;

    // Shows the set (not owned), or disables the editor for null.
    void showAggregation(Core::Aggregation *set);
    [[nodiscard]] Core::Aggregation *shownAggregation() const;
    // Writes the fields into the set shown; a read-only set keeps its own values.
    void storeFields();
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    void aggregationNameChanged();

protected:
    void slotNameEditTextEdited(const QString &newName) override;

private:
    void fillGroupExpandBox();
    void fillThreadLeaderBox();
    void fillThreadExpandBox();
    void slotGroupingChosen();
    void slotThreadingChosen();

    Core::Aggregation *mShownAggregation = nullptr;
    QComboBox *mGroupingBox = nullptr;
    QComboBox *mGroupExpandBox = nullptr;
    QComboBox *mThreadingBox = nullptr;
    QComboBox *mThreadLeaderBox = nullptr;
    QComboBox *mThreadExpandBox = nullptr;
    QComboBox *mFillStrategyBox = nullptr;
};
}
}
