// The quick search's line edit: a lock that keeps the search across folders, the saved-filter
// menu, the command panel toggle, a completion history and a background that shows an active
// filter.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QLineEdit>

#include <memory>

namespace Rostrel::Core
{
class Filter;
class SearchLineStatusPrivate;

class ROSTREL_EXPORT SearchLineStatus : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchLineStatus(QWidget *parent = nullptr);
    ~SearchLineStatus() override;

    [[nodiscard]] bool locked() const;
    void setLocked(bool b);
    void setFilterActive(bool b);
    // Newest first, no duplicates, at most 20; the command texts follow in the completer.
    void addCompletionItem(const QString &str);

public Q_SLOTS:
    // Inserts at the cursor, after a separating space when the text does not end with one.
    void slotInsertCommand(const QString &command);

Q_SIGNALS:
    void clearButtonClicked();
    void forceLostFocus();
    void saveFilter();
    // The receiver owns the filter.
    void activateFilter(Rostrel::Core::Filter *f);
    void searchCommandActionRequested();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    std::unique_ptr<SearchLineStatusPrivate> const d;
};
}
