// One push button per keyword of the search language; a click asks for its text to be inserted
// into the search line.
#pragma once

#include "rostrel/rostrel_export.h"

#include <QFrame>

namespace Rostrel::Core
{
class ROSTREL_EXPORT SearchLineCommandButtonsWidget : public QFrame
{
    Q_OBJECT
public:
    explicit SearchLineCommandButtonsWidget(QWidget *parent = nullptr);
    ~SearchLineCommandButtonsWidget() override;

Q_SIGNALS:
    void insertCommand(const QString &commandStr);
};
}
