// Completes the word being typed in a plain-text editor from a fixed list.
#pragma once

#include "plumeq/plumeq_export.h"

#include <QObject>

#include <memory>

class QCompleter;
class QPlainTextEdit;

namespace Plumeq
{
class TextEditorCompleterPrivate;

class PLUMEQ_EXPORT TextEditorCompleter : public QObject
{
    Q_OBJECT
public:
    TextEditorCompleter(QPlainTextEdit *editor, QObject *parent);
    ~TextEditorCompleter() override;

    void setCompleterStringList(const QStringList &list);
    // Characters that end a word: the prefix to complete starts after the last one.
    void setExcludeOfCharacters(const QString &excludes);
    [[nodiscard]] QCompleter *completer() const;
    // Shows the popup for the prefix before the cursor, or hides it when nothing matches.
    void completeText();
    [[nodiscard]] QString completionPrefix() const;

private:
    std::unique_ptr<TextEditorCompleterPrivate> const d;
};
}
