// The user's DKIM rules: the rule value, the rule store in "dkimsettingsrc" with its import and
// export files, and the rules generated for verified senders.
#include "dkimtestutil.h"

#include "medulo/dkim/dkimgeneraterulejob.h"
#include "medulo/dkim/dkimmanagerrules.h"
#include "medulo/dkim/dkimrule.h"
#include "testsupport/testenvironment.h"
#include "zuvoconfig/zuvoconfig.h"
#include "zuvoconfig/zuvoconfiggroup.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Medulo;
using namespace DKIMTest;
using RuleType = DKIMRule::RuleType;
using Result = DKIMCheckSignatureJob::CheckSignatureResult;
using Status = DKIMCheckSignatureJob::DKIMStatus;

// Lets addColumn() and QFETCH() carry lists of rules in the data of shouldLoadRuleGroups(). The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Medulo::DKIMRule>)

namespace
{
// The folder in which importRules() looks for a file given by its bare name.
QString configDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Reads the group names through a configuration object of its own, so the tests see what is in the
// file and not what the store holds in memory. The names come in the order of the file, and the
// comparisons with expected lists depend on it.
QStringList groupsOf(const QString &path)
{
    const ZuvoConfig config(path, ZuvoConfig::NoGlobals);
    return config.groupList();
}

// The default arguments match those of a fresh DKIMRule, as checked in shouldHaveDefaults():
// priority 1000, enabled, no signing domains, no list id. A rule built here without them therefore
// equals one loaded from a group that lacks these entries.
DKIMRule rule(const QString &from, const QString &domain, RuleType type,
    const QList<QString> &sdids = {}, int priority = 1000, bool enabled = true,
    const QString &listId = {})
{
    DKIMRule r;
    r.setFrom(from);
    r.setDomain(domain);
    r.setRuleType(type);
    r.setSignedDomainIdentifier(sdids);
    r.setPriority(priority);
    r.setEnabled(enabled);
    r.setListId(listId);
    return r;
}

// A stored key, which shares the settings file with the rules. Tests put it in front of rule
// groups to check that loading passes over it and that writing and clearing leave it alone. The
// empty line at the end allows a group to be appended directly.
const QByteArray keyGroup = "[DKIM Key Record #0]\n"
                            "Domain=example.org\n"
                            "Key=v=DKIM1; k=rsa; p=AAAA\n"
                            "Selector=s1\n\n";

// The result of a valid signature, as the rule job gets it. The sender address and the signing
// domain are separate arguments so that they can disagree, as with mail sent through a third
// party. For "example.org" the auid becomes "@example.org".
Result verified(const QString &from, const QString &signedBy)
{
    Result result;
    result.status = Status::Valid;
    result.fromEmail = from;
    result.signedBy = signedBy;
    result.auid = QLatin1Char('@') + signedBy;
    return result;
}
}

// The tests climb from the rule value to the store and then to the job that fills it. The store is
// a singleton that outlives a single check, so tests that need it to start from a given file write
// that file first, call resetSingletons() and then ask for self(). A pointer to the store from
// before the reset is not used after it.
class DKIMRuleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each row of a data-driven test as well. The row "no file" of
    // shouldLoadRuleGroups() depends on that, since the rows before it have written one.
    void init() { removeSettings(); }

    void shouldHaveDefaults()
    {
        const DKIMRule r;
        QCOMPARE(r.priority(), 1000);
        QVERIFY(r.enabled());
        QCOMPARE(r.ruleType(), RuleType::Unknown);
        QVERIFY(r.signedDomainIdentifier().isEmpty());
        QVERIFY(r.domain().isEmpty());
        QVERIFY(r.from().isEmpty());
        QVERIFY(r.listId().isEmpty());
        // A fresh rule is not valid: it has no domain, no sender and no known type.
        QVERIFY(!r.isValid());
    }

    // A rule needs a domain, a sender and a type other than Unknown. The three failing rows each
    // leave out one of these and fill in the other two.
    void shouldTellValidity_data()
    {
        QTest::addColumn<DKIMRule>("rule");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << rule(
            QStringLiteral("a@example.org"), QStringLiteral("example.org"), RuleType::MustBeSigned)
                                  << true;
        QTest::newRow("no domain")
            << rule(QStringLiteral("a@example.org"), {}, RuleType::MustBeSigned) << false;
        QTest::newRow("no sender")
            << rule({}, QStringLiteral("example.org"), RuleType::CanBeSigned) << false;
        QTest::newRow("no type") << rule(QStringLiteral("*"), QStringLiteral("example.org"),
            RuleType::Unknown) << false;
        // Being switched off doesn't make a rule invalid, nor does priority 0 or an empty list of
        // signing domains. Such a rule has to survive loading, or a user's disabled rules would be
        // lost.
        QTest::newRow("disabled, no sdid, priority 0") << rule(QStringLiteral("*"),
            QStringLiteral("example.org"), RuleType::IgnoreEmailNotSigned, {}, 0, false)
                                                       << true;
    }

    void shouldTellValidity()
    {
        QFETCH(DKIMRule, rule);
        QFETCH(bool, valid);
        QCOMPARE(rule.isValid(), valid);
    }

    // Each row after the first changes a single field and then starts again from the base, so a
    // field forgotten in the comparison fails under its own name.
    void shouldCompareAllFields_data()
    {
        const DKIMRule base = rule(QStringLiteral("a@example.org"), QStringLiteral("example.org"),
            RuleType::MustBeSigned,
            { QStringLiteral("example.org"), QStringLiteral("mail.example.org") }, 10, true,
            QStringLiteral("list.example.org"));
        QTest::addColumn<DKIMRule>("other");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << DKIMRule(base) << true;
        DKIMRule r = base;
        // The same two domains in reverse order make a different rule: the list is compared
        // element by element, not as a set.
        r.setSignedDomainIdentifier(
            { QStringLiteral("mail.example.org"), QStringLiteral("example.org") });
        QTest::newRow("sdid order") << r << false;
        r = base;
        // Sender addresses are compared exactly, so one capital letter is enough to make another
        // rule.
        r.setFrom(QStringLiteral("A@example.org"));
        QTest::newRow("sender case") << r << false;
        r = base;
        r.setPriority(11);
        QTest::newRow("priority") << r << false;
        r = base;
        r.setEnabled(false);
        QTest::newRow("enabled") << r << false;
        r = base;
        r.setListId({});
        QTest::newRow("list id") << r << false;
        r = base;
        r.setRuleType(RuleType::CanBeSigned);
        QTest::newRow("type") << r << false;
        r = base;
        r.setDomain(QStringLiteral("example.com"));
        QTest::newRow("domain") << r << false;
    }

    void shouldCompareAllFields()
    {
        QFETCH(DKIMRule, other);
        QFETCH(bool, equal);
        // Has to stay the same as the base in the data function. If one of them is changed alone,
        // the row "same" fails, and the others no longer differ in just one field.
        const DKIMRule base = rule(QStringLiteral("a@example.org"), QStringLiteral("example.org"),
            RuleType::MustBeSigned,
            { QStringLiteral("example.org"), QStringLiteral("mail.example.org") }, 10, true,
            QStringLiteral("list.example.org"));
        QCOMPARE(base == other, equal);
        // Both operators are checked with each row, so they cannot drift apart.
        QCOMPARE(base != other, !equal);
    }

    void shouldPrintAndStreamTheType()
    {
        QString text;
        QDebug(&text) << rule(QStringLiteral("a@example.org"), QStringLiteral("example.org"),
            RuleType::CanBeSigned, { QStringLiteral("example.org") }, 7, false,
            QStringLiteral("l"));
        // The text is matched exactly, including the two spaces after a label and the missing
        // colon after mPriority. The whole output is shown on failure, as a bare "contains" would
        // not tell what was printed instead.
        QVERIFY2(text.contains(QLatin1String("mDomain:  \"example.org\"")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("mEnabled:  false")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("CanBeSigned")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("mPriority  7")), qPrintable(text));
        QVERIFY(text.indexOf(QLatin1String("mDomain"))
            < text.indexOf(QLatin1String("mSignedDomainIdentifier")));
        QVERIFY(text.indexOf(QLatin1String("mListId")) < text.indexOf(QLatin1String("mPriority")));

        // Looking a type up by name works only once it is registered with the meta-object system,
        // under its full name with the namespace.
        QVERIFY(QMetaType::fromName("Medulo::DKIMRule::RuleType").isValid());
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << RuleType::IgnoreEmailNotSigned;
        }
        // An enum is streamed as its underlying type, so a single byte means that the type is 8
        // bits wide. With a 32-bit type the same value would take four bytes, 00 00 00 03, and
        // streamed data would no longer match.
        QCOMPARE(bytes, QByteArray("\x03", 1));
    }

    void shouldLoadRuleGroups_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<DKIMRule>>("rules");
        // In the file the type is a number: 1 stands for MustBeSigned, 2 for CanBeSigned and 3 for
        // IgnoreEmailNotSigned, as the rows here show. The signing domains are one entry,
        // separated by commas.
        QTest::newRow("all items")
            << QByteArray("[DKIM Rule #0]\nDomain=example.org\nEnabled=false\nFrom=a@example.org\n"
                          "List-Id=list.example.org\nPriority=5\nRuleType=1\n"
                          "SignedDomainIdentifier=example.org,mail.example.org\n")
            << QList<DKIMRule> { rule(QStringLiteral("a@example.org"),
                   QStringLiteral("example.org"), RuleType::MustBeSigned,
                   { QStringLiteral("example.org"), QStringLiteral("mail.example.org") }, 5, false,
                   QStringLiteral("list.example.org")) };
        // Missing entries fall back to the defaults of a fresh rule: enabled, priority 1000, empty
        // lists. The group number need not start at 0.
        QTest::newRow("defaults for missing items")
            << QByteArray("[DKIM Rule #3]\nDomain=example.org\nFrom=*\nRuleType=2\n")
            << QList<DKIMRule> { rule(
                   QStringLiteral("*"), QStringLiteral("example.org"), RuleType::CanBeSigned) };
        // A number without an enum value is kept as it is. Just Unknown counts as no type, so such
        // a rule is valid and its number isn't lost.
        QTest::newRow("out of range type stays")
            << QByteArray("[DKIM Rule #0]\nDomain=example.org\nFrom=*\nRuleType=9\n")
            << QList<DKIMRule> { rule(
                   QStringLiteral("*"), QStringLiteral("example.org"), static_cast<RuleType>(9)) };
        // The group #0 has no sender and drops out, and the key group is none of the rules'
        // business. The last name is accepted in spite of the text before and after "DKIM Rule
        // #7". That leaves b.example and c.example.
        QTest::newRow("invalid ones and other groups skipped, file order kept")
            << QByteArray(keyGroup
                   + "[DKIM Rule #1]\nDomain=b.example\nFrom=b@b.example\nRuleType=3\n\n"
                     "[DKIM Rule #0]\nDomain=a.example\nRuleType=1\n\n"
                     "[Old DKIM Rule #7 copy]\nDomain=c.example\nFrom=c@c.example\nRuleType=1\n")
            << QList<DKIMRule> {
                   rule(QStringLiteral("b@b.example"), QStringLiteral("b.example"),
                       RuleType::IgnoreEmailNotSigned),
                   rule(QStringLiteral("c@c.example"), QStringLiteral("c.example"),
                       RuleType::MustBeSigned),
               };
        // An empty file content tells the test to write no file at all.
        QTest::newRow("no file") << QByteArray() << QList<DKIMRule>();
    }

    void shouldLoadRuleGroups()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<DKIMRule>, rules);
        if (!file.isEmpty()) {
            writeFile(settingsPath(), file);
        }
        // Makes the store start anew from the file just written.
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerRules::self()->rules(), rules);
        QCOMPARE(DKIMManagerRules::self()->isEmpty(), rules.isEmpty());
    }

    void shouldKeepUnreadableGroupsWhenWriting()
    {
        // The sender and domain are there, but type 0 keeps this group from being loaded as a
        // rule. SomethingNew belongs to no field of DKIMRule, so it can only survive if the group
        // itself is left in the file, not rebuilt from a loaded rule.
        const QByteArray unreadable = "[DKIM Rule #0]\nDomain=new.example\nFrom=n@new.example\n"
                                      "RuleType=0\nSomethingNew=yes\n\n";
        writeFile(settingsPath(),
            keyGroup + unreadable
                + "[DKIM Rule #1]\nDomain=b.example\nFrom=b@b.example\nRuleType=1\n");
        ZuvoTest::resetSingletons();
        DKIMManagerRules *store = DKIMManagerRules::self();
        QCOMPARE(store->rules().size(), 1);

        const DKIMRule added = rule(
            QStringLiteral("c@c.example"), QStringLiteral("c.example"), RuleType::CanBeSigned);
        // Adding a rule writes the whole list, two rules by now. Number 0 is taken by the
        // unreadable group, so the rules have to get other numbers, or they would overwrite its
        // entries.
        store->addRule(added);
        {
            const ZuvoConfig config(settingsPath(), ZuvoConfig::NoGlobals);
            const ZuvoConfigGroup kept = config.group(QStringLiteral("DKIM Rule #0"));
            QCOMPARE(
                kept.readEntry(QStringLiteral("SomethingNew"), QString()), QStringLiteral("yes"));
            QCOMPARE(
                kept.readEntry(QStringLiteral("Domain"), QString()), QStringLiteral("new.example"));
            QVERIFY(config.hasGroup(QStringLiteral("DKIM Key Record #0")));
            // One kept group and two rules make three. More would mean that old groups were left
            // behind, fewer that a rule was written over another group.
            QCOMPARE(config.groupList().filter(QStringLiteral("DKIM Rule #")).size(), 3);
        }

        // The written file reads back to the same rules, the kept group still skipped.
        ZuvoTest::resetSingletons();
        const QList<DKIMRule> expected { rule(QStringLiteral("b@b.example"),
                                             QStringLiteral("b.example"), RuleType::MustBeSigned),
            added };
        QCOMPARE(DKIMManagerRules::self()->rules(), expected);
        // Saving an empty list removes the rules the store knows and still leaves the group it
        // couldn't read. This is where saveRules({}) and clear() differ: clear() below takes that
        // group out too, and just the key remains.
        DKIMManagerRules::self()->saveRules({});
        QVERIFY(readFile(settingsPath()).contains("SomethingNew=yes"));

        // Clearing is the user asking for no rules at all.
        ZuvoTest::resetSingletons();
        DKIMManagerRules::self()->clear();
        QCOMPARE(groupsOf(settingsPath()), QStringList { QStringLiteral("DKIM Key Record #0") });
    }

    void shouldAddEachRuleOnce()
    {
        DKIMManagerRules *store = DKIMManagerRules::self();
        const DKIMRule r = rule(
            QStringLiteral("a@example.org"), QStringLiteral("example.org"), RuleType::MustBeSigned);
        store->addRule(r);
        // A rule equal in all fields is not added again. With another priority it is a different
        // rule, even for the same sender, and goes to the end of the list.
        store->addRule(r);
        QCOMPARE(store->rules().size(), 1);
        DKIMRule other = r;
        other.setPriority(5);
        store->addRule(other);
        QCOMPARE(store->rules(), (QList<DKIMRule> { r, other }));
        // Written at once, not only at exit.
        QCOMPARE(groupsOf(settingsPath()),
            (QStringList { QStringLiteral("DKIM Rule #0"), QStringLiteral("DKIM Rule #1") }));
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerRules::self()->rules(), (QList<DKIMRule> { r, other }));
    }

    void shouldImportWithoutWriting()
    {
        writeFile(settingsPath(), keyGroup);
        QTemporaryDir dir;
        const QString importFile = dir.filePath(QStringLiteral("rules.txt"));
        // The middle group has no sender and is skipped, so importRules() returns 2, the number of
        // rules taken and not of groups found.
        writeFile(importFile,
            "[DKIM Rule #0]\nDomain=a.example\nFrom=a@a.example\nRuleType=1\n"
            "SignedDomainIdentifier=a.example\n\n"
            "[DKIM Rule #1]\nDomain=b.example\nRuleType=1\n\n"
            "[DKIM Rule #2]\nDomain=c.example\nFrom=*\nRuleType=2\nPriority=3\n");
        DKIMManagerRules *store = DKIMManagerRules::self();
        const DKIMRule present = rule(
            QStringLiteral("p@p.example"), QStringLiteral("p.example"), RuleType::MustBeSigned);
        store->addRule(present);
        const QByteArray before = readFile(settingsPath());

        QCOMPARE(store->importRules(importFile), 2);
        // Importing doesn't look for duplicates the way addRule() does. The second run appends the
        // same two rules again: 1 present + 2 + 2 = 5.
        QCOMPARE(store->importRules(importFile), 2);
        const QList<DKIMRule> expected { present,
            rule(QStringLiteral("a@a.example"), QStringLiteral("a.example"), RuleType::MustBeSigned,
                { QStringLiteral("a.example") }),
            rule(QStringLiteral("*"), QStringLiteral("c.example"), RuleType::CanBeSigned, {}, 3),
            rule(QStringLiteral("a@a.example"), QStringLiteral("a.example"), RuleType::MustBeSigned,
                { QStringLiteral("a.example") }),
            rule(QStringLiteral("*"), QStringLiteral("c.example"), RuleType::CanBeSigned, {}, 3) };
        QCOMPARE(store->rules(), expected);
        // Importing changes the rules in memory alone. The file still holds just the key and the
        // rule added before.
        QCOMPARE(readFile(settingsPath()), before);

        // The next write, here the one at exit, takes them along.
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerRules::self()->rules(), expected);
        QVERIFY(groupsOf(settingsPath()).contains(QStringLiteral("DKIM Key Record #0")));
    }

    void shouldImportFromTheConfigFolderOrNothing()
    {
        // The same folder holds the settings, and the name is passed without a path, so finding
        // the rule shows where bare names are looked up.
        writeFile(configDir() + QStringLiteral("/bare-rules"),
            "[DKIM Rule #4]\nDomain=a.example\nFrom=a@a.example\nRuleType=3\n");
        DKIMManagerRules *store = DKIMManagerRules::self();
        QCOMPARE(store->importRules(QStringLiteral("bare-rules")), 1);
        // A file that doesn't exist counts as one without rules: the result is 0, and the rules
        // already in the store stay.
        QCOMPARE(store->importRules(QStringLiteral("/nonexistent/dir/rules")), 0);
        QCOMPARE(store->rules().size(), 1);

        // An empty name is no file, not the application's own settings.
        QCoreApplication::setApplicationName(QStringLiteral("dkimruletest"));
        // Named after the application, this is the file an empty name could be taken for. It holds
        // a valid rule, so reading it by mistake would return 1 instead of 0, and exporting to it
        // would change its bytes.
        const QString appFile = configDir() + QStringLiteral("/dkimruletestrc");
        writeFile(appFile, "[DKIM Rule #0]\nDomain=b.example\nFrom=b@b.example\nRuleType=1\n");
        // The expected message has to be announced before the call that prints it. The test also
        // fails if the warning doesn't come.
        QTest::ignoreMessage(QtWarningMsg, "No file to import DKIM rules from");
        QCOMPARE(store->importRules(QString()), 0);
        QTest::ignoreMessage(QtWarningMsg, "No file to export DKIM rules to");
        store->exportRules(QString(), {});
        QCOMPARE(readFile(appFile),
            QByteArray("[DKIM Rule #0]\nDomain=b.example\nFrom=b@b.example\nRuleType=1\n"));
        QCOMPARE(store->rules().size(), 1);
    }

    void shouldExport()
    {
        QTemporaryDir dir;
        const QString exportFile = dir.filePath(QStringLiteral("export.txt"));
        // The target already exists. Its old rule group must give way, as the next import would
        // otherwise bring old.example back, while the group that holds no rule stays.
        writeFile(exportFile,
            "[DKIM Rule #5]\nDomain=old.example\nFrom=o@old.example\nRuleType=1\n\n"
            "[Notes]\nText=kept\n");
        const DKIMRule first = rule(QStringLiteral("a@a.example"), QStringLiteral("a.example"),
            RuleType::MustBeSigned, { QStringLiteral("a.example"), QStringLiteral("b.example") }, 2,
            false, QStringLiteral("list.a.example"));
        const DKIMRule second = rule(
            QStringLiteral("*"), QStringLiteral("c.example"), RuleType::IgnoreEmailNotSigned);
        DKIMManagerRules *store = DKIMManagerRules::self();
        store->exportRules(exportFile, { first, second });
        // The notes come first because they were in the file before. The new rules follow,
        // numbered from 0 in the order of the list that was passed.
        QCOMPARE(groupsOf(exportFile),
            (QStringList { QStringLiteral("Notes"), QStringLiteral("DKIM Rule #0"),
                QStringLiteral("DKIM Rule #1") }));
        {
            const ZuvoConfig config(exportFile, ZuvoConfig::NoGlobals);
            const ZuvoConfigGroup group = config.group(QStringLiteral("DKIM Rule #0"));
            // The fallback values passed here, 0, true and an empty string, differ from the
            // expected ones, so an entry missing from the file fails the check.
            QCOMPARE(group.readEntry(QStringLiteral("RuleType"), 0), 1);
            QCOMPARE(group.readEntry(QStringLiteral("Enabled"), true), false);
            QCOMPARE(group.readEntry(QStringLiteral("List-Id"), QString()),
                QStringLiteral("list.a.example"));
        }
        // Export and import carry rules through unchanged.
        QCOMPARE(store->importRules(exportFile), 2);
        QCOMPARE(store->rules(), (QList<DKIMRule> { first, second }));

        // An empty list exports the store's own rules.
        store->saveRules({ second });
        const QString ownFile = dir.filePath(QStringLiteral("own.txt"));
        store->exportRules(ownFile, {});
        QCOMPARE(groupsOf(ownFile), QStringList { QStringLiteral("DKIM Rule #0") });
        // The store is emptied first, so that the rule found afterwards comes from the exported
        // file and not from memory.
        store->clear();
        QCOMPARE(store->importRules(ownFile), 1);
        QCOMPARE(store->rules(), QList<DKIMRule> { second });
    }

    void shouldClearRulesAndKeepKeys()
    {
        writeFile(settingsPath(),
            keyGroup + "[DKIM Rule #0]\nDomain=a.example\nFrom=a@a.example\nRuleType=1\n");
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerRules::self()->rules().size(), 1);
        // Rules and keys share one file, so clearing must take out the rule groups and not the
        // file. The key's value is checked as well as its group name.
        DKIMManagerRules::self()->clear();
        QVERIFY(DKIMManagerRules::self()->isEmpty());
        QCOMPARE(groupsOf(settingsPath()), QStringList { QStringLiteral("DKIM Key Record #0") });
        QVERIFY(readFile(settingsPath()).contains("p=AAAA"));
    }

    void shouldRefuseToGenerateFromInvalidResult()
    {
        // The job is created on the heap and never deleted here, as it deletes itself when done.
        // The QPointer turns null at that moment, which is how the tests see the end of a job.
        QPointer<DKIMGenerateRuleJob> job = new DKIMGenerateRuleJob;
        job->setResult(Result());
        // Both warnings are expected, in addition to start() returning false. A refused job must
        // still go away by itself, which the wait below checks.
        QTest::ignoreMessage(QtWarningMsg, "Rule is not valid");
        QTest::ignoreMessage(QtWarningMsg, "Impossible to start DKIMGenerateRuleJob");
        QVERIFY(!job->start());
        // Waiting runs the event loop, without which a deferred deletion would not take place.
        QVERIFY(QTest::qWaitFor([&job] { return job.isNull(); }));
        QVERIFY(DKIMManagerRules::self()->isEmpty());
    }

    void shouldGenerateRule_data()
    {
        QTest::addColumn<Result>("result");
        QTest::addColumn<bool>("onlyInSdid");
        QTest::addColumn<bool>("generated");
        QTest::newRow("signed by own domain")
            << verified(QStringLiteral("alice@example.org"), QStringLiteral("example.org")) << true
            << true;
        // A subdomain of the signing domain counts as inside it, whatever its case:
        // "mail.Example.org" lies in "example.org".
        QTest::newRow("sender below the signing domain")
            << verified(QStringLiteral("alice@mail.Example.org"), QStringLiteral("example.org"))
            << true << true;
        QTest::newRow("third-party signer")
            << verified(QStringLiteral("alice@example.org"), QStringLiteral("mailer.example"))
            << false << true;
        // The same mail as in the row before, now with the restriction on. The signer's domain
        // doesn't contain the sender's, so no rule comes out.
        QTest::newRow("third-party signer, only inside sdid")
            << verified(QStringLiteral("alice@example.org"), QStringLiteral("mailer.example"))
            << true << false;
        // "badexample.org" ends in the text "example.org" but is another domain. Comparing the
        // endings without the dot in front would take it for a subdomain.
        QTest::newRow("look-alike domain is not inside")
            << verified(QStringLiteral("alice@badexample.org"), QStringLiteral("example.org"))
            << true << false;
        // The restriction is off here, so the missing address alone is what prevents the rule.
        QTest::newRow("no sender address")
            << verified(QString(), QStringLiteral("example.org")) << false << false;
    }

    void shouldGenerateRule()
    {
        QFETCH(Result, result);
        QFETCH(bool, onlyInSdid);
        QFETCH(bool, generated);
        QPointer<DKIMGenerateRuleJob> job = new DKIMGenerateRuleJob;
        job->setResult(result);
        job->setOnlyIfSenderInSDID(onlyInSdid);
        // Starting succeeds for all these rows, also where no rule is generated. Finding nothing
        // to add is a normal end, unlike the result refused in
        // shouldRefuseToGenerateFromInvalidResult().
        QVERIFY(job->start());
        QVERIFY(QTest::qWaitFor([&job] { return job.isNull(); }));
        const QList<DKIMRule> rules = DKIMManagerRules::self()->rules();
        if (!generated) {
            QVERIFY(rules.isEmpty());
            return;
        }
        const DKIMRule expected
            = rule(result.fromEmail, result.fromEmail.section(QLatin1Char('@'), 1),
                RuleType::MustBeSigned, { result.signedBy });
        QCOMPARE(rules, QList<DKIMRule> { expected });
        QVERIFY(expected.isValid());
        // In the file too, so that it survives the run.
        ZuvoTest::resetSingletons();
        QCOMPARE(DKIMManagerRules::self()->rules(), QList<DKIMRule> { expected });
    }

    void shouldLeaveTheUsersRuleForASender()
    {
        // Apart from being disabled, this is the rule the job would generate for the sender. As
        // the comparison of rules includes that field, the check for equal rules in addRule()
        // would let an enabled copy in. The job has to respect a rule for the sender itself, or it
        // would undo the user's choice.
        DKIMRule disabled = rule(QStringLiteral("alice@example.org"), QStringLiteral("example.org"),
            RuleType::MustBeSigned, { QStringLiteral("example.org") }, 1000, false);
        DKIMManagerRules::self()->addRule(disabled);
        // Run twice, as the sender's next mail would do, to check that a repeated run adds nothing
        // either.
        for (int i = 0; i < 2; ++i) {
            QPointer<DKIMGenerateRuleJob> job = new DKIMGenerateRuleJob;
            job->setResult(
                verified(QStringLiteral("alice@example.org"), QStringLiteral("example.org")));
            QVERIFY(job->start());
            QVERIFY(QTest::qWaitFor([&job] { return job.isNull(); }));
        }
        QCOMPARE(DKIMManagerRules::self()->rules(), QList<DKIMRule> { disabled });
    }
};

// The generated moc file has to be included below because the class with Q_OBJECT is defined in a
// source file and not in a header.
ZUVO_TEST_CORE_MAIN(DKIMRuleTest)

#include "tst_dkimrule.moc"
