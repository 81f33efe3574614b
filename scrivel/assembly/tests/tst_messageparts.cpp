// The part records: defaults, notify-on-change only, the derived queries of the text part, and
// the plain fields that never notify.
#include "scrivel/assembly/globalpart.h"
#include "scrivel/assembly/infopart.h"
#include "scrivel/assembly/itippart.h"
#include "scrivel/assembly/textpart.h"

#include "testsupport/testenvironment.h"

#include "zuvomime/headers.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Scrivel;

class MessagePartsTest : public QObject
{
    Q_OBJECT

private:
    // Writes the property twice with the same new value through Qt's property system and checks
    // that exactly one notification came, after storing.
    static void checkNotifiesOnce(QObject *object, const char *name, const QVariant &value)
    {
        // An unknown name gives index -1 and thus an invalid property, so a misspelt data row
        // fails on the next check with the name printed.
        const QMetaObject *meta = object->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QVERIFY2(property.isValid(), name);
        QVERIFY(property.hasNotifySignal());
        // The spy is attached through the property's own notify signal, which also proves that the
        // property is tied to a signal that really fires.
        QSignalSpy spy(object, property.notifySignal());
        // The value must differ from the default, or this first write would change nothing and the
        // count would stay at 0.
        QVERIFY(property.write(object, value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(property.read(object), value);
        // Writing the same value again still succeeds as a property write; only the notification
        // is held back. A failed check leaves just this helper, so callers should make it their
        // last step.
        QVERIFY(property.write(object, value));
        QCOMPARE(spy.count(), 1);
    }

private Q_SLOTS:
    // Other tests lean on these values: the rows of notifiesOnlyOnChange_data() must each hold
    // something different, and the main text tests often rely on word wrapping being on.
    void defaults()
    {
        TextPart text;
        QVERIFY(text.isWordWrappingEnabled());
        QVERIFY(text.warnBadCharset());
        QVERIFY(!text.isHtmlUsed());
        QVERIFY(!text.hasEmbeddedImages());

        ItipPart itip;
        QCOMPARE(itip.method(), QStringLiteral("request"));
        QVERIFY(!itip.outlookConformInvitation());

        InfoPart info;
        QCOMPARE(info.transportId(), 0);
        QVERIFY(!info.urgent());
        QVERIFY(info.to().isEmpty());

        GlobalPart global;
        QVERIFY(!global.MDNRequested());
        QVERIFY(!global.requestDeleveryConfirmation());
        QCOMPARE(global.parentWidgetForGui(), nullptr);
    }

    void notifiesOnlyOnChange_data()
    {
        // The class column selects the part to build, and the property column is the name as
        // registered with Qt, which may differ from the setter's name.
        QTest::addColumn<QString>("partClass");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("from") << "info" << QByteArray("from")
                              << QVariant(QStringLiteral("a@example.org"));
        QTest::newRow("to") << "info" << QByteArray("to")
                            << QVariant(QStringList { QStringLiteral("b@example.org") });
        QTest::newRow("cc") << "info" << QByteArray("cc")
                            << QVariant(QStringList { QStringLiteral("c@example.org") });
        QTest::newRow("bcc") << "info" << QByteArray("bcc")
                             << QVariant(QStringList { QStringLiteral("d@example.org") });
        QTest::newRow("replyTo") << "info" << QByteArray("replyTo")
                                 << QVariant(QStringList { QStringLiteral("e@x") });
        QTest::newRow("subject") << "info" << QByteArray("subject")
                                 << QVariant(QStringLiteral("Hi"));
        QTest::newRow("fcc") << "info" << QByteArray("fcc") << QVariant(QStringLiteral("42"));
        QTest::newRow("userAgent")
            << "info" << QByteArray("userAgent") << QVariant(QStringLiteral("UA"));
        QTest::newRow("urgent") << "info" << QByteArray("urgent") << QVariant(true);
        QTest::newRow("inReplyTo")
            << "info" << QByteArray("inReplyTo") << QVariant(QStringLiteral("<x@y>"));
        // Wrapping and the charset warning default to true, so false is the value that counts as a
        // change. For the Outlook flag further down it is the other way round.
        QTest::newRow("wrapping") << "text" << QByteArray("isWordWrappingEnabled")
                                  << QVariant(false);
        QTest::newRow("warnBadCharset")
            << "text" << QByteArray("warnBadCharset") << QVariant(false);
        QTest::newRow("cleanPlainText")
            << "text" << QByteArray("cleanPlainText") << QVariant(QStringLiteral("a"));
        QTest::newRow("wrappedPlainText")
            << "text" << QByteArray("wrappedPlainText") << QVariant(QStringLiteral("b"));
        QTest::newRow("cleanHtml")
            << "text" << QByteArray("cleanHtml") << QVariant(QStringLiteral("<p>c</p>"));
        QTest::newRow("invitation")
            << "itip" << QByteArray("invitation") << QVariant(QStringLiteral("BEGIN"));
        QTest::newRow("invitationBody")
            << "itip" << QByteArray("invitationBody") << QVariant(QStringLiteral("Hi"));
        QTest::newRow("outlook") << "itip" << QByteArray("outlookConformInvitation")
                                 << QVariant(true);
        // "cancel" is used because "request" is already the default and would not notify.
        QTest::newRow("method") << "itip" << QByteArray("method")
                                << QVariant(QStringLiteral("cancel"));
    }

    void notifiesOnlyOnChange()
    {
        QFETCH(QString, partClass);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        std::unique_ptr<QObject> part;
        if (partClass == QLatin1String("info")) {
            part = std::make_unique<InfoPart>();
        } else if (partClass == QLatin1String("text")) {
            // Any class name other than "info" and "text" ends up as an ItipPart, so a new part
            // class needs its own branch here.
            part = std::make_unique<TextPart>();
        } else {
            part = std::make_unique<ItipPart>();
        }
        checkNotifiesOnce(part.get(), property.constData(), value);
    }

    void stringListsCompareByElement()
    {
        InfoPart info;
        QSignalSpy spy(&info, &InfoPart::toChanged);
        info.setTo({ QStringLiteral("a@x"), QStringLiteral("b@x") });
        // A separate list with equal elements in the same order is no change, so the count stays
        // at 1. Swapping the two addresses below does count as one, since order is part of the
        // comparison.
        info.setTo({ QStringLiteral("a@x"), QStringLiteral("b@x") });
        QCOMPARE(spy.count(), 1);
        info.setTo({ QStringLiteral("b@x"), QStringLiteral("a@x") });
        QCOMPARE(spy.count(), 2);
    }

    void htmlUsedFollowsCleanHtml()
    {
        TextPart text;
        QSignalSpy spy(&text, &TextPart::cleanHtmlChanged);
        // Whether HTML is used is derived from the HTML text itself: setting a text turns it on
        // and a null string turns it off again. Each of the two steps is a real change, hence two
        // signals.
        text.setCleanHtml(QStringLiteral("<b>x</b>"));
        QVERIFY(text.isHtmlUsed());
        text.setCleanHtml(QString());
        QVERIFY(!text.isHtmlUsed());
        QCOMPARE(spy.count(), 2);
    }

    void imageListsCompareByIdentity()
    {
        TextPart text;
        QSignalSpy spy(&text, &TextPart::embeddedImagesChanged);
        auto image = QSharedPointer<VexaTextEdit::EmbeddedImage>::create();
        image->imageName = QStringLiteral("a.png");
        text.setEmbeddedImages({ image });
        QCOMPARE(spy.count(), 1);
        QVERIFY(text.hasEmbeddedImages());
        // The list is built anew but holds the same shared pointer, so it compares as equal and
        // stays silent.
        text.setEmbeddedImages({ image });
        QCOMPARE(spy.count(), 1);

        // An equal-looking but distinct image object is a change.
        auto twin = QSharedPointer<VexaTextEdit::EmbeddedImage>::create();
        twin->imageName = QStringLiteral("a.png");
        text.setEmbeddedImages({ twin });
        QCOMPARE(spy.count(), 2);
        // Adding an image changes the list even though twin is still its first element, which
        // brings the count to 3.
        text.setEmbeddedImages({ twin, image });
        QCOMPARE(spy.count(), 3);

        // The property system carries the list type.
        QCOMPARE(text.property("embeddedImages").value<VexaTextEdit::ImageList>().count(), 2);
        QVERIFY(text.property("hasEmbeddedImages").toBool());
    }

    void plainFieldsNeverNotify()
    {
        InfoPart info;
        const QMetaObject *meta = info.metaObject();
        // Starting at methodOffset() limits the loop to what InfoPart itself declares and leaves
        // out signals inherited from QObject, such as destroyed().
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal) {
                // Each signal is connected through the meta-object to the same counting slot, so a
                // signal added to InfoPart later is covered without a change here. The slot takes
                // no arguments, which lets it accept signals of any signature.
                connect(&info, method, this,
                    metaObject()->method(metaObject()->indexOfSlot("count()")));
            }
        }
        mCount = 0;
        info.setTransportId(5);
        info.setReferences(QStringLiteral("<a@b>"));
        // A header on the stack can be used here only because the part stores the pointer without
        // taking ownership; extraHeadersOutliveThePart() checks that rule.
        ZuvoMime::Headers::Generic header("X-Test");
        info.setExtraHeaders({ &header });
        // Three fields have been written by now, and one notification from any of them would show
        // up in this count.
        QCOMPARE(mCount, 0);
        QCOMPARE(info.transportId(), 5);
        QCOMPARE(info.references(), QStringLiteral("<a@b>"));
        QCOMPARE(info.extraHeaders().count(), 1);
    }

    void extraHeadersOutliveThePart()
    {
        auto *header = new ZuvoMime::Headers::Generic("X-Test");
        header->fromUnicodeString(QStringLiteral("kept"));
        {
            // The inner block destroys the part while the header is still in use. Reading the
            // header afterwards and then deleting it shows that ownership stays with the caller.
            InfoPart info;
            info.setExtraHeaders({ header });
        }
        QCOMPARE(header->asUnicodeString(), QStringLiteral("kept"));
        delete header;
    }

    void signalOrder()
    {
        // Hosts connect by index through the meta-object; the declared order is part of the API.
        const auto signalNames = [](const QMetaObject &meta) {
            QList<QByteArray> names;
            // The meta-object lists methods in declaration order, and the filter drops slots and
            // invokable methods, so the result is the bare sequence of signals of one class.
            for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
                if (meta.method(i).methodType() == QMetaMethod::Signal) {
                    names.append(meta.method(i).name());
                }
            }
            return names;
        };
        // A new signal belongs at the end of its class. One inserted before ccChanged, for
        // example, would move that signal from position 2 to 3 and shift each one after it.
        QCOMPARE(signalNames(InfoPart::staticMetaObject),
            (QList<QByteArray> { "toChanged", "fromChanged", "ccChanged", "bccChanged",
                "replyToChanged", "subjectChanged", "urgentChanged", "userAgentChanged",
                "inReplyToChanged", "fccChanged" }));
        QCOMPARE(signalNames(TextPart::staticMetaObject),
            (QList<QByteArray> { "wordWrappingChanged", "warnBadCharsetChanged",
                "cleanPlainTextChanged", "wrappedPlainTextChanged", "cleanHtmlChanged",
                "embeddedImagesChanged" }));
        QCOMPARE(signalNames(ItipPart::staticMetaObject),
            (QList<QByteArray> { "methodChanged", "invitationChanged", "invitationBodyChanged",
                "outlookConformInvitationChanged" }));
    }

public Q_SLOTS:
    // This has to remain a slot, because plainFieldsNeverNotify() looks it up by the text
    // "count()". It is public because Qt Test runs private slots as test functions.
    void count() { ++mCount; }

private:
    int mCount = 0;
};

ZUVO_TEST_CORE_MAIN(MessagePartsTest)
#include "tst_messageparts.moc"
