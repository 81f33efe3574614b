// The recipients area of the composer window: recipient lines on the platform's multiplying-line
// editor with the side widget beside them. It fills itself from a message's headers, answers the
// composer with the recipients per field, splits lines holding several addresses into one line
// each, keeps an empty line at the bottom and a To line when lines go, and enforces the composer's
// maximum number of recipients.
#pragma once

#include "scrivel/recipients/recipient.h"
#include "scrivel/scrivel_export.h"

#include "vexa/multiplyinglineeditor.h"
#include "vexa/multiplyinglinefactory.h"
#include "zuvomime/types.h"

#include <memory>

class ZuvoConfig;

namespace Scrivel
{
class RecipientLineNG;
class RecipientsPicker;
class RecipientsEditorSideWidget;
class RecipientsEditorPrivate;

class SCRIVEL_EXPORT RecipientLineFactory : public Vexa::MultiplyingLineFactory
{
    Q_OBJECT
public:
    explicit RecipientLineFactory(QObject *parent = nullptr);
    Vexa::MultiplyingLine *newLine(QWidget *parent) override;
    int maximumRecipients() override;
};

class SCRIVEL_EXPORT RecipientsEditor : public Vexa::MultiplyingLineEditor
{
    Q_OBJECT
public:
    explicit RecipientsEditor(QWidget *parent = nullptr);
    RecipientsEditor(RecipientLineFactory *lineFactory, QWidget *parent = nullptr);
    ~RecipientsEditor() override;

    // True when the editor is full and nothing was added.
    bool addRecipient(const QString &text, Recipient::Type type);
    // Adds at most the maximum number of recipients of this call; says so when it truncates.
    bool setRecipientString(const QList<ZuvoMime::Types::Mailbox> &mailboxes, Recipient::Type type);
    // The same for entries as text (an address, or what was typed where no address could be read).
    bool setRecipientStrings(const QStringList &entries, Recipient::Type type);
    [[nodiscard]] Recipient::List recipients() const;
    [[nodiscard]] Recipient::Ptr activeRecipient() const;
    // Back to one empty line. The totals are counted once, at the end: counted as each line
    // goes, a moment without an empty line would add one, and the clearing would never end.
    void clear();
    [[nodiscard]] QStringList recipientStringList(Recipient::Type type) const;
    [[nodiscard]] QString recipientString(Recipient::Type type) const;
    void removeRecipient(const QString &text, Recipient::Type type);
    void selectRecipients();
    [[nodiscard]] RecipientsPicker *picker() const;
    [[nodiscard]] RecipientsEditorSideWidget *sideWidget() const;
    void setRecentAddressConfig(ZuvoConfig *config);

public Q_SLOTS:
    void saveDistributionList();

Q_SIGNALS:
    void focusInRecipientLineEdit();

protected Q_SLOTS:
    void slotPickedRecipient(const Scrivel::Recipient &recipient, bool &tooManyAddress);
    void slotLineAdded(Vexa::MultiplyingLine *line);
    void slotLineDeleted(int pos);
    void slotCalculateTotal();

public Q_SLOTS:
    void addRecipient(Scrivel::RecipientLineNG *line, const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    RecipientLineNG *ownLineOf(QObject *object) const;

    std::unique_ptr<RecipientsEditorPrivate> const d;
};
}
