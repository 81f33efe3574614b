// A line edit with a list of completions shown in a pop-up box while the user types.
#pragma once

#include "zuvowidgetsaddons/zuvocompletion.h"
#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QLineEdit>

#include <memory>

class QListWidget;
class ZuvoLineEditPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuvoLineEdit(QWidget *parent = nullptr);
    ~ZuvoLineEdit() override;

    [[nodiscard]] ZuvoCompletion::CompletionMode completionMode() const;
    virtual void setCompletionMode(ZuvoCompletion::CompletionMode mode);
    // The pop-up list of matches; with create false null until it was first needed.
    QListWidget *completionBox(bool create = true);
    void setCompletedItems(const QStringList &items, bool autoSuggest = true);
    [[nodiscard]] QStringList completionItems() const;

Q_SIGNALS:
    void completionModeChanged(ZuvoCompletion::CompletionMode mode);
    void completionBoxActivated(const QString &text);

private:
    std::unique_ptr<ZuvoLineEditPrivate> const d;
};
