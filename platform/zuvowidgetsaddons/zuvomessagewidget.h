// An inline bar above or below content that tells the user something, with optional actions and
// a close button. Showing and hiding take effect at once; the finished signals follow from the
// event loop.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QFrame>

#include <memory>

class ZuvoMessageWidgetPrivate;

class ZUVOWIDGETSADDONS_EXPORT ZuvoMessageWidget : public QFrame
{
    Q_OBJECT
public:
    enum MessageType
    {
        Positive = 0,
        Information = 1,
        Warning = 2,
        Error = 3
    };
    Q_ENUM(MessageType)
    enum Position
    {
        Inline = 0,
        Header = 1,
        Footer = 2
    };
    Q_ENUM(Position)

    explicit ZuvoMessageWidget(QWidget *parent = nullptr);
    explicit ZuvoMessageWidget(const QString &text, QWidget *parent = nullptr);
    ~ZuvoMessageWidget() override;

    [[nodiscard]] QString text() const;
    [[nodiscard]] MessageType messageType() const;
    [[nodiscard]] bool wordWrap() const;
    [[nodiscard]] bool isCloseButtonVisible() const;
    [[nodiscard]] Position position() const;
    [[nodiscard]] bool isShowAnimationRunning() const;
    [[nodiscard]] bool isHideAnimationRunning() const;

    // Actions appear as buttons, in the order added.
    void addAction(QAction *action);
    void removeAction(QAction *action);
    void clearActions();

public Q_SLOTS:
    void setText(const QString &text);
    void setMessageType(ZuvoMessageWidget::MessageType type);
    void setWordWrap(bool wordWrap);
    void setCloseButtonVisible(bool visible);
    void setPosition(ZuvoMessageWidget::Position position);
    void animatedShow();
    void animatedHide();

Q_SIGNALS:
    void linkActivated(const QString &contents);
    void linkHovered(const QString &contents);
    void hideAnimationFinished();
    void showAnimationFinished();

private:
    std::unique_ptr<ZuvoMessageWidgetPrivate> const d;
};
