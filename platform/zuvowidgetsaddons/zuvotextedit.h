// A multi-line field for plain text.
#pragma once

#include "zuvowidgetsaddons/zuvowidgetsaddons_export.h"

#include <QTextEdit>

class ZUVOWIDGETSADDONS_EXPORT ZuvoTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit ZuvoTextEdit(QWidget *parent = nullptr);
    // The text is taken as plain text, so markup in it shows up literally.
    explicit ZuvoTextEdit(const QString &text, QWidget *parent = nullptr);
};
