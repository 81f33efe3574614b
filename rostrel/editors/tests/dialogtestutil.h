// What the tests of the configuration dialogs share: their buttons, and the files they import
// and export.
#pragma once

#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace DialogTestUtil
{
inline QPushButton *button(QDialog *dlg, const QString &text)
{
    for (QPushButton *b : dlg->findChildren<QPushButton *>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

inline QPushButton *button(QDialog *dlg, const char *text)
{
    return button(dlg, QString::fromLatin1(text));
}

inline void click(QDialog *dlg, const char *text)
{
    QPushButton *b = button(dlg, text);
    QVERIFY2(b, text);
    b->click();
}

inline void clickOk(QDialog *dlg)
{
    dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// The file the next file dialog chooses.
inline void answerFile(const QString &path)
{
    ZuvoMessageBox::Answer answer(ZuvoMessageBox::Ok);
    answer.text = path;
    ZuvoMessageBox::Testing::pushAnswer(answer);
}

inline QString writeFile(const QString &path, const QString &contents)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(contents.toUtf8());
    }
    return path;
}
}
