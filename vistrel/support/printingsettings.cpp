/*
 * Shows four printing options as check boxes and moves their states between the page and the
 * VistrelSettings singleton. The constructor builds the boxes without reading any setting, so the
 * owner calls doLoadFromGlobalSettings() to fill them and save() to write them back. Resetting
 * uses the same load(), run while the settings present their defaults.
 */
#include "printingsettings.h"

#include "vistrel/support/vistrelsettings.h"

#include "commora/configureimmutablewidgetutils.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace Vistrel
{
class PrintingSettingsPrivate
{
public:
    void load();

    QCheckBox *printEmptySelectedText = nullptr;
    QCheckBox *respectExpandCollapseSettings = nullptr;
    QCheckBox *printBackgroundColorAndImages = nullptr;
    QCheckBox *alwaysShowEncryptionSignatureDetail = nullptr;
};

// Reads whatever values the settings present at the moment, which is what lets the reset reuse it.
// Each box must be paired with the same item here and in save().
void PrintingSettingsPrivate::load()
{
    using Commora::ConfigureImmutableWidgetUtils::loadWidget;
    VistrelSettings *settings = VistrelSettings::self();
    loadWidget(printEmptySelectedText, settings->printSelectedTextItem());
    loadWidget(respectExpandCollapseSettings, settings->respectExpandCollapseSettingsItem());
    loadWidget(printBackgroundColorAndImages, settings->printBackgroundColorImagesItem());
    loadWidget(
        alwaysShowEncryptionSignatureDetail, settings->alwaysShowEncryptionSignatureDetailsItem());
}

PrintingSettings::PrintingSettings(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PrintingSettingsPrivate>())
{
    setObjectName(QStringLiteral("PrintingSettings"));
    auto layout = new QVBoxLayout(this);
    // Every box made here reports to changed(). toggled() is emitted when code flips the state as
    // well as on a click, but not when the state stays the same.
    auto add = [this, layout](const char *name, const QString &text) {
        auto box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &PrintingSettings::changed);
        return box;
    };
    d->printEmptySelectedText
        = add("mPrintEmptySelectedText", zuvoi18n("Print only selected text"));
    d->respectExpandCollapseSettings = add(
        "respectExpandCollapseSettings", zuvoi18n("Respect &expand/collapse quote marks settings"));
    d->printBackgroundColorAndImages
        = add("printBackgroundColorAndImages", zuvoi18n("Print background color and images"));
    d->alwaysShowEncryptionSignatureDetail = add("alwaysShowEncryptionSignatureDetail",
        zuvoi18n("Always show encryption/signature details"));
    // Takes up the spare height, so the boxes stay together at the top.
    layout->addStretch();
}

PrintingSettings::~PrintingSettings() = default;

void PrintingSettings::doLoadFromGlobalSettings()
{
    d->load();
}

void PrintingSettings::save()
{
    using Commora::ConfigureImmutableWidgetUtils::saveCheckBox;
    VistrelSettings *settings = VistrelSettings::self();
    saveCheckBox(d->printEmptySelectedText, settings->printSelectedTextItem());
    saveCheckBox(d->respectExpandCollapseSettings, settings->respectExpandCollapseSettingsItem());
    saveCheckBox(d->printBackgroundColorAndImages, settings->printBackgroundColorImagesItem());
    saveCheckBox(d->alwaysShowEncryptionSignatureDetail,
        settings->alwaysShowEncryptionSignatureDetailsItem());
}

void PrintingSettings::doResetToDefaultsOther()
{
    // Switches the shared settings to their defaults and keeps the previous mode. It has to be put
    // back after load(), or other users of the singleton would go on reading defaults.
    const bool bUseDefaults = VistrelSettings::self()->useDefaults(true);
    d->load();
    VistrelSettings::self()->useDefaults(bUseDefaults);
}
}
