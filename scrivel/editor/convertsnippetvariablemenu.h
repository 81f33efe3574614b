// The menu from which the user picks a snippet variable to insert, grouped by recipient field,
// attachments, date and time, and subject; date and time entries show the value of when the
// menu was built.
#pragma once

#include "scrivel/scrivel_export.h"

#include "scrivel/editor/convertsnippetvariablesutil.h"

#include <QObject>

#include <memory>

class QMenu;
class QWidget;

namespace Scrivel
{
class ConvertSnippetVariableMenuPrivate;

class SCRIVEL_EXPORT ConvertSnippetVariableMenu : public QObject
{
    Q_OBJECT
public:
    // The menu is a child of parentWidget and outlives this object when that does.
    ConvertSnippetVariableMenu(bool dateTimeOnly, QWidget *parentWidget, QObject *parent = nullptr);
    ~ConvertSnippetVariableMenu() override;

    [[nodiscard]] QMenu *menu() const;

Q_SIGNALS:
    void insertVariable(Scrivel::ConvertSnippetVariablesUtil::VariableType type);

private:
    std::unique_ptr<ConvertSnippetVariableMenuPrivate> const d;
};
}
