// The formatter registry: look-up lists with parent types and fallbacks, insertion before the
// first look-up, and formatters from plug-ins with their priorities.
#include "testformatterplugin.h"
#include "testsupport/testenvironment.h"
#include "testutil.h"

#include "arborel/bodypartformatter.h"
#include "arborel/bodypartformatterfactory.h"
#include "arborel/messagepart.h"
#include "arborel/objecttreeparser.h"
#include "arborel/partnodebodypart.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cxxabi.h>
#include <typeinfo>

using namespace Arborel;

namespace
{
// Built-in formatters by their class name ("TextPlain"); plug-in formatters by the name they give.
QString formatterName(const Interface::BodyPartFormatter *formatter)
{
    // The cast-free typeid works on the object behind the pointer, so it names the concrete
    // formatter. __cxa_demangle returns a malloc'ed buffer, or null on failure, in which case the
    // mangled name is used. QString copies the text before free(), and free() accepts null.
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(*formatter).name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(demangled ? demangled : typeid(*formatter).name());
    free(demangled);
    // Plug-in formatters share one class, so the class name cannot tell them apart. process() puts
    // the name into the part's text, for example "plugin:a0". The body part can be built from
    // nulls because this formatter only passes its parser pointer on.
    if (name.contains(QLatin1String("NamedTestFormatter"))) {
        PartNodeBodyPart part(nullptr, nullptr, nullptr, nullptr, nullptr);
        return formatter->process(part)->text();
    }
    // What is left is compared exactly: "Arborel::TextPlainBodyPartFormatter" becomes "TextPlain".
    // A formatter that does not follow this naming pattern keeps its longer name.
    name.remove(QStringLiteral("Arborel::"));
    name.remove(QStringLiteral("BodyPartFormatter"));
    return name;
}

// Order and repeats are kept, so comparing two of these lists also checks the order in which
// formatters are tried and whether one is listed twice.
QStringList names(const QList<const Interface::BodyPartFormatter *> &formatters)
{
    QStringList result;
    for (const auto *formatter : formatters) {
        result << formatterName(formatter);
    }
    return result;
}
}

// Apart from the process-wide instance, each test builds its own registry. A registry fills itself
// at its first look-up, and what it loads then depends on whether something was inserted before,
// so a shared one would make the tests depend on their order.
class BodyPartFormatterFactoryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Has to run before any registry that loads plug-ins gets its first look-up, because the
        // test plug-ins are found through this path.
        QCoreApplication::addLibraryPath(QStringLiteral(ZUVO_BUILD_DIR "/arborel/tests/plugins"));
    }

    void builtinLookups_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");

        // Every leaf ends with the octet-stream formatters: S/MIME by file name, OpenPGP data
        // GpgME recognises, and the catch-all.
        const QStringList octet { QStringLiteral("ApplicationPkcs7Mime"),
            QStringLiteral("Encrypted"), QStringLiteral("AnyType") };
        // plain + octet makes five names in trial order: Mailman, TextPlain, ApplicationPkcs7Mime,
        // Encrypted, AnyType.
        const QStringList plain { QStringLiteral("Mailman"), QStringLiteral("TextPlain") };
        QTest::newRow("text/plain") << QStringLiteral("text/plain") << plain + octet;
        QTest::newRow("upper-case type") << QStringLiteral("TEXT/PLAIN") << plain + octet;
        // This type has no entry of its own; its formatters come from its parent type, and the
        // leaf fallback follows them.
        QTest::newRow("text subtype inherits text/plain")
            << QStringLiteral("text/x-csrc") << plain + octet;
        QTest::newRow("multipart/mixed has no fallback") << QStringLiteral(
            "multipart/mixed") << QStringList { QStringLiteral("MultiPartMixed") };
        // A multipart type without an entry is treated as multipart/mixed and does not get the
        // octet-stream formatters.
        QTest::newRow("unregistered multipart") << QStringLiteral("multipart/related")
                                                << QStringList { QStringLiteral("MultiPartMixed") };
        QTest::newRow("multipart/alternative")
            << QStringLiteral("multipart/alternative")
            << QStringList { QStringLiteral("MultiPartAlternative"),
                   QStringLiteral("MultiPartMixed") };
        QTest::newRow("multipart/signed")
            << QStringLiteral("multipart/signed")
            << QStringList { QStringLiteral("MultiPartSigned"), QStringLiteral("MultiPartMixed") };
        QTest::newRow("multipart/encrypted") << QStringLiteral("multipart/encrypted")
                                             << QStringList { QStringLiteral("MultiPartEncrypted"),
                                                    QStringLiteral("MultiPartMixed") };
        // The look-up of the type itself ignores case, so MultiPartAlternative is found. The
        // choice of fallback does not: "Multipart/" is not taken for a multipart type, so the list
        // ends with the octet-stream formatters instead of MultiPartMixed.
        QTest::newRow("fallback follows the caller's case")
            << QStringLiteral("Multipart/Alternative")
            << QStringList { QStringLiteral("MultiPartAlternative") } + octet;
        QTest::newRow("unknown type") << QStringLiteral("x-test/unheard-of") << octet;
        // Here the type and the leaf fallback are the same entry, which must not be added a second
        // time.
        QTest::newRow("octet-stream once") << QStringLiteral("application/octet-stream") << octet;
        // The spelling asked for is an alias, and it must lead to the same ImageType formatter as
        // the type's registered name.
        QTest::newRow("alias of a registered type") << QStringLiteral(
            "image/x-icon") << QStringList { QStringLiteral("ImageType") } + octet;
        QTest::newRow("image/png")
            << QStringLiteral("image/png") << QStringList { QStringLiteral("ImageType") } + octet;
        // AnyType stands twice, first as the type's own entry and last through the fallback.
        // Entries of different types are joined without removing repeats, and the type's own
        // choice goes ahead of the text/plain formatters it inherits.
        QTest::newRow("text/rtf") << QStringLiteral("text/rtf")
                                  << QStringList { QStringLiteral("AnyType") } + plain + octet;
        // The MIME database makes the control part a kind of text/plain.
        QTest::newRow("PGP/MIME control part")
            << QStringLiteral("application/pgp-encrypted")
            << QStringList { QStringLiteral("ApplicationPGPEncrypted") } + plain + octet;
        // ApplicationPkcs7Mime is listed twice for the same reason: once for the type and once as
        // the head of the octet-stream list.
        QTest::newRow("S/MIME") << QStringLiteral("application/pkcs7-mime")
                                << QStringList { QStringLiteral("ApplicationPkcs7Mime") } + octet;
        QTest::newRow("S/MIME, legacy type")
            << QStringLiteral("application/x-pkcs7-mime")
            << QStringList { QStringLiteral("ApplicationPkcs7Mime") } + octet;
        // An empty type is not an error and does not give an empty list; it is handled like an
        // unknown leaf.
        QTest::newRow("empty type") << QString() << octet;
    }

    void builtinLookups()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        // A registry without plug-ins: the built-in table alone.
        class BuiltinsOnly : public BodyPartFormatterFactory
        {
        public:
            // Without this override the first look-up would bring in the test plug-ins, and
            // text/plain would also list plugin:a0 and plugin:a1.
            void loadPlugins() override { }
        } registry;
        QCOMPARE(names(registry.formattersForType(type)), expected);
        // Asked again: a known type's answer is kept, a made-up or mixed-case one is worked out
        // again (the table would grow with every spelling a message makes up); both are the same.
        QCOMPARE(names(registry.formattersForType(type)), expected);
    }

    void processWideInstance()
    {
        QVERIFY(BodyPartFormatterFactory::instance());
        // Both calls must give the same object, since callers keep the pointer and expect later
        // look-ups to see the same registrations.
        QCOMPARE(BodyPartFormatterFactory::instance(), BodyPartFormatterFactory::instance());
        QVERIFY(!BodyPartFormatterFactory::instance()
                     ->formattersForType(QStringLiteral("text/plain"))
                     .isEmpty());
    }

    void insertBeforeFirstLookup()
    {
        BodyPartFormatterFactory registry;
        std::unique_ptr<const Interface::BodyPartFormatter> formatter
            = std::make_unique<NamedTestFormatter>(QStringLiteral("f"));
        // Kept because insert() takes the formatter over. The registry owns the object from then
        // on, so the pointer stays valid for the comparison as long as the registry lives.
        const Interface::BodyPartFormatter *raw = formatter.get();
        // Registered in mixed case and looked up in lower case below: the key is folded on
        // insertion.
        registry.insert(QStringLiteral("Text/Plain"), std::move(formatter), 5);
        QVERIFY(!formatter);
        // Neither the built-in table nor the plug-ins are loaded now.
        QCOMPARE(registry.formattersForType(QStringLiteral("text/plain")),
            QList<const Interface::BodyPartFormatter *> { raw });
        // An unknown leaf would normally get the octet-stream formatters. The list is empty here
        // because a registry that already holds an entry at its first look-up loads nothing more,
        // not even the fallbacks.
        QVERIFY(registry.formattersForType(QStringLiteral("image/png")).isEmpty());
    }

    void insertRefusesEmptyTypeAndNullFormatter()
    {
        BodyPartFormatterFactory registry;
        std::unique_ptr<const Interface::BodyPartFormatter> formatter
            = std::make_unique<NamedTestFormatter>(QStringLiteral("f"));
        // std::move only offers the formatter. insert() refuses the empty type before taking it,
        // so the pointer keeps its object; insertBeforeFirstLookup() shows the accepted case,
        // where it ends up null.
        registry.insert(QString(), std::move(formatter), 0);
        QVERIFY(formatter); // still the caller's
        registry.insert(QStringLiteral("text/plain"), nullptr, 0);
        // Nothing was registered, so the first look-up still loads the built-ins.
        QCOMPARE(names(registry.formattersForType(QStringLiteral("image/png"))).first(),
            QStringLiteral("ImageType"));
    }

    void priorityOrderWithinKey()
    {
        BodyPartFormatterFactory registry;
        // The lowest priority goes in first, so a registry that merely kept insertion order would
        // fail. Priorities -1, 3, 3 come out as 3, 3, -1, and the two equal ones stay in the order
        // they were inserted.
        registry.insert(QStringLiteral("x-test/prio"),
            std::make_unique<NamedTestFormatter>(QStringLiteral("low")), -1);
        registry.insert(QStringLiteral("x-test/prio"),
            std::make_unique<NamedTestFormatter>(QStringLiteral("first-high")), 3);
        registry.insert(QStringLiteral("x-test/prio"),
            std::make_unique<NamedTestFormatter>(QStringLiteral("second-high")), 3);
        // No octet-stream names follow, because the insertions above kept the built-in table from
        // being loaded.
        QCOMPARE(names(registry.formattersForType(QStringLiteral("x-test/prio"))),
            (QStringList { QStringLiteral("plugin:first-high"),
                QStringLiteral("plugin:second-high"), QStringLiteral("plugin:low") }));
    }

    void pluginLookups_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        const QStringList octet { QStringLiteral("ApplicationPkcs7Mime"),
            QStringLiteral("Encrypted"), QStringLiteral("AnyType") };
        // Priority 0 (+100) goes before the built-ins, -100 (+100) after them.
        QTest::newRow("text/plain")
            << QStringLiteral("text/plain")
            << QStringList { QStringLiteral("plugin:a0"), QStringLiteral("Mailman"),
                   QStringLiteral("TextPlain"), QStringLiteral("plugin:a1") }
                + octet;
        QTest::newRow("equal priorities keep their order")
            << QStringLiteral("x-test/equal")
            << QStringList { QStringLiteral("plugin:a2"), QStringLiteral("plugin:a3") } + octet;
        // The broken plug-in describes b0 before the entry without a type. That entry stops the
        // reading of this plug-in but does not undo what was registered from it.
        QTest::newRow("registered before the empty entry")
            << QStringLiteral("x-test/b") << QStringList { QStringLiteral("plugin:b0") } + octet;
        // The plug-in would return a formatter for index 2, but the loop has ended at index 1, so
        // the type falls back like an unknown one.
        QTest::newRow("never asked after the empty entry")
            << QStringLiteral("x-test/never") << octet;
    }

    void pluginLookups()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        BodyPartFormatterFactory registry;
        // Must be set before the first look-up, which loads the plug-ins and prints the warning.
        // It also works as a check: the test fails if the warning never comes. Index 1 is the
        // second metadata entry, counted from zero.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("returned empty mimetype specification for index 1")));
        QCOMPARE(names(registry.formattersForType(type)), expected);
        // The surplus fifth formatter of the first plug-in is nowhere.
        const QStringList all = names(registry.formattersForType(QStringLiteral("text/plain")))
            + names(registry.formattersForType(QStringLiteral("x-test/equal")));
        QVERIFY(!all.contains(QStringLiteral("plugin:a4")));
    }

    void parserUsesPluginFormatter()
    {
        BodyPartFormatterFactory registry;
        // The parser triggers the first look-up in this test, so the warning is expected during
        // parseObjectTree().
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("returned empty mimetype specification")));
        // The source only borrows the registry, so the registry is declared first and is destroyed
        // last.
        ArborelTest::TestObjectTreeSource source(&registry);
        const auto message = ArborelTest::readMessage(ZUVO_TEST_DATA("plain.eml"));
        ObjectTreeParser otp(&source);
        otp.parseObjectTree(message.get());
        // NamedTestFormatter creates a plain MessagePart, so the base class name in the leaf
        // already shows that no built-in text part was made.
        QCOMPARE(ArborelTest::dumpTree(otp.parsedPart().data()),
            QStringLiteral("MessagePartList{root}(MessagePart{att=})"));
        // plugin:a0 heads the text/plain list, ahead of Mailman and TextPlain, and the part it
        // returns is the one the parser keeps.
        QCOMPARE(otp.parsedPart()->subParts().first()->text(), QStringLiteral("plugin:a0"));
    }
};

ZUVO_TEST_CORE_MAIN(BodyPartFormatterFactoryTest)
#include "tst_bodypartformatterfactory.moc"
