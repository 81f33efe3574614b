// The quick search bar above the message list: the search line, the state buttons and the tag
// combo in one row, the search-against buttons and the command panel below. It searches nothing
// itself; it tells its host by signals what the user did and answers the host's questions.
#pragma once

#include "rostrel/rostrel_export.h"
#include "rostrel/search/searchmessagebybuttons.h"

#include "olvenda/messagestatus.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;

namespace Rostrel::Core
{
class Filter;
class QuickSearchLinePrivate;

class ROSTREL_EXPORT QuickSearchLine : public QWidget
{
    Q_OBJECT
public:
    explicit QuickSearchLine(QWidget *parent = nullptr);
    ~QuickSearchLine() override;

    void changeQuicksearchVisibility(bool show);
    [[nodiscard]] SearchMessageByButtons::SearchOptions searchOptions() const;
    void setSearchOptions(SearchMessageByButtons::SearchOptions opts);
    void focusQuickSearch(const QString &selectedText);
    [[nodiscard]] QComboBox *tagFilterComboBox() const;
    [[nodiscard]] QWidget *searchEdit() const;
    // Releases the lock and unchecks everything; keeps the text and the stored state list.
    void resetFilter();
    [[nodiscard]] QList<Olvenda::MessageStatus> status() const;
    void setFilterMessageStatus(const QList<Olvenda::MessageStatus> &newLstStatus);
    void setContainsOutboundMessages(bool containsOutboundMessages);
    [[nodiscard]] bool containsOutboundMessages() const;
    void updateComboboxVisibility();
    void addCompletionItem(const QString &str);

    // Whether the bar searches for this text: not blank and at least 3 characters long (5 for a
    // text in double quotes). A shorter text means no text search; the state and tag filters
    // stay.
    [[nodiscard]] static bool isSearchableText(const QString &text);

    bool eventFilter(QObject *object, QEvent *e) override;

Q_SIGNALS:
    void clearButtonClicked();
    // Also for a text too short to search (see isSearchableText), so that the host drops the
    // text part of its filter and keeps the states and tags.
    void searchEditTextEdited(const QString &);
    void searchOptionChanged();
    void statusButtonsClicked();
    void forceLostFocus();
    void saveFilter();
    // The receiver owns the filter.
    void activateFilter(Rostrel::Core::Filter *f);

private:
    std::unique_ptr<QuickSearchLinePrivate> const d;
};
}
