// The row of exclusive buttons under the search line that says what the search text is matched
// against: the whole message, the body, the subject, the sender or recipients, BCC or CC.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QWidget>

#include <memory>

namespace Rostrel::Core
{
class SearchMessageByButtonsPrivate;

class ROSTREL_EXPORT SearchMessageByButtons : public QWidget
{
    Q_OBJECT
public:
    enum SearchOption
    {
        SearchEveryWhere = 1,
        SearchAgainstBody = 2,
        SearchAgainstSubject = 4,
        SearchAgainstFrom = 8,
        SearchAgainstBcc = 16,
        SearchAgainstTo = 32,
        SearchAgainstCc = 64,
    };
    Q_ENUM(SearchOption)
    Q_DECLARE_FLAGS(SearchOptions, SearchOption)
    Q_FLAG(SearchOptions)

    explicit SearchMessageByButtons(QWidget *parent = nullptr);
    ~SearchMessageByButtons() override;

    // One flag: the checked button's. The From/To button reads as To in folders of outgoing mail.
    [[nodiscard]] SearchOptions searchOptions() const;
    // Checks buttons from the flags without a signal; the last one set in the row's order wins.
    void setSearchOptions(SearchOptions opts);
    // Checks Full Message.
    void clearFilter();

    [[nodiscard]] bool containsOutboundMessages() const;
    void setContainsOutboundMessages(bool containsOutboundMessages);
    void changeSearchAgainstFromOrToText();

Q_SIGNALS:
    void searchOptionChanged();

private:
    std::unique_ptr<SearchMessageByButtonsPrivate> const d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Rostrel::Core::SearchMessageByButtons::SearchOptions)
