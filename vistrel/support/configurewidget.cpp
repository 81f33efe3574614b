/*
 * Builds the settings form in code and moves the character encoding between its combo box and
 * MeduloSettings. The constructor creates and names the widgets and fills the combo box, but
 * selects no stored encoding; readConfig() does that, and writeConfig() puts the selection back.
 * Both treat entry 0, "Auto", as the empty string in the settings. A change of the encoding emits
 * settingsChanged(), while the check and spin boxes have no such connection here.
 */
#include "configurewidget.h"

#include "vistrel/support/vistrel_debug.h"
#include "vistrel/support/vistrelsettings.h"

#include "arborel/nodehelper.h"
#include "medulo/core/medulosettings.h"

#include "zuvoconfig/zuvoconfigskeletonitem.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Vistrel
{
namespace
{
// Item name for both the help text lookup and the immutability checks, which must agree on the
// spelling.
const QString overrideEncodingItem = QStringLiteral("OverrideCharacterEncoding");

// A name the settings do not know gives an empty help text, because the result of findItem() is
// tested before it is used.
QString itemWhatsThis(ZuvoCoreConfigSkeleton *settings, const QString &name)
{
    const ZuvoConfigSkeletonItem *item = settings->findItem(name);
    return item ? item->whatsThis() : QString();
}
}

// Holds plain pointers without owning them: the widgets are created with the page as parent, so Qt
// deletes them together with it.
class ConfigureWidgetPrivate
{
public:
    QCheckBox *accessKey = nullptr;
    QCheckBox *shrinkQuotes = nullptr;
    QCheckBox *showExpandQuotesMark = nullptr;
    QLabel *collapseQuoteLevelLabel = nullptr;
    QSpinBox *collapseQuoteLevelSpin = nullptr;
    QComboBox *overrideCharacterEncoding = nullptr;
    QSpinBox *minimumFontSize = nullptr;
};

ConfigureWidget::ConfigureWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<ConfigureWidgetPrivate>())
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(zuvoi18n("Viewer settings"));
    auto grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    auto box = new QVBoxLayout;
    box->setObjectName(QStringLiteral("verticalLayout"));
    d->accessKey = new QCheckBox(zuvoi18n("Enable access key"), this);
    d->accessKey->setObjectName(QStringLiteral("zuvocfg_AccessKeyEnabled"));
    box->addWidget(d->accessKey);
    d->shrinkQuotes = new QCheckBox(zuvoi18n("Reduce font size for &quoted text"), this);
    d->shrinkQuotes->setObjectName(QStringLiteral("zuvocfg_ShrinkQuotes"));
    box->addWidget(d->shrinkQuotes);
    d->showExpandQuotesMark = new QCheckBox(zuvoi18n("Show &expand/collapse quote marks"), this);
    d->showExpandQuotesMark->setObjectName(QStringLiteral("zuvocfg_ShowExpandQuotesMark"));
    box->addWidget(d->showExpandQuotesMark);
    auto collapseRow = new QHBoxLayout;
    d->collapseQuoteLevelLabel = new QLabel(zuvoi18n("Automatic collapse &level:"), this);
    d->collapseQuoteLevelLabel->setObjectName(QStringLiteral("collapseQuoteLevelLabel"));
    d->collapseQuoteLevelSpin = new QSpinBox(this);
    d->collapseQuoteLevelSpin->setObjectName(QStringLiteral("zuvocfg_CollapseQuoteLevelSpin"));
    // The spin box clamps what it is given to this range: setting 0 shows 1, and setting 7 shows
    // 3.
    d->collapseQuoteLevelSpin->setRange(1, 3);
    d->collapseQuoteLevelSpin->setValue(3);
    d->collapseQuoteLevelLabel->setBuddy(d->collapseQuoteLevelSpin);
    // The check box above starts unchecked and toggled() fires only on a change, so the label and
    // the spin box have to start disabled to match it.
    d->collapseQuoteLevelLabel->setEnabled(false);
    d->collapseQuoteLevelSpin->setEnabled(false);
    collapseRow->addWidget(d->collapseQuoteLevelLabel);
    collapseRow->addWidget(d->collapseQuoteLevelSpin);
    collapseRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->addLayout(collapseRow);
    grid->addLayout(box, 0, 0, 1, 3);

    auto encodingLabel = new QLabel(zuvoi18n("O&verride character encoding:"), this);
    encodingLabel->setObjectName(QStringLiteral("label_3"));
    d->overrideCharacterEncoding = new QComboBox(this);
    d->overrideCharacterEncoding->setObjectName(QStringLiteral("overrideCharacterEncoding"));
    encodingLabel->setBuddy(d->overrideCharacterEncoding);
    grid->addWidget(encodingLabel, 2, 0, 1, 2);
    grid->addWidget(d->overrideCharacterEncoding, 2, 2);

    auto fontLabel = new QLabel(zuvoi18n("&Minimum font size:"), this);
    fontLabel->setObjectName(QStringLiteral("label_4"));
    d->minimumFontSize = new QSpinBox(this);
    d->minimumFontSize->setObjectName(QStringLiteral("zuvocfg_MinimumFontSize"));
    d->minimumFontSize->setRange(2, 30);
    fontLabel->setBuddy(d->minimumFontSize);
    grid->addWidget(fontLabel, 3, 0);
    grid->addWidget(d->minimumFontSize, 3, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 3);
    grid->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0, 1, 3);

    // The chain follows the visual order from top to bottom. An input widget added to the form
    // needs its own link here to be reached in its place.
    setTabOrder(d->accessKey, d->shrinkQuotes);
    setTabOrder(d->shrinkQuotes, d->showExpandQuotesMark);
    setTabOrder(d->showExpandQuotesMark, d->collapseQuoteLevelSpin);
    setTabOrder(d->collapseQuoteLevelSpin, d->overrideCharacterEncoding);
    setTabOrder(d->overrideCharacterEncoding, d->minimumFontSize);

    connect(d->showExpandQuotesMark, &QCheckBox::toggled, this, [this](bool on) {
        d->collapseQuoteLevelLabel->setEnabled(on);
        d->collapseQuoteLevelSpin->setEnabled(on);
    });

    // "Auto" takes index 0, so the first supported encoding lands at index 1, the second at 2, and
    // so on. Its text is translated, which is why reading and writing recognize it by index and
    // not by text.
    QStringList encodings = Arborel::NodeHelper::supportedEncodings();
    encodings.prepend(zuvoi18n("Auto"));
    d->overrideCharacterEncoding->addItems(encodings);
    d->overrideCharacterEncoding->setCurrentIndex(0);
    d->overrideCharacterEncoding->setWhatsThis(
        itemWhatsThis(Medulo::MeduloSettings::self(), overrideEncodingItem));
    d->shrinkQuotes->setWhatsThis(VistrelSettings::self()->shrinkQuotesItem()->whatsThis());
    d->showExpandQuotesMark->setWhatsThis(
        VistrelSettings::self()->showExpandQuotesMarkItem()->whatsThis());
    // Connected only after the combo box is filled, since adding the first items already changes
    // the current index. Later changes made by readConfig() do emit settingsChanged() when the
    // index moves.
    connect(d->overrideCharacterEncoding, &QComboBox::currentIndexChanged, this,
        &ConfigureWidget::settingsChanged);
}

ConfigureWidget::~ConfigureWidget() = default;

void ConfigureWidget::readConfig()
{
    const QString encoding = Medulo::MeduloSettings::self()->overrideCharacterEncoding();
    if (encoding.isEmpty()) {
        d->overrideCharacterEncoding->setCurrentIndex(0);
    } else {
        int found = -1;
        const int count = d->overrideCharacterEncoding->count();
        for (int i = 0; i < count; ++i) {
            // Each entry's text is converted first, because writeConfig() stores the result of
            // encodingForName() and not the visible text. The comparison is case-sensitive, and
            // the first match wins.
            if (Arborel::NodeHelper::encodingForName(d->overrideCharacterEncoding->itemText(i))
                == encoding) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            qCWarning(VISTREL_LOG).nospace()
                << "Unknown override character encoding \"" << encoding << "\". Resetting to Auto.";
            d->overrideCharacterEncoding->setCurrentIndex(0);
            // Clearing the value in the settings object as well lets the next read take the empty
            // branch without a warning. An immutable item keeps its value, so only the display
            // falls back to "Auto".
            if (!Medulo::MeduloSettings::self()->isImmutable(overrideEncodingItem)) {
                Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(QString());
            }
        } else {
            d->overrideCharacterEncoding->setCurrentIndex(found);
        }
    }
    // Set directly because toggled() stays silent when the check box already has the state that is
    // loaded into it.
    d->collapseQuoteLevelSpin->setEnabled(VistrelSettings::self()->showExpandQuotesMark());
}

void ConfigureWidget::writeConfig()
{
    // Mirrors readConfig(): index 0 is stored as an empty string, which selects index 0 again on
    // the next read, and another entry is stored in the converted form that the search there
    // compares with.
    const QString encoding = d->overrideCharacterEncoding->currentIndex() == 0
        ? QString()
        : Arborel::NodeHelper::encodingForName(d->overrideCharacterEncoding->currentText());
    if (!Medulo::MeduloSettings::self()->isImmutable(overrideEncodingItem)) {
        Medulo::MeduloSettings::self()->setOverrideCharacterEncoding(encoding);
    }
}
}
