// Edits one shortcut and keeps it from colliding with the actions of the given collections.
#pragma once

#include "zuvoxmlgui/zuvoxmlgui_export.h"

#include <QKeySequence>
#include <QWidget>

#include <memory>

class ZuvoActionCollection;
class ZuvoKeySequenceWidgetPrivate;

class ZUVOXMLGUI_EXPORT ZuvoKeySequenceWidget : public QWidget
{
    Q_OBJECT
public:
    enum Validation
    {
        Validate = 0,
        NoValidate = 1
    };
    Q_ENUM(Validation)

    explicit ZuvoKeySequenceWidget(QWidget *parent = nullptr);
    ~ZuvoKeySequenceWidget() override;

    [[nodiscard]] QKeySequence keySequence() const;
    void setCheckActionCollections(const QList<ZuvoActionCollection *> &collections);
    // Actions of the checked collections that use the current sequence.
    [[nodiscard]] QList<QAction *> conflictingActions() const;
    // Takes the current sequence away from every colliding action, at once.
    void applyStealShortcut();

public Q_SLOTS:
    void setKeySequence(
        const QKeySequence &seq, ZuvoKeySequenceWidget::Validation validation = NoValidate);
    void clearKeySequence();

Q_SIGNALS:
    void keySequenceChanged(const QKeySequence &seq);

private:
    std::unique_ptr<ZuvoKeySequenceWidgetPrivate> const d;
};
