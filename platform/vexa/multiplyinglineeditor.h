// A column of lines that grows and shrinks as the user edits it: there is always one empty line
// at the bottom, Return moves on to the next line, Up and Down walk the lines, and a line that
// asks to be deleted goes away (the last one is only cleared). The lines come from a factory,
// which also caps their number.
#pragma once

#include "vexa/multiplyinglinedata.h"
#include "vexa/vexa_export.h"

#include "zuvowidgetsaddons/zuvocompletion.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace Vexa
{
class MultiplyingLine;
class MultiplyingLineFactory;
class MultiplyingLineEditorPrivate;

class VEXA_EXPORT MultiplyingLineEditor : public QWidget
{
    Q_OBJECT
public:
    // The editor does not take the factory over; a subclass may make itself its parent.
    explicit MultiplyingLineEditor(MultiplyingLineFactory *factory, QWidget *parent = nullptr);
    ~MultiplyingLineEditor() override;

    [[nodiscard]] MultiplyingLineFactory *factory() const;

    // Puts the data into the empty bottom line, or into a new line below the others. A null
    // data only makes sure there is an empty line at the bottom. True when the editor is full
    // (the factory's maximum reached) and nothing was added; with showDialogBox the user is
    // told so.
    bool addData(const MultiplyingLineData::Ptr &data = {}, bool showDialogBox = true);
    // Deletes the line that holds this data.
    void removeData(const MultiplyingLineData::Ptr &data);
    // The data of the non-empty lines, in line order.
    [[nodiscard]] QList<MultiplyingLineData::Ptr> allData() const;
    // The data of the line with the focus; null when no line has it.
    [[nodiscard]] MultiplyingLineData::Ptr activeData() const;
    [[nodiscard]] QList<MultiplyingLine *> lines() const;

    // Focus to the bottom line.
    void setFocusBottom();
    void setFocusTop();
    // One empty line left.
    void clear();

    [[nodiscard]] bool isModified() const;
    void clearModified();

    void setCompletionMode(ZuvoCompletion::CompletionMode mode);
    [[nodiscard]] ZuvoCompletion::CompletionMode completionMode() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void lineAdded(Vexa::MultiplyingLine *line);
    // Position the deleted line had.
    void lineDeleted(int pos);
    // The focus wants to leave above the first or below the last line.
    void focusUp();
    void focusDown();
    void completionModeChanged(ZuvoCompletion::CompletionMode mode);
    void sizeHintChanged();

protected:
    // Set by subclasses when they changed the editor's content; cleared by clearModified().
    bool mModified = false;

private:
    friend class MultiplyingLineEditorPrivate;
    std::unique_ptr<MultiplyingLineEditorPrivate> const d;
};
}
