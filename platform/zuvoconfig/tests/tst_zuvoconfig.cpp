// The configuration store: typed round trips through real files, groups, sync, cascade of
// system-wide files, immutability and language variants.
#include "testsupport/testenvironment.h"

#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"
#include "zuvoconfig/zuvosharedconfig.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>

namespace
{
// Path of a file in the user's configuration folder, the place where openConfig() puts a bare file
// name; mainAndStateConfig() checks that the two agree.
QString userFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + name;
}

// A file that cannot be opened gives empty bytes, so an empty result does not tell a missing file
// from one without content.
QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces earlier content. The QFile closes when the function
// returns, so the bytes are in the file before the caller opens or reparses a config.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contents);
}

// Gives the text form of a font and a null string for other types, so a caller has to check for
// QFont first; two values of another type would compare equal here.
QString valueText(const QVariant &v)
{
    // QFont and QColor compare through their text forms, which is what matters for storage.
    if (v.metaType().id() == QMetaType::QFont) {
        return v.value<QFont>().toString();
    }
    return QString();
}
}

// Qt Test runs the private slots one by one, and typedRoundTrip() once for each row of
// typedRoundTrip_data(). Most checks either look at the exact bytes of a file or open a config
// over files written by hand, so both the format and the lookup rules are pinned down.
class TestZuvoConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The C locale is set again
    // because languageVariants() switches the default to German, which would change the entries
    // later tests read and the keys they write localized.
    void init()
    {
        ZuvoTest::resetSingletons();
        QLocale::setDefault(QLocale::c());
    }

    // In each row the two columns differ. The test reads the value with otherDefault as the
    // default, so an entry that was lost or could not be parsed comes back as otherDefault and
    // fails the comparison.
    void typedRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("otherDefault");
        // Holds the characters that mean something in the file: the equals sign splits key and
        // value, brackets mark groups, a line break ends an entry, and blanks at either end are
        // easily trimmed. The backslash and the non-ASCII letters must survive as well.
        QTest::newRow("string with specials")
            << QVariant(QStringLiteral(" lead, trail \\ = [x] \n tab\t ünï 日本 "))
            << QVariant(QString());
        QTest::newRow("empty string")
            << QVariant(QString(QLatin1String(""))) << QVariant(QStringLiteral("x"));
        // The length is given because the first byte is NUL, where a plain C string would end. The
        // backslash followed by x41 is four literal characters and must not come back as the
        // letter A.
        QTest::newRow("bytes not utf-8")
            << QVariant(QByteArray("\x00\xff\xfe\\x41\n\r ", 9)) << QVariant(QByteArray());
        QTest::newRow("int") << QVariant(-42) << QVariant(7);
        // 4000000000 is above 2147483647, the largest int, so a detour through a signed 32-bit
        // number would fail.
        QTest::newRow("uint") << QVariant(4000000000u) << QVariant(0u);
        // This is -(2^53 + 1), which a double cannot hold exactly; parsing it as floating point
        // would give a neighbouring number.
        QTest::newRow("int64") << QVariant(qint64(-9007199254740993LL)) << QVariant(qint64(0));
        // The largest 64-bit unsigned number, 2^64 - 1, which overflows any signed 64-bit step.
        QTest::newRow("uint64") << QVariant(quint64(18446744073709551615ULL))
                                << QVariant(quint64(0));
        QTest::newRow("bool false") << QVariant(false) << QVariant(true);
        QTest::newRow("double") << QVariant(0.1) << QVariant(1.0);
        // The items attack the list format: a comma inside an item, an item with no text between
        // two others, a backslash at the very end of an item, where it could swallow the separator
        // after it, and blanks at both ends.
        QTest::newRow("string list") << QVariant(QStringList {
            QStringLiteral("a,b"), QString(), QStringLiteral("c:\\dir\\"), QStringLiteral(" sp ") })
                                     << QVariant(QStringList());
        // A list with one item that has no text must not collapse into a list with no items.
        QTest::newRow("list of one empty string")
            << QVariant(QStringList { QString() }) << QVariant(QStringList { QStringLiteral("x") });
        QTest::newRow("int list") << QVariant::fromValue(QList<int> { 3, -1, 0 })
                                  << QVariant::fromValue(QList<int>());
        QTest::newRow("double list") << QVariant::fromValue(QList<double> { 0.5, -2.25 })
                                     << QVariant::fromValue(QList<double>());
        QTest::newRow("url list") << QVariant::fromValue(
            QList<QUrl> { QUrl(QStringLiteral("file:///tmp/a,b.txt")),
                QUrl(QStringLiteral("https://example.org/?q=1")) })
                                  << QVariant::fromValue(QList<QUrl>());
        QTest::newRow("byte array list")
            << QVariant::fromValue(QList<QByteArray> { QByteArray("x,y"), QByteArray("\\") })
            << QVariant::fromValue(QList<QByteArray>());
        QTest::newRow("variant list of bools")
            << QVariant(QVariantList { true, false }) << QVariant(QVariantList());
        QTest::newRow("colour") << QVariant(QColor(10, 20, 30)) << QVariant(QColor(Qt::red));
        // Alpha 40 has to be stored too, although an opaque colour is written as three numbers
        // only, as stableFileFormat() shows with 1,2,3.
        QTest::newRow("colour with alpha")
            << QVariant(QColor(10, 20, 30, 40)) << QVariant(QColor(Qt::red));
        QTest::newRow("font") << QVariant(QFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold,
            true)) << QVariant(QFont());
        QTest::newRow("size") << QVariant(QSize(600, 400)) << QVariant(QSize());
        QTest::newRow("point") << QVariant(QPoint(-5, 9)) << QVariant(QPoint());
        QTest::newRow("rect") << QVariant(QRect(1, 2, 3, 4)) << QVariant(QRect());
        // The 123 milliseconds catch a format that stops at whole seconds.
        QTest::newRow("date-time")
            << QVariant(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 123), Qt::UTC))
            << QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    }
    // Writes the value, syncs, opens the file again and compares. Decoys under the same key in a
    // neighbouring group, a nested group and a second file show that the lookup uses file, group
    // path and key together.
    void typedRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, otherDefault);
        // Each row uses the same two file names, and init() runs between the rows.
        const QString file = QStringLiteral("roundtriprc");
        {
            // The block limits the life of the handles. As sharingAndRelease() shows, openConfig()
            // returns the object already open while a handle to it exists, and the checks below
            // would then read memory instead of the file.
            ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(file);
            ZuvoConfigGroup group(config, QStringLiteral("RostrelView::Aggregations"));
            group.writeEntry(QStringLiteral("value"), value);
            // The same key in a neighbouring group and a nested one must stay apart.
            config->group(QStringLiteral("SetForStorageModel12:9"))
                .writeEntry(QStringLiteral("value"), QStringLiteral("other"));
            group.group(QStringLiteral("Child"))
                .writeEntry(QStringLiteral("value"), QStringLiteral("nested"));
            // And so must the same group and key of another file.
            ZuvoSharedConfig::Ptr other = ZuvoSharedConfig::openConfig(QStringLiteral("otherrc"));
            other->group(QStringLiteral("RostrelView::Aggregations"))
                .writeEntry(QStringLiteral("value"), otherDefault);
            QVERIFY(other->sync());
            QVERIFY(config->sync());
        }
        ZuvoTest::resetSingletons();
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(file);
        const ZuvoConfigGroup group = config->group(QStringLiteral("RostrelView::Aggregations"));
        QVERIFY(group.hasKey(QStringLiteral("value")));
        const QVariant read = group.readEntry(QStringLiteral("value"), otherDefault);
        // Checked apart from the value because QVariant compares numbers of different types by
        // value: an int 5 equals a uint 5.
        QCOMPARE(read.metaType(), value.metaType());
        if (value.metaType().id() == QMetaType::QFont) {
            QCOMPARE(valueText(read), valueText(value));
        } else {
            QCOMPARE(read, value);
        }
        QCOMPARE(config->group(QStringLiteral("SetForStorageModel12:9"))
                     .readEntry(QStringLiteral("value"), QString()),
            QStringLiteral("other"));
        QCOMPARE(group.group(QStringLiteral("Child")).readEntry(QStringLiteral("value"), QString()),
            QStringLiteral("nested"));
        // Only top-level groups are listed, in the order they were first written; Child appears in
        // the list of its parent. The colons in both names are plain characters and do not split a
        // name into levels.
        QCOMPARE(config->groupList(),
            (QStringList { QStringLiteral("RostrelView::Aggregations"),
                QStringLiteral("SetForStorageModel12:9") }));
        QCOMPARE(group.groupList(), QStringList { QStringLiteral("Child") });
        // The roles are swapped here: otherrc holds otherDefault and value is the fallback.
        // Getting value back would mean that the entry was missing or that the two files were
        // mixed up.
        const QVariant fromOther = ZuvoSharedConfig::openConfig(QStringLiteral("otherrc"))
                                       ->group(QStringLiteral("RostrelView::Aggregations"))
                                       .readEntry(QStringLiteral("value"), value);
        if (value.metaType().id() == QMetaType::QFont) {
            QCOMPARE(valueText(fromOther), valueText(otherDefault));
        } else {
            QCOMPARE(fromOther, otherDefault);
        }
    }

    // The type of the default argument decides how the stored entry is converted. Nothing is
    // synced before the reads, so they also show that a written entry can be read at once.
    void typedTemplateReads()
    {
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("typedrc"));
        ZuvoConfigGroup group = config->group(QStringLiteral("Filter"));
        group.writeEntry(QStringLiteral("NumberFilter"), 5);
        group.writeEntry(QStringLiteral("searchOptions"), QStringLiteral("3"));
        group.writeEntry(QStringLiteral("flag"), true);
        group.writeEntry(QStringLiteral("name"), "plain");
        group.writeEntry(QStringLiteral("ids"), QList<int> { 1, 2 });
        // A number written as a number and one written as text read back alike.
        QCOMPARE(group.readEntry(QStringLiteral("NumberFilter"), 0), 5);
        QCOMPARE(group.readEntry(QStringLiteral("searchOptions"), 0), 3);
        // The conversion works the other way too: the int 5 asked for as a string gives its
        // digits.
        QCOMPARE(group.readEntry(QStringLiteral("NumberFilter"), QString()), QStringLiteral("5"));
        QCOMPARE(group.readEntry(QStringLiteral("flag"), false), true);
        // A plain C string as default gives a QString back.
        QCOMPARE(group.readEntry(QStringLiteral("name"), "x"), QStringLiteral("plain"));
        QCOMPARE(group.readEntry(QStringLiteral("ids"), QList<int>()), (QList<int> { 1, 2 }));
        QCOMPARE(group.readEntry(QStringLiteral("missing"), 17), 17);
        // Text that is no number reads as the default rather than as 0.
        QCOMPARE(group.readEntry(QStringLiteral("name"), 17), 17);
        // The same fallback holds for other types: "plain" is neither a list of ints nor a colour,
        // so the list { 9 } and blue come back.
        QCOMPARE(group.readEntry(QStringLiteral("name"), QList<int> { 9 }), QList<int> { 9 });
        QCOMPARE(group.readEntry(QStringLiteral("name"), QColor(Qt::blue)), QColor(Qt::blue));
    }

    // Compares the whole file byte by byte, since users' existing files depend on this form. A
    // change in escaping, number format or order that still survives a round trip would fail only
    // here.
    void stableFileFormat()
    {
        {
            ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("formatrc"));
            ZuvoConfigGroup reader = config->group(QStringLiteral("Reader"));
            reader.writeEntry(QStringLiteral("htmlMail"), true);
            reader.writeEntry(QStringLiteral("ZoomFactor"), 100.0);
            reader.writeEntry(QStringLiteral("ScamDetectionWhiteList"),
                QStringList { QStringLiteral("a@x"), QStringLiteral("b,c@y") });
            reader.writeEntry(QStringLiteral("header"), QStringLiteral(" two\nlines "));
            config->group(QStringLiteral("DKIM Key Record #0"))
                .writeEntry(QStringLiteral("Color"), QColor(1, 2, 3));
            QVERIFY(config->sync());
        }
        // Groups and keys stand in the order they were written, with a blank line between groups.
        // 100.0 loses its fraction, the comma inside b,c@y gets a backslash while the separating
        // one does not, the line break becomes a backslash and n, and the blanks at both ends of
        // the header text become \x20.
        QCOMPARE(fileContents(userFile(QStringLiteral("formatrc"))),
            QByteArray("[Reader]\n"
                       "htmlMail=true\n"
                       "ZoomFactor=100\n"
                       "ScamDetectionWhiteList=a@x,b\\,c@y\n"
                       "header=\\x20two\\nlines\\x20\n"
                       "\n"
                       "[DKIM Key Record #0]\n"
                       "Color=1,2,3\n"));
    }

    void groupsAndEntries()
    {
        // The group order 2, 10, 1 is neither alphabetical (1, 10, 2) nor numerical (1, 2, 10), so
        // the list checked next can only match if the order of the file is kept.
        writeFile(userFile(QStringLiteral("groupsrc")),
            "[Filter_2]\nname=b\n\n[Filter_10]\nname=c\nempty=\n\n[Filter_1]\nname=a\n\n[Empty]\n");
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("groupsrc"));
        QCOMPARE(config->groupList(),
            (QStringList { QStringLiteral("Filter_2"), QStringLiteral("Filter_10"),
                QStringLiteral("Filter_1") }));
        // A group header without keys does not make a group: Empty is neither listed nor found.
        QVERIFY(!config->hasGroup(QStringLiteral("Empty")));
        ZuvoConfigGroup ten = config->group(QStringLiteral("Filter_10"));
        // An empty value is a value: it differs from a missing key.
        QVERIFY(ten.hasKey(QStringLiteral("empty")));
        QCOMPARE(ten.readEntry(QStringLiteral("empty"), QStringLiteral("default")), QString());
        QVERIFY(!ten.hasKey(QStringLiteral("missing")));
        // Keys keep the file's order as well; sorted, "empty" would come before "name".
        QCOMPARE(ten.keyList(), (QStringList { QStringLiteral("name"), QStringLiteral("empty") }));
        QCOMPARE(ten.entryMap().value(QStringLiteral("name")), QStringLiteral("c"));

        // Deletions and additions show in the open config at once, before the sync below writes
        // them.
        ten.deleteEntry(QStringLiteral("empty"));
        QVERIFY(!ten.hasKey(QStringLiteral("empty")));
        config->deleteGroup(QStringLiteral("Filter_2"));
        QVERIFY(!config->hasGroup(QStringLiteral("Filter_2")));
        config->group(QStringLiteral("Filter_3"))
            .writeEntry(QStringLiteral("name"), QStringLiteral("d"));
        // The new group goes to the end, and the remaining ones keep their places.
        QCOMPARE(config->groupList(),
            (QStringList { QStringLiteral("Filter_10"), QStringLiteral("Filter_1"),
                QStringLiteral("Filter_3") }));
        QVERIFY(config->sync());
        // The rewritten file holds only groups that still have entries, so the bare [Empty] header
        // goes along with the deleted group and key.
        QCOMPARE(fileContents(userFile(QStringLiteral("groupsrc"))),
            QByteArray("[Filter_10]\nname=c\n\n[Filter_1]\nname=a\n\n[Filter_3]\nname=d\n"));
    }

    // Checks when two openConfig() calls share one object and when that object writes its changes
    // without a sync() call.
    void sharingAndRelease()
    {
        ZuvoSharedConfig::Ptr a = ZuvoSharedConfig::openConfig(QStringLiteral("phishingurlrc"));
        ZuvoSharedConfig::Ptr b = ZuvoSharedConfig::openConfig(QStringLiteral("phishingurlrc"));
        // The same name and the same flags give the very same object, while other flags give a
        // separate one, as the next check shows.
        QCOMPARE(a.data(), b.data());
        QVERIFY(
            ZuvoSharedConfig::openConfig(QStringLiteral("phishingurlrc"), ZuvoConfig::SimpleConfig)
            != a);
        // Written through b and read through a without a sync, which works because both point to
        // one object.
        b->group(QStringLiteral("Phishing")).writeEntry(QStringLiteral("checked"), 3);
        QCOMPARE(a->group(QStringLiteral("Phishing")).readEntry(QStringLiteral("checked"), 0), 3);

        // A group taken from the object keeps it alive after every Ptr is gone; the last release
        // writes what was not synced.
        ZuvoConfigGroup kept = a->group(QStringLiteral("Phishing"));
        a.reset();
        b.reset();
        kept.writeEntry(QStringLiteral("more"), QStringLiteral("yes"));
        // Dropping both pointers wrote nothing, because kept still holds the config.
        QVERIFY(fileContents(userFile(QStringLiteral("phishingurlrc"))).isEmpty());
        // Assigning an empty group releases the last reference, which triggers the write. Both
        // entries arrive, the one made through b and the one made through kept.
        kept = ZuvoConfigGroup();
        QCOMPARE(fileContents(userFile(QStringLiteral("phishingurlrc"))),
            QByteArray("[Phishing]\nchecked=3\nmore=yes\n"));
    }

    // A ZuvoConfig on the stack takes an absolute path as it is. No sync() is called, so the value
    // can only reach the second object because the first one writes when it is destroyed at the
    // end of the block.
    void plainConfigObject()
    {
        const QString exportPath = ZuvoTest::testRoot() + QStringLiteral("/export/filters.cfg");
        {
            ZuvoConfig config(exportPath, ZuvoConfig::SimpleConfig);
            QCOMPARE(config.filePath(), exportPath);
            config.group(QStringLiteral("LDAP")).writeEntry(QStringLiteral("NumSelectedHosts"), 2);
        }
        ZuvoConfig again(exportPath);
        QCOMPARE(
            again.group(QStringLiteral("LDAP")).readEntry(QStringLiteral("NumSelectedHosts"), 0),
            2);
    }

    // Two writers, one file: sync() has to merge with what is on disk now, not write back what it
    // read when the config was opened.
    void syncKeepsOtherWritersEntries()
    {
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("mergerc"));
        config->group(QStringLiteral("A")).writeEntry(QStringLiteral("mine"), 1);
        // Another process writes the file meanwhile.
        writeFile(userFile(QStringLiteral("mergerc")), "[A]\ntheirs=2\nmine=0\n\n[B]\nx=y\n");
        // Only the key changed here replaces the one on disk: mine goes from 0 to 1, while
        // theirs=2 and group B stay. The order of the file on disk is kept too, so mine stands
        // after theirs.
        QVERIFY(config->sync());
        QCOMPARE(fileContents(userFile(QStringLiteral("mergerc"))),
            QByteArray("[A]\ntheirs=2\nmine=1\n\n[B]\nx=y\n"));
        // The merge also goes the other way: after the sync the open config knows the entries the
        // other process added.
        QCOMPARE(config->group(QStringLiteral("B")).readEntry(QStringLiteral("x"), QString()),
            QStringLiteral("y"));
    }

    // Rereading the file must neither lose a change that was not synced nor hold on to it for
    // good.
    void reparseKeepsPendingChanges()
    {
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("reparserc"));
        config->group(QStringLiteral("G"))
            .writeEntry(QStringLiteral("pending"), QStringLiteral("kept"));
        config->reparseConfiguration();
        QCOMPARE(config->group(QStringLiteral("G")).readEntry(QStringLiteral("pending"), QString()),
            QStringLiteral("kept"));
        // After the first reparse the change no longer counts as pending. This matters for the
        // second one: a change still pending would win again and hide the value written from
        // outside.
        QVERIFY(!config->isDirty());
        writeFile(userFile(QStringLiteral("reparserc")), "[G]\npending=changed outside\n");
        config->reparseConfiguration();
        QCOMPARE(config->group(QStringLiteral("G")).readEntry(QStringLiteral("pending"), QString()),
            QStringLiteral("changed outside"));
    }

    // A regular file stands where a folder would have to be, so the path below it cannot be
    // created. Unlike removed write permissions, this also stops a test run as root.
    void unwritableFileReportsFailure()
    {
        const QString blocker = ZuvoTest::testRoot() + QStringLiteral("/blocker");
        writeFile(blocker, "a file, not a folder");
        ZuvoConfig config(blocker + QStringLiteral("/sub/x.rc"), ZuvoConfig::SimpleConfig);
        config.group(QStringLiteral("G")).writeEntry(QStringLiteral("k"), 1);
        QVERIFY(!config.sync());
        // The change stays pending rather than being dropped silently.
        QVERIFY(config.isDirty());
        // The destructor writes pending changes, as plainConfigObject() relies on; clearing them
        // avoids another attempt at the path that cannot be written.
        config.markAsClean();
    }

    // Builds four layers with overlapping keys and checks which one wins. From strongest to
    // weakest: the user's cascaderc, the one in high, then the one in low; zuvoglobals adds its
    // own keys but loses to the user's file and to high.
    void cascadeOfSystemFiles()
    {
        const QString high = ZuvoTest::testRoot() + QStringLiteral("/etc/high");
        const QString low = ZuvoTest::testRoot() + QStringLiteral("/etc/low");
        const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
        // The list is separated by colons and the directory named first takes precedence, so high
        // has to come before low. It must be set before the config is opened.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(high + QLatin1Char(':') + low));
        writeFile(low + QStringLiteral("/cascaderc"),
            "[G]\nlowOnly=low\nboth=low\nuser=low\n\n[LowGroup]\nk=v\n");
        writeFile(high + QStringLiteral("/cascaderc"), "[G]\nboth=high\nuser=high\n");
        writeFile(userFile(QStringLiteral("cascaderc")), "[G]\nuser=user\n");
        // The key "global" exists only here, which makes it the marker for whether this file was
        // read; "user" is repeated to show that it loses to cascaderc.
        writeFile(userFile(QStringLiteral("zuvoglobals")), "[G]\nglobal=g\nuser=global\n");
        {
            ZuvoSharedConfig::Ptr config
                = ZuvoSharedConfig::openConfig(QStringLiteral("cascaderc"));
            ZuvoConfigGroup group = config->group(QStringLiteral("G"));
            QCOMPARE(group.readEntry(QStringLiteral("lowOnly"), QString()), QStringLiteral("low"));
            QCOMPARE(group.readEntry(QStringLiteral("both"), QString()), QStringLiteral("high"));
            QCOMPARE(group.readEntry(QStringLiteral("user"), QString()), QStringLiteral("user"));
            QCOMPARE(group.readEntry(QStringLiteral("global"), QString()), QStringLiteral("g"));
            // True because a system file holds a value behind the user's own; a key found nowhere
            // has none.
            QVERIFY(group.hasDefault(QStringLiteral("user")));
            QVERIFY(!group.hasDefault(QStringLiteral("unknown")));
            QCOMPARE(config->groupList(),
                (QStringList { QStringLiteral("G"), QStringLiteral("LowGroup") }));

            // Hides the user's layer without changing it: "user" reads as high instead of user.
            // The group was taken earlier and follows the switch, since it works on the same
            // config.
            config->setReadDefaults(true);
            QCOMPARE(group.readEntry(QStringLiteral("user"), QString()), QStringLiteral("high"));
            config->setReadDefaults(false);

            // Removing the user's value lets the system value show; system files are never written.
            group.revertToDefault(QStringLiteral("user"));
            // The result is high, not global, so the system cascaderc also ranks above
            // zuvoglobals.
            QCOMPARE(group.readEntry(QStringLiteral("user"), QString()), QStringLiteral("high"));
            QVERIFY(config->sync());
            QCOMPARE(fileContents(high + QStringLiteral("/cascaderc")),
                QByteArray("[G]\nboth=high\nuser=high\n"));
            // The reverted key was the only entry in the user's file, so neither it nor its [G]
            // header may remain.
            QCOMPARE(fileContents(userFile(QStringLiteral("cascaderc"))), QByteArray());
        }
        {
            // SimpleConfig leaves out both the system files and zuvoglobals. NoGlobals below
            // leaves out only the latter, so "both" is still found there and "global" is not.
            ZuvoSharedConfig::Ptr simple = ZuvoSharedConfig::openConfig(
                QStringLiteral("cascaderc"), ZuvoConfig::SimpleConfig);
            QVERIFY(!simple->group(QStringLiteral("G")).hasKey(QStringLiteral("both")));
            QVERIFY(!simple->group(QStringLiteral("G")).hasKey(QStringLiteral("global")));
            ZuvoSharedConfig::Ptr noGlobals
                = ZuvoSharedConfig::openConfig(QStringLiteral("cascaderc"), ZuvoConfig::NoGlobals);
            QVERIFY(noGlobals->group(QStringLiteral("G")).hasKey(QStringLiteral("both")));
            QVERIFY(!noGlobals->group(QStringLiteral("G")).hasKey(QStringLiteral("global")));
        }
        // The environment belongs to the whole process, so the old list is put back for the tests
        // that follow.
        qputenv("XDG_CONFIG_DIRS", oldDirs);
    }

    // Covers the [$i] marker at its three levels: behind a key, behind a group header and alone at
    // the top of a file.
    void immutability()
    {
        const QString system = ZuvoTest::systemConfigDir();
        writeFile(system + QStringLiteral("/lockedrc"),
            "[Open]\nfree=system\nlocked[$i]=system\n\n[Closed][$i]\nk=system\n");
        // The user's file tries to override each entry. Only free, which carries no marker, takes
        // the user's value.
        writeFile(userFile(QStringLiteral("lockedrc")),
            "[Open]\nfree=user\nlocked=user\n\n[Closed]\nk=user\nother=user\n");
        ZuvoSharedConfig::Ptr config = ZuvoSharedConfig::openConfig(QStringLiteral("lockedrc"));
        ZuvoConfigGroup open = config->group(QStringLiteral("Open"));
        ZuvoConfigGroup closed = config->group(QStringLiteral("Closed"));
        QCOMPARE(open.readEntry(QStringLiteral("free"), QString()), QStringLiteral("user"));
        QCOMPARE(open.readEntry(QStringLiteral("locked"), QString()), QStringLiteral("system"));
        QVERIFY(open.isEntryImmutable(QStringLiteral("locked")));
        QVERIFY(!open.isEntryImmutable(QStringLiteral("free")));
        QVERIFY(!open.isImmutable());
        QVERIFY(closed.isImmutable());
        // "other" exists only in the user's file, yet it counts as locked and is not found: a
        // locked group accepts no additional keys either.
        QVERIFY(closed.isEntryImmutable(QStringLiteral("other")));
        QCOMPARE(closed.readEntry(QStringLiteral("k"), QString()), QStringLiteral("system"));
        QVERIFY(!closed.hasKey(QStringLiteral("other")));

        // Writes and deletions on locked entries have no effect, and the system values below are
        // unchanged.
        open.writeEntry(QStringLiteral("locked"), QStringLiteral("changed"));
        closed.writeEntry(QStringLiteral("k"), QStringLiteral("changed"));
        closed.deleteGroup();
        QCOMPARE(open.readEntry(QStringLiteral("locked"), QString()), QStringLiteral("system"));
        QCOMPARE(closed.readEntry(QStringLiteral("k"), QString()), QStringLiteral("system"));
        // A locked group does not lock the config as a whole; this takes the marker at the top of
        // a file, as in the next step.
        QVERIFY(!config->isImmutable());

        // The marker stands before the first group, so it covers the whole file, although this is
        // the user's own file. Its value v can still be read.
        writeFile(userFile(QStringLiteral("wholerc")), "[$i]\n[G]\nk=v\n");
        ZuvoSharedConfig::Ptr whole = ZuvoSharedConfig::openConfig(QStringLiteral("wholerc"));
        QVERIFY(whole->isImmutable());
        whole->group(QStringLiteral("G")).writeEntry(QStringLiteral("k"), QStringLiteral("w"));
        QCOMPARE(whole->group(QStringLiteral("G")).readEntry(QStringLiteral("k"), QString()),
            QStringLiteral("v"));
        // The rejected write leaves nothing pending, so no later sync would try to store it.
        QVERIFY(!whole->isDirty());
    }

    // Reads an entry that has a German variant under two locales, then writes a localized entry
    // and checks its key in the file.
    void languageVariants()
    {
        const QString system = ZuvoTest::systemConfigDir();
        QVERIFY(QFile::copy(
            ZUVO_TEST_DATA("pelorin.antispamrc"), system + QStringLiteral("/pelorin.antispamrc")));
        ZuvoSharedConfig::Ptr config
            = ZuvoSharedConfig::openConfig(QStringLiteral("pelorin.antispamrc"));
        const ZuvoConfigGroup tool = config->group(QStringLiteral("Spamtool #1"));
        QCOMPARE(
            tool.readEntry(QStringLiteral("ScoreName"), QString()), QStringLiteral("SpamAssassin"));
        // The config and the group were opened under the C locale and are not opened again; the
        // next read still gives the German text, so changing the default locale takes effect on
        // open configs.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(tool.readEntry(QStringLiteral("ScoreName"), QString()),
            QStringLiteral("SpamAssassin (deutsch)"));
        QCOMPARE(tool.readEntryUntranslated(QStringLiteral("ScoreName")),
            QStringLiteral("SpamAssassin"));
        QCOMPARE(tool.readEntry(QStringLiteral("ScoreValueRegexp"), QString()),
            QStringLiteral("(?:hits|score)=([\\d\\.\\-]+)\\s"));
        QCOMPARE(tool.readEntry(QStringLiteral("DetectionOnly"), false), true);
        QVERIFY(tool.isEntryImmutable(QStringLiteral("DetectionOnly")));
        // Variants belong to their plain key: ScoreName is listed once, and ScoreName[de] is not a
        // key of its own.
        QCOMPARE(tool.keyList().count(QStringLiteral("ScoreName")), 1);
        QVERIFY(!tool.keyList().contains(QStringLiteral("ScoreName[de]")));
        QCOMPARE(
            config->group(QStringLiteral("General")).readEntry(QStringLiteral("tools count"), 0),
            1);

        // The locale is still German for Germany. The localized write puts its full name behind
        // the key, so the file gets Name[de_DE] and no plain Name entry.
        ZuvoSharedConfig::Ptr user = ZuvoSharedConfig::openConfig(QStringLiteral("localizedrc"));
        user->group(QStringLiteral("G"))
            .writeEntry(QStringLiteral("Name"), QStringLiteral("Hallo"), ZuvoConfig::Localized);
        QVERIFY(user->sync());
        QCOMPARE(fileContents(userFile(QStringLiteral("localizedrc"))),
            QByteArray("[G]\nName[de_DE]=Hallo\n"));
    }

    // Without a name, openConfig() uses the application name plus "rc" in the user's configuration
    // folder, and openStateConfig() the name plus "staterc" in the folder named by XDG_STATE_HOME.
    void mainAndStateConfig()
    {
        const QString app = QCoreApplication::applicationName();
        ZuvoSharedConfig::Ptr main = ZuvoSharedConfig::openConfig();
        QCOMPARE(main->filePath(), userFile(app + QStringLiteral("rc")));
        ZuvoSharedConfig::Ptr state = ZuvoSharedConfig::openStateConfig();
        QCOMPARE(state->filePath(),
            QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QLatin1Char('/') + app
                + QStringLiteral("staterc"));
        state->group(QStringLiteral("MimePartTree"))
            .writeEntry(QStringLiteral("State"), QByteArray("\x01\x02"));
        QVERIFY(state->sync());
        QVERIFY(QFile::exists(state->filePath()));
        // The main config was opened but not changed, and syncing the state config must not create
        // its file.
        QVERIFY(!QFile::exists(main->filePath()));
    }
};

// The font rows need a GUI application object. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
ZUVO_TEST_GUI_MAIN(TestZuvoConfig)
#include "tst_zuvoconfig.moc"
