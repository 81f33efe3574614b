// The command panel under the search line: the keyword buttons and, below them, how the current
// search text is understood, in words.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QWidget>

#include <memory>

namespace Rostrel::Core
{
class SearchLineCommandWidgetPrivate;

class ROSTREL_EXPORT SearchLineCommandWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SearchLineCommandWidget(QWidget *parent = nullptr);
    ~SearchLineCommandWidget() override;

    void setLabel(const QString &str);

Q_SIGNALS:
    void insertCommand(const QString &commandStr);

private:
    std::unique_ptr<SearchLineCommandWidgetPrivate> const d;
};
}
