/*
 * Shows five invitation options as check boxes and copies them from and to the items of
 * VistrelSettings. The constructor only builds the page and leaves the boxes unchecked, so
 * doLoadFromGlobalSettings() has to run before save(), or the unchecked states would be saved.
 * Loading and resetting to defaults share one load() routine. Choosing to send invitations in the
 * mail body also controls whether automatic sending is enabled, both on a click and on loading.
 */
#include "invitationsettings.h"

#include "vistrel/support/vistrelsettings.h"

#include "commora/configureimmutablewidgetutils.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Vistrel
{
// The check boxes belong to their group boxes, which delete them; the pointers here are only for
// access. They are set in the constructor of the page, and load() relies on that.
class InvitationSettingsPrivate
{
public:
    void load();

    QCheckBox *legacyMangleFromTo = nullptr;
    QCheckBox *legacyBodyInvites = nullptr;
    QCheckBox *exchangeCompatibleInvitations = nullptr;
    QCheckBox *automaticSending = nullptr;
    QCheckBox *deleteInvitations = nullptr;
};

// Fills the boxes from whatever values the settings object currently delivers, which lets the same
// code show stored values or defaults. Only the body invitation box has its signals blocked here.
void InvitationSettingsPrivate::load()
{
    using Commora::ConfigureImmutableWidgetUtils::loadWidget;
    VistrelSettings *settings = VistrelSettings::self();
    loadWidget(legacyMangleFromTo, settings->legacyMangleFromToHeadersItem());
    {
        // Loading is no choice of the user: no warning, no change.
        const QSignalBlocker blocker(legacyBodyInvites);
        loadWidget(legacyBodyInvites, settings->legacyBodyInvitesItem());
    }
    loadWidget(exchangeCompatibleInvitations, settings->exchangeCompatibleInvitationsItem());
    loadWidget(automaticSending, settings->automaticSendingItem());
    // The blocked signal also keeps slotLegacyBodyInvitesToggled() from running, so the dependency
    // between the two boxes is applied by hand. It has to follow the loading of the body
    // invitation box, whose new state it reads: checked there means disabled here.
    automaticSending->setEnabled(!legacyBodyInvites->isChecked());
    loadWidget(deleteInvitations, settings->deleteInvitationEmailsAfterSendingReplyItem());
}

InvitationSettings::InvitationSettings(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<InvitationSettingsPrivate>())
{
    setObjectName(QStringLiteral("InvitationSettings"));
    VistrelSettings *settings = VistrelSettings::self();
    auto layout = new QVBoxLayout(this);

    auto compatibility = new QGroupBox(zuvoi18n("Groupware Compatibility && Legacy Options"), this);
    compatibility->setObjectName(QStringLiteral("groupBox_2"));
    auto compatibilityLayout = new QVBoxLayout(compatibility);
    // Creates a check box, appends it to the compatibility group and returns it, so the order of
    // the calls below is the order on the page.
    auto add = [compatibility, compatibilityLayout](
                   const char *name, const QString &text, const QString &toolTip) {
        auto box = new QCheckBox(text, compatibility);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(toolTip);
        compatibilityLayout->addWidget(box);
        return box;
    };
    d->legacyMangleFromTo = add("mLegacyMangleFromTo",
        zuvoi18n("&Mangle From:/To: headers in replies to invitations"),
        zuvoi18n("Turn this option on in order to make Outlook(tm) understand your answers to "
                 "invitation replies"));
    d->legacyBodyInvites = add("mLegacyBodyInvites", zuvoi18n("Send &invitations in the mail body"),
        zuvoi18n("Turn this option on in order to make Outlook(tm) understand your answers to "
                 "invitations"));
    d->exchangeCompatibleInvitations = add("mExchangeCompatibleInvitations",
        zuvoi18n("Exchange-compatible invitation &naming"),
        zuvoi18n(
            "Microsoft Outlook, when used in combination with a Microsoft Exchange server,\nhas "
            "a problem understanding standards-compliant groupware email.\nTurn this option "
            "on to send groupware invitations in a way that Microsoft Exchange understands."));
    d->automaticSending = add("mAutomaticSending", zuvoi18n("&Automatic invitation sending"),
        zuvoi18n("When this is on, the user will not see the mail composer window. Invitation "
                 "mails are sent automatically."));
    layout->addWidget(compatibility);

    auto options = new QGroupBox(zuvoi18n("Options"), this);
    options->setObjectName(QStringLiteral("groupBox_3"));
    auto optionsLayout = new QGridLayout(options);
    // Unlike the boxes above, this one takes its label from the settings item, so the text is kept
    // in one place with the item.
    d->deleteInvitations
        = new QCheckBox(settings->deleteInvitationEmailsAfterSendingReplyItem()->label(), options);
    d->deleteInvitations->setObjectName(QStringLiteral("mDeleteInvitations"));
    optionsLayout->addWidget(d->deleteInvitations, 0, 0);
    optionsLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    layout->addWidget(options);

    // Still loaded and saved, but not offered.
    d->automaticSending->hide();

    // The help text comes from the settings item at run time and is looked up for translation
    // here. The temporary UTF-8 array lives until the end of the full expression, long enough for
    // the call that reads its data.
    const auto whatsThis = [](const ZuvoConfigSkeletonItem *item) {
        return zuvoi18n(item->whatsThis().toUtf8().constData());
    };
    d->legacyMangleFromTo->setWhatsThis(whatsThis(settings->legacyMangleFromToHeadersItem()));
    d->legacyBodyInvites->setWhatsThis(whatsThis(settings->legacyBodyInvitesItem()));
    d->exchangeCompatibleInvitations->setWhatsThis(
        whatsThis(settings->exchangeCompatibleInvitationsItem()));
    d->automaticSending->setWhatsThis(whatsThis(settings->automaticSendingItem()));
    d->deleteInvitations->setWhatsThis(
        whatsThis(settings->deleteInvitationEmailsAfterSendingReplyItem()));

    // Receives changes made by the user and by code alike, which is why load() blocks the signals
    // of this box.
    connect(d->legacyBodyInvites, &QCheckBox::toggled, this,
        &InvitationSettings::slotLegacyBodyInvitesToggled);
    // These are two-state boxes, so stateChanged() here and toggled() below both report a switch
    // between on and off.
    for (QCheckBox *box : { d->legacyMangleFromTo, d->legacyBodyInvites,
             d->exchangeCompatibleInvitations, d->automaticSending }) {
        connect(box, &QCheckBox::stateChanged, this, &InvitationSettings::changed);
    }
    connect(d->deleteInvitations, &QCheckBox::toggled, this, &InvitationSettings::changed);
}

InvitationSettings::~InvitationSettings() = default;

// The explanation appears only when the option is turned on, while the enabled state below is
// updated in both directions. Disabling the automatic sending box does not clear its check mark,
// so the earlier choice is still there when it is enabled again.
void InvitationSettings::slotLegacyBodyInvitesToggled(bool on)
{
    if (on) {
        ZuvoMessageBox::information(this,
            zuvoi18n("<qt>Invitations are normally sent as attachments to a mail. This switch "
                     "changes the invitation mails to be sent in the text of the mail instead; "
                     "this is necessary to send invitations and replies to Microsoft "
                     "Outlook.<br />But, when you do this, you no longer get descriptive text that "
                     "mail programs can read; so, to people who have email programs that do not "
                     "understand the invitations, the resulting messages look very odd.<br "
                     "/>People that have email programs that do understand invitations will still "
                     "be able to work with this.</qt>"),
            QString(), QStringLiteral("LegacyBodyInvitesWarning"));
    }
    // Invitations in the body cannot be sent without the composer.
    d->automaticSending->setEnabled(!d->legacyBodyInvites->isChecked());
}

void InvitationSettings::doLoadFromGlobalSettings()
{
    d->load();
}

// Writes all five boxes back, including the hidden automatic sending box, whose loaded state makes
// the round trip unchanged by the user.
void InvitationSettings::save()
{
    using Commora::ConfigureImmutableWidgetUtils::saveCheckBox;
    VistrelSettings *settings = VistrelSettings::self();
    saveCheckBox(d->legacyMangleFromTo, settings->legacyMangleFromToHeadersItem());
    saveCheckBox(d->legacyBodyInvites, settings->legacyBodyInvitesItem());
    saveCheckBox(d->exchangeCompatibleInvitations, settings->exchangeCompatibleInvitationsItem());
    saveCheckBox(d->automaticSending, settings->automaticSendingItem());
    saveCheckBox(d->deleteInvitations, settings->deleteInvitationEmailsAfterSendingReplyItem());
}

QString InvitationSettings::helpAnchor() const
{
    return QStringLiteral("configure-misc-invites");
}

void InvitationSettings::doResetToDefaultsOther()
{
    // useDefaults(true) makes the settings object deliver defaults and returns the previous mode.
    // If that was false, load() shows the defaults and the last call passes false again. Without
    // that last call, later readers of the shared settings object would keep getting defaults
    // instead of the stored values.
    const bool bUseDefaults = VistrelSettings::self()->useDefaults(true);
    d->load();
    VistrelSettings::self()->useDefaults(bUseDefaults);
}
}
