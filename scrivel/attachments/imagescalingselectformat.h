// The format filter of the image scaling page: a read-only line of MIME types separated by ";"
// and a button that opens a checkable list of the image formats.
#pragma once

#include "scrivel/assembly/scrivel_private_export.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace Scrivel
{
class SCRIVEL_TESTS_EXPORT ImageScalingSelectFormatDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImageScalingSelectFormatDialog(QWidget *parent = nullptr);
    ~ImageScalingSelectFormatDialog() override;

    // Checks the entries whose MIME type is one of the ";"-separated pieces (exact comparison).
    void setFormat(const QString &format);
    // The checked entries' MIME types in list order, joined by ";".
    QString format() const;

private:
    QListWidget *mListWidget = nullptr;
};

class SCRIVEL_TESTS_EXPORT ImageScalingSelectFormat : public QWidget
{
    Q_OBJECT
public:
    explicit ImageScalingSelectFormat(QWidget *parent = nullptr);
    ~ImageScalingSelectFormat() override;

    void setFormat(const QString &format);
    QString format() const;

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    void slotSelectFormat();

    QLineEdit *mFormat = nullptr;
};
}
