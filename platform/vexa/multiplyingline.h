// One line of a multiplying-line editor: the widget that shows and edits one line data. The
// editor creates lines through its factory, listens to their signals to move the focus, add
// lines and delete them, and reads their data back.
#pragma once

#include "vexa/multiplyinglinedata.h"
#include "vexa/vexa_export.h"

#include "zuvowidgetsaddons/zuvocompletion.h"

#include <QWidget>

namespace Vexa
{
class VEXA_EXPORT MultiplyingLine : public QWidget
{
    Q_OBJECT
public:
    explicit MultiplyingLine(QWidget *parent = nullptr);
    ~MultiplyingLine() override;

    // Gives the line the keyboard focus.
    virtual void activate() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    // Changed since clearModified().
    [[nodiscard]] virtual bool isModified() const = 0;
    virtual void clearModified() = 0;
    // The line's data, brought up to date with what the user edited.
    [[nodiscard]] virtual MultiplyingLineData::Ptr data() const = 0;
    virtual void setData(const MultiplyingLineData::Ptr &data) = 0;
    [[nodiscard]] virtual bool isEmpty() const = 0;
    [[nodiscard]] virtual bool canDeleteLineEdit() const = 0;
    // Aligns the line's leading column; returns the width used (at least the width given).
    virtual int setColumnWidth(int width) = 0;
    // Places the line's widgets after `previous` in the tab chain.
    virtual void fixTabOrder(QWidget *previous) = 0;
    // The widget the tab chain leaves the line from.
    [[nodiscard]] virtual QWidget *tabOut() const = 0;
    virtual void clear() = 0;
    virtual void setCompletionMode(ZuvoCompletion::CompletionMode mode);
    // Called by the editor right before it deletes the line.
    virtual void aboutToBeDeleted();

public Q_SLOTS:
    // Return in the line: the editor moves on to the next line, making one when needed.
    void slotReturnPressed();
    // Asks the editor to delete this line.
    void slotPropagateDeletion();
    void slotFocusUp();
    void slotFocusDown();

Q_SIGNALS:
    void returnPressed(Vexa::MultiplyingLine *line);
    void deleteLine(Vexa::MultiplyingLine *line);
    void focusUp();
    void focusDown();
    void rightPressed();
    void completionModeChanged(ZuvoCompletion::CompletionMode mode);
};
}
