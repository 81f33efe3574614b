// A small bar that appears above the selection of a text editor and offers formatting
// commands for it. It formats nothing itself: it reports the chosen command.
#pragma once

#include "adlet/adlet_export.h"

#include <QFrame>

#include <memory>

class QTextEdit;

namespace Adlet
{
class RichTextQuickTextFormatPrivate;

class ADLET_EXPORT RichTextQuickTextFormat : public QFrame
{
    Q_OBJECT
public:
    enum class QuickTextFormatType
    {
        Unknown = 0,
        Bold = 1,
        Italic = 2,
        StrikeOut = 4,
        Code = 8,
        BlockQuote = 16,
        Link = 32,
        Underline = 64,
    };
    Q_FLAG(QuickTextFormatType)
    Q_DECLARE_FLAGS(QuickTextFormatTypes, QuickTextFormatType)

    RichTextQuickTextFormat(QTextEdit *editor, QWidget *parent);
    ~RichTextQuickTextFormat() override;

    // One button per type in the mask, in the order of the values.
    void setFormatTypes(QuickTextFormatTypes types);
    [[nodiscard]] QuickTextFormatTypes formatTypes() const;

    // A disabled bar never shows (QWidget::setEnabled decides).

    // Requests a type as its button would (tests, shortcuts); a type without a button does
    // nothing.
    void requestFormat(QuickTextFormatType type);

Q_SIGNALS:
    void quickTextFormatRequested(Adlet::RichTextQuickTextFormat::QuickTextFormatType type);

private:
    void updatePosition();
    std::unique_ptr<RichTextQuickTextFormatPrivate> const d;
};
}

Q_DECLARE_OPERATORS_FOR_FLAGS(Adlet::RichTextQuickTextFormat::QuickTextFormatTypes)
