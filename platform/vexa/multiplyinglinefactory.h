// Makes the lines of a multiplying-line editor and tells it how many lines it may hold.
#pragma once

#include "vexa/vexa_export.h"

#include <QObject>

class QWidget;

namespace Vexa
{
class MultiplyingLine;

class VEXA_EXPORT MultiplyingLineFactory : public QObject
{
    Q_OBJECT
public:
    explicit MultiplyingLineFactory(QObject *parent = nullptr);
    ~MultiplyingLineFactory() override;

    virtual MultiplyingLine *newLine(QWidget *parent) = 0;
    // -1 for no limit.
    [[nodiscard]] virtual int maximumRecipients();
};
}
