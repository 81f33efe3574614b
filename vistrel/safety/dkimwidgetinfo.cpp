/*
 * Turns the DKIM check results announced by the shared manager into a coloured label with an
 * explanatory tooltip. A result passes through setResult, which drops those for other items and
 * unchanged ones, then updateInfo sets text and colour and updateToolTip composes the explanation.
 * The last accepted result is kept, so updatePalette can redraw it in new colours without another
 * check. For a new message, call clear first and setCurrentItemId after it: clear also resets the
 * id, and the other order would make the verdict be dropped.
 */
#include "vistrel/safety/dkimwidgetinfo.h"

#include "vistrel/support/vistrel_debug.h"

#include "medulo/dkim/dkimmanager.h"
#include "medulo/dkim/dkimutil.h"

#include "zuvocolorscheme/zuvocolorscheme.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Vistrel;
using Job = Medulo::DKIMCheckSignatureJob;

namespace Vistrel
{
class DKIMWidgetInfoPrivate
{
public:
    // The last accepted result; setResult compares new ones with it, and updateInfo draws from it.
    Job::CheckSignatureResult mResult;
    QLabel *mLabel = nullptr;
    QColor mWarningColor;
    QColor mErrorColor;
    QColor mOkColor;
    QColor mDefaultColor;
    // The item whose results are accepted; -1 while none is set.
    Olvenda::Item::Id mCurrentItemId = -1;
    // The unescaped text behind the label's tooltip, kept because the label itself receives an
    // escaped form.
    QString mToolTip;
};
}

namespace
{
// Maps an error code to its translated sentence. A code without a case gives an empty string, so
// the tooltip then rests on the result's own error text, if it has one.
QString errorText(Job::DKIMError error)
{
    switch (static_cast<int>(error)) {
    case 1:
        return zuvoi18n("Body Hash was corrupted.");
    case 2:
        return zuvoi18n("The domain doesn't exist.");
    case 3:
        return zuvoi18n("Missing header From.");
    case 4:
        return zuvoi18n("Missing signature.");
    case 5:
        return zuvoi18n("Invalid query method.");
    case 6:
        return zuvoi18n("Invalid header canonicalization.");
    case 7:
        return zuvoi18n("Invalid body canonicalization.");
    case 8:
        return zuvoi18n("Unknown Body Hash Algorithm.");
    case 9:
        return zuvoi18n("Signature algorithm is invalid.");
    case 10:
        return zuvoi18n("The public key was revoked.");
    case 11:
        return zuvoi18n("Signature is too large.");
    case 12:
        return zuvoi18n("Hash Algorithm is unsupported.");
    case 13:
        return zuvoi18n("Public key is too small.");
    case 14:
        return zuvoi18n("Impossible to verify signature.");
    case 15:
        return zuvoi18n("AUID must be in the same domain as SDID (s-flag set in key record).");
    case 16:
        return zuvoi18n("The signing domain is only testing DKIM.");
    case 17:
        return zuvoi18n("Impossible to download key.");
    case 18:
        return zuvoi18n("Hash Algorithm unsafe (sha1)");
    case 19:
        return zuvoi18n("AUID is not in a subdomain of SDID");
    case 20:
        return zuvoi18n("Problem during converting public key");
    case 24:
        return zuvoi18n("The key record is not a DKIM1 key.");
    case 25:
        return zuvoi18n("A tag is given twice in the signature or its key record.");
    case 26:
        return zuvoi18n("The message carries too many signatures.");
    case 27:
        return zuvoi18n("The signature cannot be verified on this system.");
    default:
        return {};
    }
}

// As for errors, a code without a sentence gives an empty string, which the caller takes as no
// warning line.
QString warningText(Job::DKIMWarning warning)
{
    switch (static_cast<int>(warning)) {
    case 1:
        return zuvoi18n("Signature expired");
    case 2:
        return zuvoi18n("Signature created in the future");
    case 3:
        return zuvoi18n("Signature too small");
    case 4:
        return zuvoi18n("Hash Algorithm unsafe (sha1)");
    case 5:
        return zuvoi18n("Public Key too small");
    default:
        return {};
    }
}

// Puts the line feed before a part only when something precedes it, so the tooltip never starts
// with an empty line: "" plus "A" gives "A", and adding "B" gives "A\nB".
void appendPart(QString &toolTip, const QString &part)
{
    if (!toolTip.isEmpty()) {
        toolTip += QLatin1Char('\n');
    }
    toolTip += part;
}

// Describes one authentication entry in one line, or returns an empty string for a method outside
// 1 to 7 or a status not handled here. The caller leaves empty lines out.
QString authenticationLine(const Job::DKIMCheckSignatureAuthenticationResult &entry)
{
    const int method = static_cast<int>(entry.method);
    if (method < 1 || method > 7) {
        return {};
    }
    const QString name = Medulo::DKIMUtil::convertAuthenticationMethodEnumToString(entry.method);
    switch (entry.status) {
    case Job::DKIMStatus::Valid:
        // A passed SPF entry shows the parsed details instead of the word "Valid", as a failed
        // entry of any method does.
        if (entry.method == Job::AuthenticationMethod::Spf) {
            return zuvoi18nc(
                "method name: info about it from parsing", "%1: %2", name, entry.infoResult);
        }
        if (entry.method == Job::AuthenticationMethod::Dkim) {
            return zuvoi18n("%1: Valid (Signed by %2)", name, entry.sdid);
        }
        return zuvoi18n("%1: Valid", name);
    case Job::DKIMStatus::Invalid:
        return zuvoi18nc(
            "method name: info about it from parsing", "%1: %2", name, entry.infoResult);
    case Job::DKIMStatus::EmailNotSigned:
        return zuvoi18n("%1: None", name);
    default:
        return {};
    }
}
}

DKIMWidgetInfo::DKIMWidgetInfo(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<DKIMWidgetInfoPrivate>())
{
    auto mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setContentsMargins({});
    d->mLabel = new QLabel(this);
    d->mLabel->setObjectName(QStringLiteral("label"));
    // Without this the label would not fill its background, and the colours set by paint() would
    // not show.
    d->mLabel->setAutoFillBackground(true);
    // The text holds the signing domain from the message: never markup.
    d->mLabel->setTextFormat(Qt::PlainText);
    mainLayout->addWidget(d->mLabel);
    initColors();
    // The manager is shared, so this widget hears results for other items too; setResult filters
    // them by id.
    connect(Medulo::DKIMManager::self(), &Medulo::DKIMManager::result, this,
        &DKIMWidgetInfo::setResult);
    connect(
        Medulo::DKIMManager::self(), &Medulo::DKIMManager::clearInfo, this, &DKIMWidgetInfo::clear);
}

DKIMWidgetInfo::~DKIMWidgetInfo() = default;

// Reads the colours from the current scheme. They are copies and do not follow a later scheme
// change until this runs again.
void DKIMWidgetInfo::initColors()
{
    const ZuvoColorScheme scheme(QPalette::Active, ZuvoColorScheme::View);
    d->mWarningColor = scheme.background(ZuvoColorScheme::NeutralBackground).color();
    d->mErrorColor = scheme.background(ZuvoColorScheme::NegativeBackground).color();
    d->mOkColor = scheme.background(ZuvoColorScheme::PositiveBackground).color();
    d->mDefaultColor = QColor(Qt::transparent);
}

void DKIMWidgetInfo::updatePalette()
{
    // The colours must be read before the redraw, since updateInfo paints with the stored ones.
    initColors();
    updateInfo();
}

void DKIMWidgetInfo::paint(const QColor &color)
{
    // Changes a copy of the label's palette, so its other roles keep their brushes.
    QPalette palette = d->mLabel->palette();
    palette.setBrush(QPalette::All, backgroundRole(), QBrush(color));
    d->mLabel->setPalette(palette);
}

void DKIMWidgetInfo::setResult(const Job::CheckSignatureResult &checkResult, Olvenda::Item::Id id)
{
    // A check can finish after the reader has moved on; its late result must not label the message
    // now on screen.
    if (id != d->mCurrentItemId) {
        return;
    }
    // An identical result needs no redraw, as text, colour and tooltip follow from it.
    if (!(d->mResult != checkResult)) {
        return;
    }
    d->mResult = checkResult;
    updateInfo();
}

Job::CheckSignatureResult DKIMWidgetInfo::result() const
{
    return d->mResult;
}

void DKIMWidgetInfo::updateInfo()
{
    switch (d->mResult.status) {
    case Job::DKIMStatus::Unknown:
        d->mLabel->setText(zuvoi18n("Unknown"));
        paint(d->mDefaultColor);
        break;
    case Job::DKIMStatus::Valid:
        if (d->mResult.signedBy.isEmpty()) {
            qCWarning(VISTREL_DKIMCHECKER_LOG)
                << "mResult.sdid is empty. It's a bug" << d->mResult.signedBy
                << int(d->mResult.status) << int(d->mResult.error);
        }
        d->mLabel->setText(zuvoi18n("DKIM: valid (signed by %1)", d->mResult.signedBy));
        // A valid signature turns green only without a warning; with one, such as an expired
        // signature, the text still says valid but the colour is the warning one.
        paint(d->mResult.warning == Job::DKIMWarning::Any ? d->mOkColor : d->mWarningColor);
        break;
    case Job::DKIMStatus::Invalid:
        d->mLabel->setText(zuvoi18n("DKIM: invalid"));
        paint(d->mErrorColor);
        break;
    case Job::DKIMStatus::EmailNotSigned:
        d->mLabel->setText(zuvoi18n("DKIM: Not signed"));
        paint(d->mDefaultColor);
        break;
    case Job::DKIMStatus::NeedToBeSigned:
        d->mLabel->setText(zuvoi18n("DKIM: Should Be Signed by %1", d->mResult.signedBy));
        paint(d->mErrorColor);
        break;
    // Another status leaves text and colour as they were; the tooltip is refreshed all the same.
    default:
        break;
    }
    updateToolTip();
}

// Composes the explanation from up to three parts. An invalid result with error 1, own text "x"
// and warning 4 gives three lines: the body hash sentence, "x" and the sha1 warning. Any other
// status starts with the warning, if there is one, and goes on with the authentication lines.
void DKIMWidgetInfo::updateToolTip()
{
    QString toolTip;
    if (d->mResult.status == Job::DKIMStatus::Invalid) {
        toolTip = errorText(d->mResult.error);
        // The words of the check itself (which library is missing, and why) where it has them.
        if (!d->mResult.errorText.isEmpty()) {
            appendPart(toolTip, d->mResult.errorText);
        }
    }
    const QString warning = warningText(d->mResult.warning);
    if (!warning.isEmpty()) {
        appendPart(toolTip, warning);
    }
    if (d->mResult.status != Job::DKIMStatus::Invalid) {
        QStringList lines;
        for (const auto &entry : std::as_const(d->mResult.authenticationResult)) {
            const QString line = authenticationLine(entry);
            // Entries that read the same are listed once, in the order of their first appearance.
            if (!line.isEmpty() && !lines.contains(line)) {
                lines.append(line);
            }
        }
        if (!lines.isEmpty()) {
            appendPart(toolTip, lines.join(QLatin1Char('\n')));
        }
        // This looks at the entries, not at the lines made from them: entries that all gave empty
        // lines do not bring up "Not Signed".
        if (d->mResult.authenticationResult.isEmpty()) {
            appendPart(toolTip, zuvoi18n("Not Signed"));
        }
    }
    qCDebug(VISTREL_DKIMCHECKER_LOG)
        << "mResult.authentication " << d->mResult.authenticationResult.size();
    d->mToolTip = toolTip;
    // Authentication-Results text comes from the message and can be forged: a tooltip would
    // take it for rich text, so it is escaped into a plain paragraph.
    d->mLabel->setToolTip(
        toolTip.isEmpty() ? QString() : Qt::convertFromPlainText(toolTip, Qt::WhiteSpaceNormal));
}

void DKIMWidgetInfo::clear()
{
    d->mLabel->clear();
    d->mLabel->setToolTip(QString());
    d->mToolTip.clear();
    paint(d->mDefaultColor);
    // From here on a result for a stored item is ignored until setCurrentItemId names that item.
    d->mCurrentItemId = -1;
    // Forgetting the result lets the next message show a verdict equal to the previous one;
    // otherwise setResult would drop it as unchanged and the label would stay empty.
    d->mResult = {};
}

Olvenda::Item::Id DKIMWidgetInfo::currentItemId() const
{
    return d->mCurrentItemId;
}

void DKIMWidgetInfo::setCurrentItemId(Olvenda::Item::Id id)
{
    d->mCurrentItemId = id;
}

QString DKIMWidgetInfo::toolTipText() const
{
    return d->mToolTip;
}
