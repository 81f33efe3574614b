/*
 * Joins the search line, the key view and the key model, and moves keys between the model and the
 * key store. Loading copies the stored keys into the model, edits stay there, and saving hands the
 * complete list back.
 */
#include "dkimmanagerkeywidget.h"

#include "dkimmanagerkeytreeview.h"
#include "medulo/dkim/dkimmanagerkey.h"
#include "medulo/dkim/dkimmanagerkeymodel.h"
#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvolineediteventhandler.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Vistrel;

DKIMManagerKeyWidget::DKIMManagerKeyWidget(QWidget *parent)
    : QWidget(parent)
    , mTreeView(new DKIMManagerKeyTreeView(this))
    , mModel(new Medulo::DKIMManagerKeyModel(this))
{
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainlayout"));
    mainLayout->setContentsMargins({});

    auto *searchLineEdit = new QLineEdit(this);
    searchLineEdit->setObjectName(QStringLiteral("searchlineedit"));
    searchLineEdit->setClearButtonEnabled(true);
    searchLineEdit->setPlaceholderText(zuvoi18nc("@info:placeholder", "Search..."));
    // Return typed in the search line would otherwise reach the surrounding dialog and could press
    // its default button.
    ZuvoLineEditEventHandler::catchReturnKey(searchLineEdit);
    mainLayout->addWidget(searchLineEdit);

    mTreeView->setObjectName(QStringLiteral("mDKIMManagerKeyTreeView"));
    mTreeView->setKeyModel(mModel);
    mainLayout->addWidget(mTreeView);
    connect(
        searchLineEdit, &QLineEdit::textChanged, mTreeView, &DKIMManagerKeyTreeView::setFilterStr);
}

DKIMManagerKeyWidget::~DKIMManagerKeyWidget() = default;

void DKIMManagerKeyWidget::loadKeys()
{
    mModel->setKeyInfos(Medulo::DKIMManagerKey::self()->keys());
}

void DKIMManagerKeyWidget::saveKeys()
{
    // The view returns the keys of the source model, so an active search does not shorten the
    // saved list.
    Medulo::DKIMManagerKey::self()->saveKeys(mTreeView->keyInfos());
}

void DKIMManagerKeyWidget::resetKeys()
{
    // Drops unsaved deletions by filling the list from the store again.
    mModel->clear();
    loadKeys();
}

QByteArray DKIMManagerKeyWidget::saveHeaders() const
{
    return mTreeView->header()->saveState();
}

void DKIMManagerKeyWidget::restoreHeaders(const QByteArray &header)
{
    mTreeView->header()->restoreState(header);
}
