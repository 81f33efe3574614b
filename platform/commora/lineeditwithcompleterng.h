// A line edit that offers earlier entries as completions.
#pragma once

#include "commora/commora_export.h"

#include <QLineEdit>

#include <memory>

class LineEditWithCompleterNgPrivate;

namespace Commora
{
class COMMORA_EXPORT LineEditWithCompleterNg : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditWithCompleterNg(QWidget *parent = nullptr);
    ~LineEditWithCompleterNg() override;

    // Adds the text to the completions (most recent first, no duplicates, no empty texts).
    void addCompletionItem(const QString &str);
    [[nodiscard]] QStringList completionItems() const;

public Q_SLOTS:
    void slotClearHistory();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::unique_ptr<LineEditWithCompleterNgPrivate> const d;
};
}
