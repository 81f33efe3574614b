/*
 * Tests the combo boxes that choose an aggregation or a theme, and the buttons that open the
 * matching configuration dialog, against the real Manager and its config groups. Before each test
 * a fake widget is registered, which brings the manager to life, and five sets are committed. The
 * combo boxes take their entries and their enabled state when they are built, so the manager has
 * to be in the wanted state first. Afterwards the config groups are deleted and the singletons
 * reset, so that no stored choice reaches the next test. A modal dialog blocks the code that opens
 * it, so its answer is queued before the button is pressed.
 */
#include "rostrel/editors/aggregationcombobox.h"
#include "rostrel/editors/aggregationconfigbutton.h"
#include "rostrel/editors/configureaggregationsdialog.h"
#include "rostrel/editors/configurethemesdialog.h"
#include "rostrel/editors/themecombobox.h"
#include "rostrel/editors/themeconfigbutton.h"
#include "rostrel/model/manager.h"
#include "rostrel/model/rostrelsettings.h"
#include "testsupport/testenvironment.h"

#include <olvenda/collection.h>
#include <zuvoconfig/zuvoconfiggroup.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Rostrel::Core;
using namespace Rostrel::Utils;

namespace
{
// No object lives at this address, so the pointer must never be followed. It serves as a key: each
// call gives the same value, which lets unregisterWidget match the earlier registerWidget.
Widget *fakeWidget()
{
    return reinterpret_cast<Widget *>(quintptr(0x2000));
}

// Asks RostrelSettings for its config on each call instead of keeping it, since cleanup resets the
// singletons between tests.
ZuvoConfigGroup group(const char *name)
{
    return ZuvoConfigGroup(Rostrel::RostrelSettings::self()->config(), QString::fromLatin1(name));
}

// The result is meant to be handed to the manager; the tests here never delete it themselves.
Aggregation *makeSet(const QString &name)
{
    return new Aggregation(name, QString(), Aggregation::GroupBySender,
        Aggregation::NeverExpandGroups, Aggregation::PerfectOnly, Aggregation::TopmostMessage,
        Aggregation::AlwaysExpandThreads, Aggregation::FavorSpeed, false);
}

// Ids are made at run time, so the expected ones are looked up by name. The match is
// case-sensitive and the first hit wins, which makes "Twin" unfit as an argument. An unknown name
// gives an empty string.
QString idOf(const QString &name)
{
    for (const Aggregation *a : Manager::instance()->aggregations()) {
        if (a->name() == name) {
            return a->id();
        }
    }
    return {};
}

// Keeps the display order, because the sorting of the entries is itself under test.
QStringList texts(const QComboBox &box)
{
    QStringList ret;
    for (int i = 0; i < box.count(); ++i) {
        ret << box.itemText(i);
    }
    return ret;
}

// Answers the modal dialog the button opens, once it is up.
template <typename Dialog = ConfigureAggregationsDialog>
void answerDialog(bool accept, QString *selectedName = nullptr,
    const QString &newText = QStringLiteral("New Aggregation"))
{
    // The timer fires once an event loop runs, which is the loop of the dialog that the next press
    // opens. Call this before the press. The arguments are copied because this function has
    // returned by then, but the string behind selectedName must still exist.
    QTimer::singleShot(0, [accept, selectedName, newText]() {
        QDialog *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        auto list = dlg->findChild<QListWidget *>();
        // Without a current row the caller's string stays empty, so its comparison with the
        // expected name fails.
        if (selectedName && list->currentItem()) {
            *selectedName = list->currentItem()->text();
        }
        // Accepting first adds one entry, so that OK has a change to commit that the count in the
        // combo box can show.
        if (accept) {
            auto newButton = dlg->findChildren<QPushButton *>();
            for (QPushButton *b : newButton) {
                if (b->text() == newText) {
                    b->click();
                }
            }
            dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        } else {
            dlg->reject();
        }
    });
}
}

class ChoosersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Registration has to come first, since there is no manager instance without a registered
        // widget.
        Manager::registerWidget(fakeWidget());
        Manager *m = Manager::instance();
        m->removeAllAggregations();
        // Two equal names and two that differ in case check that sorting neither merges entries
        // nor ignores case.
        for (const char *name : { "beta", "Alpha", "Twin", "Twin", "alpha" }) {
            m->addAggregation(makeSet(QString::fromLatin1(name)));
        }
        m->commitAggregations();
    }

    void cleanup()
    {
        // Some tests unregister the widget themselves, and then there is no manager left to leave.
        if (Manager::instance()) {
            Manager::unregisterWidget(fakeWidget());
        }
        // The groups go before the singletons are reset, while the settings that the tests wrote
        // to are still the current ones.
        for (const char *g : { "RostrelView::Aggregations", "RostrelView::StorageModelAggregations",
                 "RostrelView::StorageModelThemes", "RostrelView::Themes" }) {
            group(g).deleteGroup();
        }
        ZuvoTest::resetSingletons();
    }

    void entriesSortedByName()
    {
        AggregationComboBox box(nullptr);
        QVERIFY(box.isEnabled());
        // Capitals sort before small letters, so "alpha" comes after "Twin" and not beside
        // "Alpha".
        QCOMPARE(texts(box),
            (QStringList { QStringLiteral("Alpha"), QStringLiteral("Twin"), QStringLiteral("Twin"),
                QStringLiteral("alpha"), QStringLiteral("beta") }));
        QCOMPARE(box.currentAggregation(), idOf(QStringLiteral("Alpha")));
        QVERIFY(box.itemIcon(0).isNull());
    }

    void withoutManagerEverythingIsInert()
    {
        Manager::unregisterWidget(fakeWidget());
        AggregationComboBox box(nullptr);
        ThemeComboBox themes(nullptr);
        AggregationConfigButton button(nullptr, &box);
        QVERIFY(!box.isEnabled());
        QVERIFY(!themes.isEnabled());
        QVERIFY(!button.isEnabled());
        QCOMPARE(box.count(), 0);
        Manager::registerWidget(fakeWidget());
        // The enabled state was decided at construction.
        QVERIFY(!box.isEnabled());
        Manager::unregisterWidget(fakeWidget());
        box.writeDefaultConfig();
        // Starting from true shows that the read leaves the flag alone; a read that reported its
        // usual "not private" would clear it.
        bool flag = true;
        box.readStorageModelConfig(QStringLiteral("7"), flag);
        QVERIFY(flag);
        QVERIFY(
            !group("RostrelView::StorageModelAggregations").hasKey(QStringLiteral("DefaultSet")));
    }

    void defaultAndStorageRoundTrip()
    {
        AggregationComboBox box(nullptr);
        box.setCurrentIndex(box.findText(QStringLiteral("beta")));
        box.writeDefaultConfig();
        // The entry holds the id and not the name, so the expected value goes through idOf.
        QCOMPARE(group("RostrelView::StorageModelAggregations").readEntry("DefaultSet", QString()),
            idOf(QStringLiteral("beta")));
        QCOMPARE(Manager::instance()->defaultAggregation()->name(), QStringLiteral("beta"));

        box.setCurrentIndex(box.findText(QStringLiteral("Alpha")));
        box.writeStorageModelConfig(QStringLiteral("42"), true);
        // Folder 42 now has "Alpha" as its own choice while the default is still "beta". Moving to
        // the default first makes sure that the following read really changes the selection.
        box.selectDefault();
        QCOMPARE(box.currentText(), QStringLiteral("beta"));
        bool isPrivate = false;
        box.readStorageModelConfig(QStringLiteral("42"), isPrivate);
        QVERIFY(isPrivate);
        QCOMPARE(box.currentText(), QStringLiteral("Alpha"));

        // Not private: the folder's own entry goes, the default is rewritten unchanged.
        box.writeStorageModelConfig(QStringLiteral("42"), false);
        QVERIFY(!group("RostrelView::StorageModelAggregations")
                     .hasKey(QStringLiteral("SetForStorageModel42")));
        QCOMPARE(group("RostrelView::StorageModelAggregations").readEntry("DefaultSet", QString()),
            idOf(QStringLiteral("beta")));
        // The flag is still true from the read above, so finding it false proves that this read
        // wrote it.
        box.readStorageModelConfig(QStringLiteral("42"), isPrivate);
        QVERIFY(!isPrivate);
        QCOMPARE(box.currentText(), QStringLiteral("beta"));

        // A folder entry naming a set that is gone reads back as the default.
        group("RostrelView::StorageModelAggregations")
            .writeEntry(QStringLiteral("SetForStorageModel9"), QStringLiteral("gone"));
        isPrivate = true;
        box.readStorageModelConfig(QStringLiteral("9"), isPrivate);
        QVERIFY(!isPrivate);
        QCOMPARE(box.currentText(), QStringLiteral("beta"));
    }

    // The two combo boxes treat an invalid folder differently. The aggregation box keeps its row
    // and the flag; the theme box goes to the default theme and clears the flag. The theme half
    // relies on the flag still being true from the first half.
    void invalidFolder()
    {
        AggregationComboBox box(nullptr);
        box.setCurrentIndex(3);
        bool flag = true;
        box.readStorageModelConfig(Olvenda::Collection(), flag);
        QVERIFY(flag);
        QCOMPARE(box.currentIndex(), 3);

        ThemeComboBox themes(nullptr);
        QVERIFY(themes.count() > 0);
        themes.setCurrentIndex(-1);
        themes.readStorageModelConfig(Olvenda::Collection(), flag);
        QVERIFY(!flag);
        QCOMPARE(themes.currentTheme(), Manager::instance()->defaultTheme()->id());
    }

    // The combo box still lists the five removed sets, and the id of "Other" matches none of them,
    // so selecting the default ends at -1 with an empty id.
    void staleComboStoresEmptyDefault()
    {
        AggregationComboBox box(nullptr);
        Manager::instance()->removeAllAggregations();
        Manager::instance()->addAggregation(makeSet(QStringLiteral("Other")));
        box.selectDefault();
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentAggregation(), QString());
        box.writeDefaultConfig();
        // The fallback "unset" tells a stored empty string from a missing entry. The manager then
        // answers with the one set it has.
        QCOMPARE(group("RostrelView::StorageModelAggregations")
                     .readEntry("DefaultSet", QStringLiteral("unset")),
            QString());
        QCOMPARE(Manager::instance()->defaultAggregation()->name(), QStringLiteral("Other"));
    }

    void buttonOpensDialogAndRefills()
    {
        QWidget window;
        auto box = new AggregationComboBox(&window);
        auto button = new AggregationConfigButton(&window, box);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Configure..."));
        QSignalSpy done(button, &AggregationConfigButton::configureDialogCompleted);
        box->setCurrentIndex(box->findText(QStringLiteral("beta")));

        QString shown;
        answerDialog(false, &shown);
        // Emitting the signal returns after the dialog has closed, so the checks can follow
        // directly.
        Q_EMIT button->pressed();
        QCOMPARE(shown, QStringLiteral("beta"));
        QCOMPARE(done.count(), 0);
        QCOMPARE(box->currentText(), QStringLiteral("beta"));
        QCOMPARE(box->count(), 5);

        answerDialog(true);
        Q_EMIT button->pressed();
        QCOMPARE(done.count(), 1);
        QCOMPARE(box->count(), 6);
        QVERIFY(texts(*box).contains(QStringLiteral("New Aggregation")));
        // "Alpha" sorts first, so after the refill neither the earlier choice "beta" nor the new
        // entry is current.
        QCOMPARE(box->currentIndex(), 0);
    }

    void themeButtonOpensDialogAndRefills()
    {
        QWidget window;
        auto box = new ThemeComboBox(&window);
        auto button = new ThemeConfigButton(&window, box);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Configure..."));
        const int themes = box->count();
        // The manager supplies the themes, so counts are compared relatively. More than one is
        // needed so that the last row differs from row 0, where the refill ends.
        QVERIFY(themes > 1);
        QSignalSpy done(button, &ThemeConfigButton::configureDialogCompleted);
        box->setCurrentIndex(themes - 1);
        const QString chosen = box->currentText();

        QString shown;
        answerDialog<ConfigureThemesDialog>(false, &shown, QStringLiteral("New Theme"));
        Q_EMIT button->pressed();
        QCOMPARE(shown, chosen);
        QCOMPARE(done.count(), 0);
        QCOMPARE(box->currentText(), chosen);
        QCOMPARE(box->count(), themes);

        answerDialog<ConfigureThemesDialog>(true, nullptr, QStringLiteral("New Theme"));
        Q_EMIT button->pressed();
        QCOMPARE(done.count(), 1);
        QCOMPARE(box->count(), themes + 1);
        QVERIFY(texts(*box).contains(QStringLiteral("New Theme")));
        QCOMPARE(box->currentIndex(), 0);
    }

    // A button is disabled without a manager whether or not it has a combo box.
    void themeButtonWithoutManagerIsDisabled()
    {
        Manager::unregisterWidget(fakeWidget());
        ThemeComboBox box(nullptr);
        ThemeConfigButton bound(nullptr, &box);
        ThemeConfigButton alone(nullptr);
        QVERIFY(!bound.isEnabled());
        QVERIFY(!alone.isEnabled());
    }
};

ZUVO_TEST_GUI_MAIN(ChoosersTest)
#include "tst_choosers.moc"
