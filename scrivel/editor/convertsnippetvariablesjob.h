// Replaces the snippet variables of a text by their values for one composer window.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Scrivel
{
class ComposerViewInterface;
class ConvertSnippetVariablesJobPrivate;

class SCRIVEL_EXPORT ConvertSnippetVariablesJob : public QObject
{
    Q_OBJECT
public:
    explicit ConvertSnippetVariablesJob(QObject *parent = nullptr);
    ~ConvertSnippetVariablesJob() override;

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    // Takes the view over; the previous one is deleted.
    void setComposerViewInterface(ComposerViewInterface *interface);
    [[nodiscard]] ComposerViewInterface *composerViewInterface() const;

    // A text and a view are set.
    [[nodiscard]] bool canStart() const;
    // Emits textConverted from inside the call (an empty text when it cannot start), then
    // deletes itself at the next turn of the event loop.
    void start();

    // The longest variable name at each "%" wins; without a view only the variables that need
    // none are replaced. Unknown variables stay as written.
    [[nodiscard]] static QString convertVariables(ComposerViewInterface *view, const QString &text);

Q_SIGNALS:
    void textConverted(const QString &str);

private:
    std::unique_ptr<ConvertSnippetVariablesJobPrivate> const d;
};
}
