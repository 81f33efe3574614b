// The crypto enumerations' values and their stored text forms.
#include "sigvard/enum.h"

#include "testsupport/testenvironment.h"

#include <QTest>

// Qt Test runs each _data slot first and then calls the slot of the same name once per row, so a
// new case needs only a new row.
class CryptoEnumsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Compares with literal numbers, so renumbering an enumerator fails here. The formats are
    // single bits, which makes the masks sums: 1 + 2 = 3 for OpenPGP, 4 + 8 = 12 for S/MIME and 15
    // for all four.
    void fixedValues()
    {
        QCOMPARE(int(Sigvard::FormatInlineOpenPgp), 1);
        QCOMPARE(int(Sigvard::FormatOpenPgpMime), 2);
        QCOMPARE(int(Sigvard::FormatSmime), 4);
        QCOMPARE(int(Sigvard::FormatSmimeOpaque), 8);
        QCOMPARE(int(Sigvard::FormatAny), 15);
        QCOMPARE(Sigvard::OpenPgpFormatsMask, 3u);
        QCOMPARE(Sigvard::SmimeFormatsMask, 12u);
        QCOMPARE(int(Sigvard::AskUser), 3);
        QCOMPARE(int(Sigvard::Impossible), 5);
        QCOMPARE(int(Sigvard::SigningPrefAskIfPossible), 5);
        QCOMPARE(int(Sigvard::EncryptionPrefAskIfPossible), 5);
    }

    void preferencesRoundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The unset preference is stored as no text at all, and reading that gives unset again.
        QTest::newRow("unset") << 0 << QString();
        QTest::newRow("never") << 1 << QStringLiteral("never");
        QTest::newRow("always") << 2 << QStringLiteral("always");
        QTest::newRow("if possible") << 3 << QStringLiteral("alwaysIfPossible");
        QTest::newRow("ask") << 4 << QStringLiteral("askAlways");
        QTest::newRow("ask if possible") << 5 << QStringLiteral("askWhenPossible");
    }

    void preferencesRoundTrip()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        // One number is cast to both enumerations, so this also checks that signing and encryption
        // preferences share their values and texts.
        const auto enc = Sigvard::EncryptionPreference(value);
        const auto sig = Sigvard::SigningPreference(value);
        QCOMPARE(Sigvard::encryptionPreferenceToString(enc), text);
        QCOMPARE(Sigvard::stringToEncryptionPreference(text), enc);
        QCOMPARE(Sigvard::signingPreferenceToString(sig), text);
        QCOMPARE(Sigvard::stringToSigningPreference(text), sig);
    }

    // An unknown word reads as unset. "ALWAYS" does too, although "always" gives 2, so matching is
    // case-sensitive.
    void unknownPreferenceTextIsUnset()
    {
        QCOMPARE(Sigvard::stringToEncryptionPreference(QStringLiteral("sometimes")),
            Sigvard::EncryptionPrefUnset);
        QCOMPARE(Sigvard::stringToSigningPreference(QStringLiteral("ALWAYS")),
            Sigvard::SigningPrefUnset);
    }

    void formatsRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("inline") << 1 << QStringLiteral("inline openpgp");
        QTest::newRow("pgp/mime") << 2 << QStringLiteral("openpgp/mime");
        QTest::newRow("s/mime") << 4 << QStringLiteral("s/mime");
        QTest::newRow("opaque") << 8 << QStringLiteral("s/mime opaque");
        // All four bits together have a word of their own instead of a list of four names.
        QTest::newRow("any") << 15 << QStringLiteral("auto");
        // Combined formats are joined by a comma without a space, lowest bit first: 3 is 1 + 2,
        // and 6 below is 2 + 4, which crosses the protocols.
        QTest::newRow("openpgp mask") << 3 << QStringLiteral("inline openpgp,openpgp/mime");
        QTest::newRow("mixed") << 6 << QStringLiteral("openpgp/mime,s/mime");
    }

    void formatsRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QCOMPARE(Sigvard::cryptoMessageFormatToString(Sigvard::CryptoMessageFormat(format)), text);
        QCOMPARE(int(Sigvard::stringToCryptoMessageFormat(text)), format);
    }

    void unreadableFormatIsAny_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << QStringLiteral("pgp2");
        // One unknown part voids the whole text: the result is 15, not the 4 that "s/mime" alone
        // would give.
        QTest::newRow("partly unknown") << QStringLiteral("s/mime,carrier pigeon");
    }

    void unreadableFormatIsAny()
    {
        QFETCH(QString, text);
        QCOMPARE(Sigvard::stringToCryptoMessageFormat(text), Sigvard::FormatAny);
    }

    void protocolOfFormat_data()
    {
        // The column is unsigned, so the rows need the u suffix; Qt Test rejects data whose type
        // differs from its column.
        QTest::addColumn<unsigned>("format");
        QTest::addColumn<int>("protocol");
        QTest::newRow("inline") << 1u << int(GpgME::OpenPGP);
        QTest::newRow("openpgp mask") << 3u << int(GpgME::OpenPGP);
        QTest::newRow("s/mime") << 4u << int(GpgME::CMS);
        QTest::newRow("s/mime mask") << 12u << int(GpgME::CMS);
        // 15 has bits from both protocol masks and 0 has none, so neither names a single protocol.
        QTest::newRow("any") << 15u << int(GpgME::UnknownProtocol);
        QTest::newRow("none") << 0u << int(GpgME::UnknownProtocol);
    }

    void protocolOfFormat()
    {
        QFETCH(unsigned, format);
        QFETCH(int, protocol);
        QCOMPARE(int(Sigvard::protocolForFormat(format)), protocol);
    }
};

ZUVO_TEST_CORE_MAIN(CryptoEnumsTest)
#include "tst_cryptoenums.moc"
