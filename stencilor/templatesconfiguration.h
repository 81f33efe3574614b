// The widget in which one template set is edited: the templates of a new message, a reply, a
// reply to all and a forward, and the quote indicator; for the global set, an identity's or a
// folder's.
#pragma once

#include "stencilor/stencilor_export.h"
#include "stencilor/templatesconfigurationform.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace Stencilor
{
class TemplatesConfigurationPrivate;

class STENCILOR_EXPORT TemplatesConfiguration : public QWidget,
                                                public Ui::TemplatesConfigurationBase
{
    Q_OBJECT
public:
    explicit TemplatesConfiguration(QWidget *parent = nullptr, const QString &name = QString());
    ~TemplatesConfiguration() override;

    [[nodiscard]] static QString configIdString(uint id);

    void loadFromGlobal();
    // The save operations refuse, with an error box, a template that asks for both a plain-text
    // and an HTML reply; nothing is written then and they return false.
    bool saveToGlobal();
    void loadFromIdentity(uint id);
    bool saveToIdentity(uint id);
    void loadFromFolder(const QString &id, uint identity);
    bool saveToFolder(const QString &id);
    void resetToDefault();

    [[nodiscard]] QLabel *helpLabel() const;

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void slotInsertCommand(const QString &cmd, int adjustCursor = 0);
    void slotTextChanged();

private:
    std::unique_ptr<TemplatesConfigurationPrivate> const d;
};
}
