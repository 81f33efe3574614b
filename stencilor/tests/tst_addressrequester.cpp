// The address entry of custom templates without a requester plug-in, and the convert job.
#include "stencilor/stenciloremailaddressrequesterinterfacewidget.h"
#include "stencilor/stenciloremailaddressrequesterlineedit.h"
#include "stencilor/templateconvertcommandjob.h"
#include "testsupport/testenvironment.h"

#include "zuvomime/message.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Stencilor;

// Builds the widgets directly, feeds them with key events or setters, and counts textChanged with
// QSignalSpy. The interface widget is examined from outside, by finding its children; the line
// edit requester and the convert job are also used on their own. The slots share no state, as each
// makes its own objects, so they can run in any order.
class AddressRequesterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fallsBackToLineEdit()
    {
        StencilorEmailAddressRequesterInterfaceWidget w;
        // The lookup goes by object name, so a child under another name gives null here and fails
        // the cast check below.
        auto base = w.findChild<StencilorEmailAddressRequesterBase *>(
            QStringLiteral("stenciloremailbase"));
        QVERIFY(qobject_cast<StencilorEmailAddressRequesterLineEdit *>(base));
        const QList<QLineEdit *> edits = w.findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first()->objectName(), QStringLiteral("lineedit"));

        QSignalSpy spy(&w, &StencilorEmailAddressRequesterInterfaceWidget::textChanged);
        w.show();
        edits.first()->setFocus();
        QTest::keyClicks(edits.first(), QStringLiteral("a@b"));
        // One signal per typed character: "a", "@" and "b" give three.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(w.text(), QStringLiteral("a@b"));
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QStringLiteral("Anna <anna@example.org>");
        QTest::newRow("list") << QStringLiteral("a@example.org, \"Doe, J\" <j@example.org>");
        QTest::newRow("non-ascii") << QStringLiteral("Jürgen <j@exämple.org>");
    }
    void textRoundTrip()
    {
        QFETCH(QString, text);
        StencilorEmailAddressRequesterInterfaceWidget w;
        QSignalSpy spy(&w, &StencilorEmailAddressRequesterInterfaceWidget::textChanged);
        w.setText(text);
        QCOMPARE(w.text(), text);
        // Setting a whole text reports once, however many addresses it holds. The count is taken
        // before clear(), so it covers setText() alone.
        QCOMPARE(spy.size(), 1);
        w.clear();
        QVERIFY(w.text().isEmpty());
    }

    void destructionIsSilent()
    {
        // The text is set before the spy attaches, so the count covers only what the destructor
        // sends.
        auto w = new StencilorEmailAddressRequesterLineEdit;
        w->setText(QStringLiteral("x@example.org"));
        QSignalSpy spy(w, &StencilorEmailAddressRequesterBase::textChanged);
        delete w;
        QCOMPARE(spy.size(), 0);
    }

    void convertJobGivesEmptyText()
    {
        TemplateConvertCommandJob job;
        QVERIFY(!job.originalMessage());
        job.setCurrentText(QStringLiteral("%QUOTE %OFROMNAME"));
        auto message = std::make_shared<ZuvoMime::Message>();
        job.setOriginalMessage(message);
        QCOMPARE(job.currentText(), QStringLiteral("%QUOTE %OFROMNAME"));
        QCOMPARE(job.originalMessage(), message);
        QVERIFY(job.convertText().isEmpty());
    }
};

ZUVO_TEST_GUI_MAIN(AddressRequesterTest)
#include "tst_addressrequester.moc"
