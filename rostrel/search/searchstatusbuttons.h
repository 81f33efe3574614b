// The row of message-state buttons beside the search line: each checked button narrows the list
// to messages of that state.
#pragma once

#include "rostrel/rostrel_export.h"

#include "olvenda/messagestatus.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace Rostrel::Core
{
class SearchStatusButtonsPrivate;

class ROSTREL_EXPORT SearchStatusButtons : public QWidget
{
    Q_OBJECT
public:
    explicit SearchStatusButtons(QWidget *parent = nullptr);
    ~SearchStatusButtons() override;

    // Neither emits a signal.
    void clearFilter();
    void setFilterMessageStatus(const QList<Olvenda::MessageStatus> &lst);

Q_SIGNALS:
    // The checked states in button order, after every click.
    void filterStatusChanged(const QList<Olvenda::MessageStatus> &lst);

private:
    std::unique_ptr<SearchStatusButtonsPrivate> const d;
};
}
