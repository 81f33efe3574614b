// Member look-ups into QObjects (declared and dynamic properties), registered per-type look-ups
// and registered sequential containers.
#include "testsupport/testenvironment.h"

#include "zuvotexttemplate/context.h"
#include "zuvotexttemplate/engine.h"
#include "zuvotexttemplate/metatype.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QPointer>
#include <QTest>

#include <utility>

using namespace ZuvoTextTemplate;

// Supplies declared properties, while the tests add dynamic ones such as iconPath with
// setProperty, so both kinds are read from one object. The label contains markup to make escaping
// visible.
class PartObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAttachment READ isAttachment CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(int reads READ reads)
    Q_PROPERTY(QObject *child READ child CONSTANT)
public:
    bool isAttachment() const { return true; }
    // Printed through a template this becomes &lt;file&gt;.txt.
    QString label() const { return QStringLiteral("<file>.txt"); }
    // Computed at each read, like the renderer's global object.
    int reads() const { return ++mReads; }
    QObject *child() const { return mChild; }
    // A plain pointer that PartObject doesn't own; the test that sets it must keep the child alive
    // while rendering. Left null, it provides the null object case.
    QObject *mChild = nullptr;
    // Mutable because the const getter counts its own calls.
    mutable int mReads = 0;
};

struct Recipient
{
    QByteArray keyId;
};
struct Key
{
    QString userId;
};
using RecipientKey = std::pair<Recipient, Key>;

struct Protocol
{
    QString name;
};

// Can be stored in a QVariant but must never get a look-up: registrationQueries and the
// "unregistered type" row rely on its absence.
struct Unregistered
{
    int x = 0;
};

// The const and non-const Protocol pointers are two distinct metatypes. Only the const one gets a
// look-up below, which is what lets a test check that it also serves the other.
Q_DECLARE_METATYPE(Recipient)
Q_DECLARE_METATYPE(RecipientKey)
Q_DECLARE_METATYPE(const Protocol *)
Q_DECLARE_METATYPE(Protocol *)
Q_DECLARE_METATYPE(Unregistered)

class LookupsTest : public QObject
{
    Q_OBJECT
private:
    // Builds a new engine for each call, yet the look-ups still apply because they are registered
    // through static MetaType functions and not on an engine. A parse error is returned as the
    // text, so a failing comparison shows the message. The context belongs to the caller and may
    // be used for several renders.
    static QString render(const QString &source, Context *context)
    {
        Engine engine;
        const Template t = engine.newTemplate(source, QStringLiteral("t"));
        if (t->error() != NoError) {
            return t->errorString();
        }
        return t->render(context);
    }

private Q_SLOTS:
    // Qt Test runs this once before the other test functions, which depend on the look-ups
    // registered here.
    void initTestCase()
    {
        // Registering the list type lets a QVariant holding it be viewed as a QSequentialIterable,
        // which the for loop, the length filter and the truth test need for this type.
        qRegisterMetaType<QList<RecipientKey>>();
        // Held until the function ends, so that the check for an existing Recipient look-up and
        // the registration after it form one step.
        QMutexLocker locker(&MetaType::internalLock());
        if (!MetaType::lookUpRegistered(qMetaTypeId<Recipient>())) {
            MetaType::registerLookUp<Recipient>(
                [](const Recipient &r, const QString &property) -> QVariant {
                    if (property == QLatin1String("keyID")) {
                        return QString::fromLatin1(r.keyId);
                    }
                    // An invalid QVariant means "no such member" and prints as nothing, which
                    // gives the empty brackets in the expected strings.
                    return {};
                });
        }
        // Flattens the pair for templates: "id" comes from the second half and "keyID" from the
        // first, so a template needs no notion of first and second.
        MetaType::registerLookUp<RecipientKey>(
            [](const RecipientKey &pair, const QString &property) -> QVariant {
                if (property == QLatin1String("id")) {
                    return pair.second.userId;
                }
                if (property == QLatin1String("keyID")) {
                    return QString::fromLatin1(pair.first.keyId);
                }
                return {};
            });
        MetaType::registerLookUp<const Protocol *>(
            [](const Protocol *const &p, const QString &property) -> QVariant {
                // The look-up is also called for a null pointer, as the nullproto entry shows, so
                // it must test p before reading through it.
                if (p && property == QLatin1String("name")) {
                    return p->name;
                }
                return {};
            });
        // Ignores the member name and returns the bytes themselves, so header.MessageId.anything
        // prints the same as header.MessageId.
        MetaType::registerLookUp<QByteArray>(
            [](const QByteArray &bytes, const QString &) -> QVariant { return bytes; });
        MetaType::registerLookUp<QDateTime>(
            [](const QDateTime &dt, const QString &property) -> QVariant {
                if (property == QLatin1String("str")) {
                    // The angle brackets are there to show that look-up results are escaped: 07:08
                    // on 6 May 2020 prints as 2020-05-06 &lt;07:08&gt;.
                    return dt.toString(QStringLiteral("yyyy-MM-dd <hh:mm>"));
                }
                return {};
            });
    }

    void objectProperties()
    {
        PartObject part;
        QObject child;
        child.setProperty("signClass", QStringLiteral("signOkKeyOk"));
        part.mChild = &child;
        part.setProperty("iconPath", QStringLiteral("/icons/a b.png"));
        part.setProperty("inline", false);
        Context context;
        context.insert(QStringLiteral("block"), &part);
        // One template covers declared properties, dynamic ones, a false dynamic value that takes
        // the else branch, a property reached through a child object, and an unknown name that
        // prints nothing.
        QCOMPARE(
            render(
                QStringLiteral(
                    "{% if block.isAttachment %}A{% endif %}{{ block.label }}|{{ block.iconPath }}|"
                    "{% if block.inline %}I{% else %}N{% endif %}|{{ block.child.signClass }}|[{{ "
                    "block.nothing }}]"),
                &context),
            QStringLiteral("A&lt;file&gt;.txt|/icons/a b.png|N|signOkKeyOk|[]"));
        // The counter is still 0 because the render above didn't touch it. The result "12" shows
        // that the property is read anew at each use; a cached value would give "11".
        QCOMPARE(render(QStringLiteral("{{ block.reads }}{{ block.reads }}"), &context),
            QStringLiteral("12"));
    }

    void nullObjects()
    {
        PartObject part;
        Context context;
        context.insert(QStringLiteral("block"), &part);
        context.insert(QStringLiteral("none"), static_cast<QObject *>(nullptr));
        // A null object prints nothing, its members print nothing, and it counts as false. Hence
        // both the null property and the null context entry leave the brackets empty, and only the
        // "not none" branch adds text.
        QCOMPARE(render(QStringLiteral("[{{ block.child }}{{ block.child.x }}{{ none.x }}]{% if "
                                       "block.child %}set{% endif %}"
                                       "{% if not none %}null{% endif %}"),
                     &context),
            QStringLiteral("[]null"));
    }

    void objectsInLists()
    {
        QObject a;
        a.setProperty("fingerprint", QStringLiteral("AB"));
        a.setProperty("error", QStringLiteral("bad <key>"));
        QObject b;
        // This object has no error property, so its pass through the loop yields just the line
        // break.
        b.setProperty("fingerprint", QStringLiteral("CD"));
        QObject block;
        block.setProperty(
            "imports", QVariantList { QVariant::fromValue(&a), QVariant::fromValue(&b) });
        Context context;
        context.insert(QStringLiteral("block"), &block);
        QCOMPARE(render(QStringLiteral("{% for cert in block.imports %}{% if cert.error %}{{ "
                                       "cert.fingerprint }} ({{ cert.error }}){% endif %}"
                                       "<br/>{% endfor %}"),
                     &context),
            QStringLiteral("AB (bad &lt;key&gt;)<br/><br/>"));
    }

    void trackedPointers()
    {
        auto object = new QObject;
        object->setProperty("name", QStringLiteral("tracked"));
        QPointer<QObject> pointer(object);
        Context context;
        // The variant holds a QPointer and not a raw pointer, so it turns null when the object is
        // deleted.
        context.insert(QStringLiteral("p"), QVariant::fromValue(pointer));
        QCOMPARE(render(QStringLiteral("{{ p.name }}"), &context), QStringLiteral("tracked"));
        // Deleted while the context still refers to it: the second render must treat the entry as
        // a null object, both for the member and in the condition.
        delete object;
        QCOMPARE(render(QStringLiteral("[{{ p.name }}]{% if p %}x{% endif %}"), &context),
            QStringLiteral("[]"));
    }

    void registeredLookUps_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value type")
            << QStringLiteral("{{ r.keyID }}[{{ r.other }}]") << QStringLiteral("0xAB12[]");
        QTest::newRow("pointer type")
            << QStringLiteral("{{ proto.name }}[{{ proto.displayName }}][{{ nullproto.name }}]")
            << QStringLiteral("OpenPGP[][]");
        // No look-up exists for the non-const pointer type, so the result has to come from the one
        // registered for the const pointer.
        QTest::newRow("non-const pointer served by const look-up")
            << QStringLiteral("{{ mutableproto.name }}") << QStringLiteral("OpenPGP");
        QTest::newRow("byte array member is itself")
            << QStringLiteral("{{ header.MessageId.anything }}") << QStringLiteral("&lt;a@b&gt;");
        QTest::newRow("date-time")
            << QStringLiteral("{{ header.date.str }}[{{ header.date.long }}]")
            << QStringLiteral("2020-05-06 &lt;07:08&gt;[]");
        // The second recipient has a default Key, so its id is empty and only the space before K2
        // remains. The empty branch must not run, because the list has entries.
        QTest::newRow("registered sequence") << QStringLiteral(
            "{% for recipient in recipients %}<li>{{ recipient.id }} {{ recipient.keyID }}</li>"
            "{% empty %}none{% endfor %}")
                                             << QStringLiteral(
                                                    "<li>Al &lt;al@x&gt; K1</li><li> K2</li>");
        QTest::newRow("registered sequence truthiness and length") << QStringLiteral(
            "{% if recipients %}{{ recipients|length }}{% endif %}{% if norecipients %}x{% else "
            "%}empty{% endif %}") << QStringLiteral("2empty");
        // With no look-up and no conversion to text, the value and its member print nothing, but a
        // valid variant of an unknown type still counts as true.
        QTest::newRow("unregistered type")
            << QStringLiteral("[{{ u }}{{ u.x }}]{% if u %}true{% endif %}")
            << QStringLiteral("[]true");
    }
    void registeredLookUps()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        // Static, so the address stored in the context stays valid; both the const and the
        // non-const entry point to this one object.
        static const Protocol openpgp { QStringLiteral("OpenPGP") };
        Context context;
        context.insert(QStringLiteral("r"), QVariant::fromValue(Recipient { "0xAB12" }));
        context.insert(QStringLiteral("proto"), QVariant::fromValue<const Protocol *>(&openpgp));
        context.insert(QStringLiteral("nullproto"), QVariant::fromValue<const Protocol *>(nullptr));
        // The cast only changes the metatype of the variant. The object itself is const, so
        // nothing may write through this pointer.
        context.insert(
            QStringLiteral("mutableproto"), QVariant::fromValue(const_cast<Protocol *>(&openpgp)));
        // Reaching header.date.str takes two different steps: a key look-up in the hash, then the
        // registered QDateTime look-up.
        const QVariantHash header { { QStringLiteral("MessageId"), QByteArray("<a@b>") },
            { QStringLiteral("date"), QDateTime(QDate(2020, 5, 6), QTime(7, 8)) } };
        context.insert(QStringLiteral("header"), header);
        const QList<RecipientKey> recipients { { Recipient { "K1" },
                                                   Key { QStringLiteral("Al <al@x>") } },
            { Recipient { "K2" }, Key {} } };
        context.insert(QStringLiteral("recipients"), QVariant::fromValue(recipients));
        context.insert(QStringLiteral("norecipients"), QVariant::fromValue(QList<RecipientKey>()));
        context.insert(QStringLiteral("u"), QVariant::fromValue(Unregistered {}));
        QCOMPARE(render(source, &context), expected);
    }

    void registrationQueries()
    {
        // These answers depend on the registrations made in initTestCase.
        QVERIFY(MetaType::lookUpRegistered(qMetaTypeId<Recipient>()));
        QVERIFY(MetaType::lookUpRegistered(qMetaTypeId<const Protocol *>()));
        QVERIFY(!MetaType::lookUpRegistered(qMetaTypeId<Unregistered>()));
        // Asking for a member of a type without a look-up yields an invalid variant and needs no
        // check beforehand.
        QVERIFY(
            !MetaType::lookUp(QVariant::fromValue(Unregistered {}), QStringLiteral("x")).isValid());
        QCOMPARE(MetaType::lookUp(QVariant::fromValue(Recipient { "X" }), QStringLiteral("keyID"))
                     .toString(),
            QStringLiteral("X"));
        // The lock is recursive: a registration may run while the caller holds it.
        QMutexLocker outer(&MetaType::internalLock());
        // Taken on the same thread while the outer locker still holds it; a non-recursive mutex
        // would deadlock here.
        QMutexLocker inner(&MetaType::internalLock());
        QVERIFY(MetaType::lookUpRegistered(qMetaTypeId<Recipient>()));
    }
};

ZUVO_TEST_CORE_MAIN(LookupsTest)
#include "tst_lookups.moc"
