// One recipient line of the composer: a type chooser and an address field side by side, holding
// one Recipient shared with the recipients editor. The arrow keys walk the line (Left from the
// start of the address to the chooser, Right back) and the lines.
#pragma once

#include "scrivel/recipients/composerlineedit.h"
#include "scrivel/recipients/recipient.h"
#include "scrivel/scrivel_export.h"

#include "vexa/multiplyingline.h"

#include <QComboBox>

class ZuvoConfig;

namespace Scrivel
{
class SCRIVEL_EXPORT RecipientLineEdit : public ComposerLineEdit
{
    Q_OBJECT
public:
    // Completion is on exactly when a parent is given; the parent is not made the Qt parent
    // (the line's layout does that).
    explicit RecipientLineEdit(QWidget *parent);

Q_SIGNALS:
    void deleteMe();
    void leftPressed();
    void rightPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class RecipientComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit RecipientComboBox(QWidget *parent);

Q_SIGNALS:
    void rightPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class SCRIVEL_EXPORT RecipientLineNG : public Vexa::MultiplyingLine
{
    Q_OBJECT
public:
    explicit RecipientLineNG(QWidget *parent);
    ~RecipientLineNG() override;

    void activate() override;
    [[nodiscard]] bool isActive() const override;
    [[nodiscard]] bool isModified() const override;
    void clearModified() override;
    [[nodiscard]] Vexa::MultiplyingLineData::Ptr data() const override;
    void setData(const Vexa::MultiplyingLineData::Ptr &data) override;
    [[nodiscard]] bool isEmpty() const override;
    [[nodiscard]] bool canDeleteLineEdit() const override;
    int setColumnWidth(int width) override;
    void fixTabOrder(QWidget *previous) override;
    [[nodiscard]] QWidget *tabOut() const override;
    void clear() override;
    void setCompletionMode(ZuvoCompletion::CompletionMode mode) override;

    [[nodiscard]] int recipientsCount() const;
    [[nodiscard]] Recipient::Type recipientType() const;
    void setRecipientType(Recipient::Type type);
    // Brings the record up to date with the edited fields first.
    [[nodiscard]] Recipient::Ptr recipient() const;
    [[nodiscard]] QString rawData() const;

    void setRecentAddressConfig(ZuvoConfig *config);
    void setIcon(const QIcon &icon, const QString &tooltip = QString());
    void setEnableIndexSearch(bool enable);
    [[nodiscard]] bool enableIndexSearch() const;
    void setEnableOlvendaSearch(bool enable);
    [[nodiscard]] bool enableOlvendaSearch() const;

    // The parts, for the editor and for tests.
    [[nodiscard]] RecipientLineEdit *lineEdit() const;
    [[nodiscard]] QComboBox *typeComboBox() const;

Q_SIGNALS:
    void typeModified(Scrivel::RecipientLineNG *line);
    void addRecipient(Scrivel::RecipientLineNG *line, const QString &text);
    void countChanged();
    void iconClicked();
    void activeChanged();

public Q_SLOTS:
    void slotEditingFinished();
    void slotTypeModified();
    void analyzeLine(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dataFromFields() const;

    RecipientComboBox *mCombo = nullptr;
    RecipientLineEdit *mEdit = nullptr;
    int mRecipientsCount = 0;
    mutable bool mModified = false;
    QSharedPointer<Recipient> mData;
};
}
