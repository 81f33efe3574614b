// The rename dialog's answers through the question seam, and immutable settings in check boxes.
#include "testsupport/testenvironment.h"

#include "commora/configureimmutablewidgetutils.h"
#include "commora/renamefiledialog.h"

#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvocoreconfigskeleton.h"
#include "zuvoconfig/zuvosharedconfig.h"
#include "zuvowidgetsaddons/zuvomessageboxtesting.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Commora::RenameFileDialog;

// Drives exec() with scripted answers, so no dialog waits for input, and checks suggestName() and
// the check box helpers against real files under the test root.
class CommoraWidgetsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so a row starts without state
    // from the one before.
    void cleanup() { ZuvoMessageBox::Testing::reset(); }

    // The codes are the plain values of RenameFileDialogResult, 0 for skip up to 4 for overwrite
    // all. "code" is what the script answers and "expected" what exec() must make of it.
    void renameAnswers_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QUrl>("newName");
        const QUrl renamed = QUrl::fromLocalFile(QStringLiteral("/tmp/d/b.txt"));
        QTest::newRow("skip") << true << 0 << QString() << 0 << QUrl();
        QTest::newRow("skip all") << true << 1 << QString() << 1 << QUrl();
        // The bare name is joined to the folder of /tmp/d/a.txt; the next row gives a full URL and
        // must reach the same target.
        QTest::newRow("rename to a name") << true << 2 << QStringLiteral("b.txt") << 2 << renamed;
        QTest::newRow("rename to a url")
            << false << 2 << QStringLiteral("file:///tmp/d/b.txt") << 2 << renamed;
        // A rename needs a target, so code 2 with empty text falls back to 0 and leaves newName()
        // empty.
        QTest::newRow("rename without a name skips") << true << 2 << QString() << 0 << QUrl();
        QTest::newRow("overwrite") << false << 3 << QString() << 3 << QUrl();
        QTest::newRow("overwrite all") << true << 4 << QString() << 4 << QUrl();
        // One file alone has no "all" answers.
        QTest::newRow("overwrite all, one file") << false << 4 << QString() << 3 << QUrl();
        // Code 1 narrows to 0 just as 4 narrows to 3 above: the choice stays, only its reach
        // shrinks to the one file.
        QTest::newRow("skip all, one file") << false << 1 << QString() << 0 << QUrl();
        // 17 lies outside 0 to 4 and so counts as a skip.
        QTest::newRow("unknown code") << true << 17 << QString() << 0 << QUrl();
    }

    void renameAnswers()
    {
        QFETCH(bool, multiple);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(QUrl, newName);
        ZuvoMessageBox::Answer answer(code);
        answer.text = text;
        // The answer has to be queued before exec(), which asks the question.
        ZuvoMessageBox::Testing::pushAnswer(answer);
        RenameFileDialog dialog(QUrl::fromLocalFile(QStringLiteral("/tmp/d/a.txt")), multiple);
        QCOMPARE(dialog.exec(), expected);
        QCOMPARE(dialog.newName(), newName);
        const ZuvoMessageBox::Question q = ZuvoMessageBox::Testing::questions().constLast();
        QCOMPARE(q.type, ZuvoMessageBox::QuestionType::Rename);
        QCOMPARE(q.value, QStringLiteral("a.txt"));
        // Rename, Skip and Overwrite are present in both cases; several files add Ignore All and
        // Overwrite All, which makes 5.
        QCOMPARE(q.buttons.size(), multiple ? 5 : 3);
    }

    void suggestName()
    {
        QTemporaryDir dir(ZuvoTest::testRoot() + QStringLiteral("/rename-XXXXXX"));
        // Takes the first candidate for "a.txt", so the search has to move on to a_2.txt.
        QFile existing(dir.filePath(QStringLiteral("a_1.txt")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        const QUrl base = QUrl::fromLocalFile(dir.path() + QLatin1Char('/'));
        QCOMPARE(RenameFileDialog::suggestName(base, QStringLiteral("a.txt")),
            QStringLiteral("a_2.txt"));
        // A name without a dot has no suffix to put back, so the number simply ends it.
        QCOMPARE(RenameFileDialog::suggestName(base, QStringLiteral("README")),
            QStringLiteral("README_1"));
    }

    void immutableCheckBox()
    {
        // A locked entry in the file makes the item immutable.
        const QString path = QDir(ZuvoTest::testRoot()).filePath(QStringLiteral("lockedrc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first key carries the [$i] marker; both values are true, so the two check boxes
        // differ in nothing but the lock.
        file.write("[G]\nlocked[$i]=true\nfree=true\n");
        file.close();
        // Variables and defaults are false, so a ticked box below can only come from the file.
        // They are declared before the skeleton because its items keep writing to them.
        bool locked = false;
        bool free = false;
        ZuvoCoreConfigSkeleton skeleton(path);
        skeleton.setCurrentGroup(QStringLiteral("G"));
        auto lockedItem = skeleton.addItemBool(QStringLiteral("locked"), locked, false);
        auto freeItem = skeleton.addItemBool(QStringLiteral("free"), free, false);
        skeleton.load();
        QVERIFY(lockedItem->isImmutable());

        QCheckBox lockedBox;
        QCheckBox freeBox;
        Commora::ConfigureImmutableWidgetUtils::loadWidget(&lockedBox, lockedItem);
        Commora::ConfigureImmutableWidgetUtils::loadWidget(&freeBox, freeItem);
        QVERIFY(lockedBox.isChecked());
        QVERIFY(!lockedBox.isEnabled());
        QVERIFY(freeBox.isChecked());
        QVERIFY(freeBox.isEnabled());

        // Disabling a box blocks the user but not setChecked(), so both boxes are now unticked and
        // the save has to tell them apart.
        lockedBox.setChecked(false);
        freeBox.setChecked(false);
        Commora::ConfigureImmutableWidgetUtils::saveCheckBox(&lockedBox, lockedItem);
        Commora::ConfigureImmutableWidgetUtils::saveCheckBox(&freeBox, freeItem);
        // The locked value stays true although its box is unticked, while the free one follows its
        // box to false.
        QVERIFY(locked);
        QVERIFY(!free);
    }
};

ZUVO_TEST_GUI_MAIN(CommoraWidgetsTest)
#include "tst_commorawidgets.moc"
