// The find bar under a message: a search line with earlier searches, next and previous buttons,
// a case-sensitivity option and a status that says when nothing was found. Subclasses search.
#pragma once

#include "prismar/prismar_export.h"

#include <QWidget>

#include <memory>

class QMenu;

namespace Prismar
{
class FindBarBasePrivate;

class PRISMAR_EXPORT FindBarBase : public QWidget
{
    Q_OBJECT
public:
    explicit FindBarBase(QWidget *parent = nullptr);
    ~FindBarBase() override;

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    void addToCompletion(const QString &text);
    void focusAndSetCursor();
    [[nodiscard]] QMenu *optionsMenu() const;
    void setFoundMatch(bool match);
    void updatePalette();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

    virtual void clearSelections();
    virtual void updateHighLight(bool);
    virtual void searchText(bool backward, bool isAutoSearch);
    virtual void updateSensitivity(bool);

    [[nodiscard]] bool isCaseSensitive() const;
    [[nodiscard]] QString searchLineText() const;
    [[nodiscard]] QString lastSearchText() const;
    void setLastSearchText(const QString &text);

public Q_SLOTS:
    void findNext();
    void findPrev();
    void autoSearch(const QString &str);
    void slotSearchText(bool backward = false, bool isAutoSearch = true);
    void closeBar();

private Q_SLOTS:
    void caseSensitivityChanged(bool b);
    void slotHighlightAllChanged(bool b);
    void slotClearSearch();

Q_SIGNALS:
    void hideFindBar();

private:
    std::unique_ptr<FindBarBasePrivate> const d;
};
}
