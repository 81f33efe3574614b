/*
 * Keeps a type chooser, an address field and a shared recipient record in step. Text changes pass
 * through analyzeLine(), which recounts the addresses, marks the line modified and emits
 * countChanged(); the record is written later, when data() or recipient() asks for it. Code that
 * holds the record directly may therefore see older text until then. setData() works the other
 * way, from record to widgets.
 */
#include "recipientline.h"

#include "zuvoemailaddress/zuvoemailaddress.h"
#include "zuvoi18n/zuvoi18n.h"

#include <QHBoxLayout>
#include <QKeyEvent>

using namespace Scrivel;

RecipientLineEdit::RecipientLineEdit(QWidget *parent)
    : ComposerLineEdit(parent != nullptr, nullptr)
{
    setExpandIntern(false);
}

// Left at position 0 and Right at the end of the text leave the field by signal and are consumed;
// in an empty field both apply. With Shift held they go to the base class, so selecting by
// keyboard still works.
void RecipientLineEdit::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Left && cursorPosition() == 0 && !shift) {
        Q_EMIT leftPressed();
        return;
    }
    if (event->key() == Qt::Key_Right && cursorPosition() == text().length() && !shift) {
        Q_EMIT rightPressed();
        return;
    }
    ComposerLineEdit::keyPressEvent(event);
}

RecipientComboBox::RecipientComboBox(QWidget *parent)
    : QComboBox(parent)
{ }

void RecipientComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right) {
        Q_EMIT rightPressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}

RecipientLineNG::RecipientLineNG(QWidget *parent)
    : Vexa::MultiplyingLine(parent)
    , mCombo(new RecipientComboBox(this))
    , mEdit(new RecipientLineEdit(this))
    , mData(QSharedPointer<Recipient>::create(QString(), Recipient::To))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Entry indexes double as type numbers in setData() and recipientType(), so the entries must
    // not be reordered.
    mCombo->addItems(Recipient::allTypeLabels());
    layout->addWidget(mCombo);
    mCombo->setToolTip(zuvoi18nc("@label:listbox", "Select type of recipient"));

    mEdit->setToolTip(
        zuvoi18nc("@info:tooltip", "Set the list of email addresses to receive this message"));
    mEdit->setClearButtonEnabled(true);
    layout->addWidget(mEdit);
    mEdit->installEventFilter(this);

    connect(mEdit, &QLineEdit::returnPressed, this, &RecipientLineNG::slotReturnPressed);
    connect(mEdit, &RecipientLineEdit::deleteMe, this, &RecipientLineNG::slotPropagateDeletion);
    // Unlike textEdited, textChanged also fires when setText() or clear() changes the text, so the
    // count follows setData() too.
    connect(mEdit, &QLineEdit::textChanged, this, &RecipientLineNG::analyzeLine);
    connect(mEdit, &ComposerLineEdit::focusUp, this, &RecipientLineNG::slotFocusUp);
    connect(mEdit, &ComposerLineEdit::focusDown, this, &RecipientLineNG::slotFocusDown);
    connect(mEdit, &RecipientLineEdit::rightPressed, this, &RecipientLineNG::rightPressed);
    connect(mEdit, &Commora::AddresseeLineEdit::iconClicked, this, &RecipientLineNG::iconClicked);
    connect(mEdit, &RecipientLineEdit::leftPressed, mCombo,
        [this] { mCombo->setFocus(Qt::OtherFocusReason); });
    connect(mEdit, &QLineEdit::editingFinished, this, &RecipientLineNG::slotEditingFinished);
    connect(mEdit, &Commora::AddresseeLineEdit::clearButtonClicked, this,
        &RecipientLineNG::slotPropagateDeletion);
    connect(mCombo, &RecipientComboBox::rightPressed, mEdit,
        [this] { mEdit->setFocus(Qt::OtherFocusReason); });
    // activated fires only on a choice by the user, not on setCurrentIndex(), which is why
    // setRecipientType() sets the flag and emits typeModified() itself.
    connect(mCombo, &QComboBox::activated, this, &RecipientLineNG::slotTypeModified);
    connect(mEdit, &Commora::AddresseeLineEdit::addAddress, this, [this](const QString &text) {
        Q_EMIT addRecipient(this, text);
        slotReturnPressed();
    });
}

RecipientLineNG::~RecipientLineNG() = default;

void RecipientLineNG::activate()
{
    mEdit->setFocus(Qt::OtherFocusReason);
}

bool RecipientLineNG::isActive() const
{
    return mEdit->hasFocus();
}

bool RecipientLineNG::isModified() const
{
    return mModified || mEdit->isModified();
}

void RecipientLineNG::clearModified()
{
    mModified = false;
    mEdit->setModified(false);
}

void RecipientLineNG::dataFromFields() const
{
    if (!mData) {
        return;
    }
    const QString text = mEdit->text();
    QString displayName;
    QString addrSpec;
    QString comment;
    // The name is replaced only when the text parses as an address; the raw text is stored either
    // way, so unfinished input is kept.
    if (ZuvoEmailAddress::splitAddress(text, displayName, addrSpec, comment)
        == ZuvoEmailAddress::AddressOk) {
        mData->setName(displayName);
    }
    mData->setEmail(text);
    mData->setType(Recipient::idToType(mCombo->currentIndex()));
    // The field's own flag is left alone: after typing, isModified() stays true until
    // clearModified() or setText(), and data() repeats the same write.
    mModified = false;
}

Vexa::MultiplyingLineData::Ptr RecipientLineNG::data() const
{
    if (isModified()) {
        dataFromFields();
    }
    return mData;
}

void RecipientLineNG::setData(const Vexa::MultiplyingLineData::Ptr &data)
{
    const QSharedPointer<Recipient> recipient = data.dynamicCast<Recipient>();
    if (!recipient) {
        return;
    }
    // The record is adopted, not copied, so later edits end up in the caller's object. The chooser
    // is set before the text because setText() can emit countChanged(), and a listener that calls
    // recipient() then writes the chooser's type into the record.
    mData = recipient;
    mCombo->setCurrentIndex(Recipient::typeToId(recipient->type()));
    mEdit->setText(recipient->email());
}

bool RecipientLineNG::isEmpty() const
{
    return mEdit->text().isEmpty();
}

bool RecipientLineNG::canDeleteLineEdit() const
{
    return mEdit->canDeleteLineEdit();
}

int RecipientLineNG::setColumnWidth(int width)
{
    // Never narrower than the chooser needs: 60 with a size hint of 85 gives 85, which is returned
    // so that other lines can be given the same width.
    width = qMax(width, mCombo->sizeHint().width());
    mCombo->setFixedWidth(width);
    mCombo->updateGeometry();
    if (parentWidget()) {
        parentWidget()->updateGeometry();
    }
    return width;
}

void RecipientLineNG::fixTabOrder(QWidget *previous)
{
    setTabOrder(previous, mCombo);
    setTabOrder(mCombo, mEdit);
}

QWidget *RecipientLineNG::tabOut() const
{
    return mEdit;
}

// The chooser keeps its type, and the record keeps its old text until data() writes the empty one.
void RecipientLineNG::clear()
{
    mRecipientsCount = 0;
    mEdit->clear();
}

void RecipientLineNG::setCompletionMode(ZuvoCompletion::CompletionMode mode)
{
    mEdit->setCompletionMode(mode);
}

int RecipientLineNG::recipientsCount() const
{
    return mRecipientsCount;
}

Recipient::Type RecipientLineNG::recipientType() const
{
    return Recipient::idToType(mCombo->currentIndex());
}

void RecipientLineNG::setRecipientType(Recipient::Type type)
{
    mCombo->setCurrentIndex(Recipient::typeToId(type));
    mModified = true;
    Q_EMIT typeModified(this);
}

Recipient::Ptr RecipientLineNG::recipient() const
{
    return data().dynamicCast<Recipient>();
}

QString RecipientLineNG::rawData() const
{
    return mEdit->text();
}

void RecipientLineNG::setRecentAddressConfig(ZuvoConfig *config)
{
    mEdit->setRecentAddressConfig(config);
}

void RecipientLineNG::setIcon(const QIcon &icon, const QString &tooltip)
{
    mEdit->setIcon(icon, tooltip);
}

void RecipientLineNG::setEnableIndexSearch(bool enable)
{
    mEdit->setEnableFendrelSearch(enable);
}

bool RecipientLineNG::enableIndexSearch() const
{
    return mEdit->enableFendrelSearch();
}

void RecipientLineNG::setEnableOlvendaSearch(bool enable)
{
    mEdit->setEnableOlvendaSearch(enable);
}

bool RecipientLineNG::enableOlvendaSearch() const
{
    return mEdit->enableOlvendaSearch();
}

RecipientLineEdit *RecipientLineNG::lineEdit() const
{
    return mEdit;
}

QComboBox *RecipientLineNG::typeComboBox() const
{
    return mCombo;
}

// editingFinished comes on Return and on loss of focus, so a line left empty asks to be removed.
void RecipientLineNG::slotEditingFinished()
{
    if (mEdit->text().isEmpty()) {
        Q_EMIT deleteLine(this);
    }
}

void RecipientLineNG::slotTypeModified()
{
    mModified = true;
    Q_EMIT typeModified(this);
}

void RecipientLineNG::analyzeLine(const QString &text)
{
    // Count and flag must be set before countChanged() goes out, as a listener may call
    // recipient() at once. After setText() the field's own modified flag is false, so without
    // mModified the listener would get the record's old text.
    mRecipientsCount = ZuvoEmailAddress::splitAddressList(text).size();
    mModified = true;
    Q_EMIT countChanged();
}

bool RecipientLineNG::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mEdit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        Q_EMIT activeChanged();
    }
    // Focus events are only observed; the field still has to handle them.
    return false;
}
