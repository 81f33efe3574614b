// A layout that places its widgets left to right and wraps them onto as many rows as the width
// needs, like words in a paragraph.
#pragma once

#include "adlet/adlet_export.h"

#include <QLayout>

#include <memory>

namespace Adlet
{
class AdletFlowLayoutPrivate;

class ADLET_EXPORT AdletFlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit AdletFlowLayout(QWidget *parent = nullptr);
    ~AdletFlowLayout() override;

    // Gaps between neighbours in a row and between rows; -1 follows spacing().
    void setHorizontalSpacing(int spacing);
    [[nodiscard]] int horizontalSpacing() const;
    void setVerticalSpacing(int spacing);
    [[nodiscard]] int verticalSpacing() const;
    // Both gaps at once.
    void setSpacing(int spacing) override;
    [[nodiscard]] int spacing() const override;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    std::unique_ptr<AdletFlowLayoutPrivate> const d;
};
}
