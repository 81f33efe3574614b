/*
 * Shows the new, reply, reply-to-all and forward templates with the quote indicator in one form,
 * and moves them between that form and the settings. Loading collects a set of values from each
 * level (folder, identity, global, built-in), takes the first non-empty value for each field in
 * chain(), and puts the result into the widgets with showValues(). Saving goes through
 * writeValues(), which checks the templates first and then writes to one level through a small
 * store object. Edits are reported by changed(); nothing is stored until a save method is called.
 */
#include "templatesconfiguration.h"

#include "stencilor/defaulttemplates.h"
#include "stencilor/stencilor_debug.h"
#include "stencilor/stencilorsettings.h"
#include "stencilor/templates.h"
#include "stencilor/templatesinsertcommandpushbutton.h"
#include "stencilor/templatestextedit.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvowidgetsaddons/zuvomessagebox.h"
#include "zuvowidgetsaddons/zuvostandardguiitem.h"

#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWhatsThis>

using namespace Stencilor;

// Creates the widgets and fills the member pointers that the rest of the class works with, so it
// must run before anything else touches them. The form is a grid of three columns: the tool box
// and the help label span them, and the last row holds the button, the label and the quote field.
void Ui::TemplatesConfigurationBase::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("TemplatesConfigurationBase"));
    }
    form->resize(450, 541);
    form->setMinimumSize(400, 300);
    auto *layout = new QGridLayout(form);
    toolBox1 = new QToolBox(form);
    toolBox1->setObjectName(QStringLiteral("toolBox1"));
    toolBox1->setFrameShape(QFrame::StyledPanel);
    toolBox1->setFrameShadow(QFrame::Sunken);
    // Builds one tool box page holding one editor. edit is a reference to the member pointer, so
    // the call sets the textEdit_ member while the page itself is returned. toolBox1 must already
    // exist.
    auto page = [this](const char *pageName, const char *editName, TemplatesTextEdit *&edit,
                    const QString &title) {
        auto *p = new QWidget(toolBox1);
        p->setObjectName(QLatin1String(pageName));
        auto *pageLayout = new QVBoxLayout(p);
        pageLayout->setContentsMargins({});
        edit = new TemplatesTextEdit(p);
        edit->setObjectName(QLatin1String(editName));
        edit->editor()->setFont(QFont(QStringLiteral("Monospace"), 9));
        pageLayout->addWidget(edit);
        toolBox1->addItem(p, title);
        return p;
    };
    page_new = page("page_new", "textEdit_new", textEdit_new,
        zuvoi18nc("@title Message template", "New Message"));
    page_reply = page("page_reply", "textEdit_reply", textEdit_reply,
        zuvoi18nc("@title Message template", "Reply to Sender"));
    page_reply_all = page("page_reply_all", "textEdit_reply_all", textEdit_reply_all,
        zuvoi18nc("@title Message template", "Reply to All / Reply to List"));
    page_forward = page("page_forward", "textEdit_forward", textEdit_forward,
        zuvoi18nc("@title Message template", "Forward Message"));
    layout->addWidget(toolBox1, 0, 0, 1, 3);

    help = new QLabel(form);
    help->setObjectName(QStringLiteral("mHelp"));
    layout->addWidget(help, 1, 0, 1, 3);
    insertCommandButton = new TemplatesInsertCommandPushButton(form);
    insertCommandButton->setObjectName(QStringLiteral("mInsertCommand"));
    layout->addWidget(insertCommandButton, 2, 0);
    textLabel1 = new QLabel(
        zuvoi18nc("@label:textbox Prefix for quoted message lines", "&Quote indicator:"), form);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(textLabel1, 2, 1);
    lineEdit_quote = new QLineEdit(form);
    lineEdit_quote->setObjectName(QStringLiteral("lineEdit_quote"));
    // Makes the mnemonic in "&Quote indicator:" move the focus to the field; without a buddy the
    // label would show the ampersand.
    textLabel1->setBuddy(lineEdit_quote);
    layout->addWidget(lineEdit_quote, 2, 2);
    // Pages count from 0 in the order they were added, so the form opens at Reply to All / Reply
    // to List.
    toolBox1->setCurrentIndex(2);
    form->setWindowTitle(zuvoi18nc("@title:window", "Template Configuration"));

    const QString more = QStringLiteral("For more information about how to create the template, "
                                        "press the \"How does this work?\" link on this dialog.");
    textEdit_new->setToolTip(zuvoi18nc("@info:tooltip", "Create the template for new messages"));
    textEdit_new->setWhatsThis(zuvoi18nc("@info:whatsthis",
                                   "In this area you create the template for new email messages.  ")
        + more);
    textEdit_reply->setToolTip(
        zuvoi18nc("@info:tooltip", "Create the template for message replies"));
    textEdit_reply->setWhatsThis(
        zuvoi18nc("@info:whatsthis", "In this area you create the template for messages replies. ")
        + more);
    textEdit_reply_all->setToolTip(zuvoi18nc("@info:tooltip",
        "Create the template for replying to all recipients or to a mailing list"));
    textEdit_reply_all->setWhatsThis(zuvoi18nc("@info:whatsthis",
                                         "In this area you create the template for reply-to-all "
                                         "messages or replies to a mailing list.  ")
        + more);
    textEdit_forward->setToolTip(
        zuvoi18nc("@info:tooltip", "Create the template for message forwards"));
    textEdit_forward->setWhatsThis(
        zuvoi18nc("@info:whatsthis", "In this area you create the template for message forwards.  ")
        + more);
    lineEdit_quote->setToolTip(
        zuvoi18nc("@info:tooltip", "Set the Prefix for quoted message lines"));
    lineEdit_quote->setWhatsThis(zuvoi18nc("@info:whatsthis",
        "\n               <qt>The following placeholders are supported in the quote indicator:"
        "\n               <ul>"
        "\n               <li>%f: sender's initials</li>"
        "\n               <li>%%: percent sign</li>"
        "\n               <li>%_: space</li>"
        "\n               </ul></qt>"));
}

namespace Stencilor
{
class TemplatesConfigurationPrivate
{
public:
    // Built up in the constructor and read when the help link is clicked.
    QString mHelpString;
};
}

namespace
{
// The text to store for a template: "%BLANK" for one without content.
QString storedTemplate(const QString &text)
{
    // A blank template must not be stored as an empty string, because chain() takes empty to mean
    // "not set here" and would show the text of the next level. A text of spaces and line breaks
    // becomes %BLANK; any other text is returned untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("%BLANK") : text;
}

// A plain, case-sensitive search through the whole text, so a command name also counts inside a
// comment or an argument.
bool holdsBothForcedModes(const QString &text)
{
    return text.contains(QLatin1String("%FORCEDPLAIN"))
        && text.contains(QLatin1String("%FORCEDHTML"));
}

// Shared by the check while inserting and the check while saving, so both show the same message.
QString forcedPairText()
{
    return zuvoi18n("Use of \"Reply using plain text\" and \"Reply using HTML text\" in pairs is "
                    "not correct. Use only one of the "
                    "aforementioned commands with \" Reply as Quoted Message command\" as per your "
                    "need\n(a)Reply using plain text "
                    "for quotes to be strictly in plain text\n(b)Reply using HTML text for quotes "
                    "being in HTML format if present");
}

// The values of one level. The functions below fill it by position, so a change in the order of
// the fields must be repeated in each of them.
struct Values
{
    QString newMessage;
    QString reply;
    QString replyAll;
    QString forward;
    QString quote;
};

// Reads a stored set of an identity or a folder; a field that is empty there is left for chain()
// to fill from a lower level.
Values valuesOf(const Templates &t)
{
    return { t.templateNewMessage(), t.templateReply(), t.templateReplyAll(), t.templateForward(),
        t.quoteString() };
}

Values globalValues()
{
    return { StencilorSettings::templateNewMessage(), StencilorSettings::templateReply(),
        StencilorSettings::templateReplyAll(), StencilorSettings::templateForward(),
        StencilorSettings::quoteString() };
}

// The last source in each chain, reached when no level above has a value for the field.
Values builtInValues()
{
    return { DefaultTemplates::defaultNewMessage(), DefaultTemplates::defaultReply(),
        DefaultTemplates::defaultReplyAll(), DefaultTemplates::defaultForward(),
        DefaultTemplates::defaultQuoteString() };
}
}

TemplatesConfiguration::TemplatesConfiguration(QWidget *parent, const QString &name)
    : QWidget(parent)
    , d(std::make_unique<TemplatesConfigurationPrivate>())
{
    // Comes first because the connections below need the widgets. It names the form only if the
    // name is empty, and the next line then sets the name given by the caller.
    setupUi(this);
    setObjectName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // An edit in any of the four editors, or in the quote field below, ends in changed().
    for (TemplatesTextEdit *edit :
        { textEdit_new, textEdit_reply, textEdit_reply_all, textEdit_forward }) {
        connect(edit->editor(), &QPlainTextEdit::textChanged, this,
            &TemplatesConfiguration::slotTextChanged);
    }
    connect(
        lineEdit_quote, &QLineEdit::textChanged, this, &TemplatesConfiguration::slotTextChanged);
    connect(insertCommandButton, &TemplatesInsertCommandPushButton::insertCommand, this,
        &TemplatesConfiguration::slotInsertCommand);

    d->mHelpString = zuvoi18n("<p>Here you can create and manage templates to use when composing "
                              "new messages, replies or forwarded "
                              "messages.</p><p>The message templates support substitution "
                              "commands, either simply type them or select them "
                              "from the <i>Insert command</i> menu.</p>");
    // The name selects the help text too: the two names tested here describe their own level, and
    // any other name gets the text for global templates.
    if (name == QLatin1String("identity-templates")) {
        d->mHelpString
            += zuvoi18n("<p>Templates specified here are identity-specific. They override global "
                        "templates, but "
                        "can be overridden by per-folder templates if they are specified.</p>");
    } else if (name == QLatin1String("folder-templates")) {
        d->mHelpString += zuvoi18n("<p>Templates specified here are folder-specific. They override "
                                   "both global templates and per-identity "
                                   "templates.</p>");
    } else {
        d->mHelpString += zuvoi18n("<p>These are global (default) templates. They can be "
                                   "overridden by per-identity templates or per-folder "
                                   "templates if they are specified.</p>");
    }
    help->setText(
        QStringLiteral("<a href=\"whatsthis\">%1</a>").arg(zuvoi18n("How does this work?")));
    help->setContextMenuPolicy(Qt::NoContextMenu);
    // The label emits linkActivated() instead of opening the link itself, so the target
    // "whatsthis" serves as a mere marker and the slot ignores it.
    connect(help, &QLabel::linkActivated, this,
        [this]() { QWhatsThis::showText(QCursor::pos(), d->mHelpString); });
}

// The child widgets are deleted later, by the QWidget destructor. With the connections cut here, a
// late textChanged() from one of them cannot reach slotTextChanged() on a partly destroyed object.
TemplatesConfiguration::~TemplatesConfiguration()
{
    for (TemplatesTextEdit *edit :
        { textEdit_new, textEdit_reply, textEdit_reply_all, textEdit_forward }) {
        disconnect(edit->editor(), &QPlainTextEdit::textChanged, this,
            &TemplatesConfiguration::slotTextChanged);
    }
    disconnect(
        lineEdit_quote, &QLineEdit::textChanged, this, &TemplatesConfiguration::slotTextChanged);
}

// Identity 7 gives "IDENTITY_7". Loading and saving both build the name here, so a change in the
// format would separate identities from the templates already stored for them.
QString TemplatesConfiguration::configIdString(uint id)
{
    return QStringLiteral("IDENTITY_%1").arg(id);
}

QLabel *TemplatesConfiguration::helpLabel() const
{
    return help;
}

void TemplatesConfiguration::slotTextChanged()
{
    Q_EMIT changed();
}

namespace
{
// Replaces the content of the whole form. The widgets are connected to slotTextChanged(), so
// loading can emit changed() just as typing does; a caller that tracks unsaved edits has to allow
// for that.
void showValues(TemplatesConfiguration *w, const Values &v)
{
    w->textEdit_new->setPlainText(v.newMessage);
    w->textEdit_reply->setPlainText(v.reply);
    w->textEdit_reply_all->setPlainText(v.replyAll);
    w->textEdit_forward->setPlainText(v.forward);
    w->lineEdit_quote->setText(v.quote);
}

// Merges the sources, the most specific first, field by field rather than set by set. If an
// identity has a quote string but an empty reply and the global reply is "Hi", the result has the
// identity's quote string and the reply "Hi". A stored %BLANK is not empty, so it stops the search
// and hides the lower levels.
Values chain(std::initializer_list<Values> sources)
{
    Values out;
    for (const Values &v : sources) {
        // A field that has been filled is kept, so later sources can only close gaps.
        if (out.newMessage.isEmpty())
            out.newMessage = v.newMessage;
        if (out.reply.isEmpty())
            out.reply = v.reply;
        if (out.replyAll.isEmpty())
            out.replyAll = v.replyAll;
        if (out.forward.isEmpty())
            out.forward = v.forward;
        if (out.quote.isEmpty())
            out.quote = v.quote;
    }
    return out;
}

// Writes the form into a settings object; false (with the error box) for a template that asks
// for both reply modes, which the template job could not honour.
template <typename Store>
bool writeValues(TemplatesConfiguration *w, ZuvoCoreConfigSkeleton *settings, const Store &store)
{
    // The four templates are checked before the first write, so a refusal leaves the settings as
    // they were.
    for (TemplatesTextEdit *edit :
        { w->textEdit_new, w->textEdit_reply, w->textEdit_reply_all, w->textEdit_forward }) {
        if (holdsBothForcedModes(edit->toPlainText())) {
            ZuvoMessageBox::error(w, forcedPairText());
            return false;
        }
    }
    // Skips a setting that is locked against changes. The name must be the key the settings object
    // knows it by, since the lock is looked up with that string and not through the setter.
    auto put = [settings](const char *name, const auto &set) {
        if (!settings->isImmutable(QLatin1String(name))) {
            set();
        }
    };
    put("TemplateNewMessage",
        [&] { store.newMessage(storedTemplate(w->textEdit_new->toPlainText())); });
    put("TemplateReply", [&] { store.reply(storedTemplate(w->textEdit_reply->toPlainText())); });
    put("TemplateReplyAll",
        [&] { store.replyAll(storedTemplate(w->textEdit_reply_all->toPlainText())); });
    put("TemplateForward",
        [&] { store.forward(storedTemplate(w->textEdit_forward->toPlainText())); });
    // Stored as typed, without the %BLANK replacement: an empty quote indicator therefore counts
    // as not set, and the next load shows the one from a lower level.
    put("QuoteString", [&] { store.quote(w->lineEdit_quote->text()); });
    // One save after the setters writes the changed values out together.
    settings->save();
    return true;
}

// Directs the writes to one set of templates, for an identity or a folder. It holds a bare
// pointer, so the set must outlive the call to writeValues().
struct SetStore
{
    Templates *t;
    void newMessage(const QString &v) const { t->setTemplateNewMessage(v); }
    void reply(const QString &v) const { t->setTemplateReply(v); }
    void replyAll(const QString &v) const { t->setTemplateReplyAll(v); }
    void forward(const QString &v) const { t->setTemplateForward(v); }
    void quote(const QString &v) const { t->setQuoteString(v); }
};

// Has the same methods as SetStore, which is what the template parameter of writeValues() asks
// for, but needs no object because the global setters are static.
struct GlobalStore
{
    void newMessage(const QString &v) const { StencilorSettings::setTemplateNewMessage(v); }
    void reply(const QString &v) const { StencilorSettings::setTemplateReply(v); }
    void replyAll(const QString &v) const { StencilorSettings::setTemplateReplyAll(v); }
    void forward(const QString &v) const { StencilorSettings::setTemplateForward(v); }
    void quote(const QString &v) const { StencilorSettings::setQuoteString(v); }
};
}

void TemplatesConfiguration::loadFromGlobal()
{
    // With an empty global reply the built-in reply is shown, so saving afterwards stores that
    // text as a global value.
    showValues(this, chain({ globalValues(), builtInValues() }));
}

bool TemplatesConfiguration::saveToGlobal()
{
    // self() is the settings object behind the static setters in GlobalStore, so the lock check
    // and the save concern the same values that are set.
    return writeValues(this, StencilorSettings::self(), GlobalStore {});
}

void TemplatesConfiguration::loadFromIdentity(uint id)
{
    const Templates identity(configIdString(id));
    // Fields the identity leaves empty show the global or built-in value.
    showValues(this, chain({ valuesOf(identity), globalValues(), builtInValues() }));
}

bool TemplatesConfiguration::saveToIdentity(uint id)
{
    Templates t(configIdString(id));
    // The set is passed twice: as the settings object for the lock check and the save, and as the
    // target of the setters. It lives on the stack until writeValues() has returned.
    return writeValues(this, &t, SetStore { &t });
}

void TemplatesConfiguration::loadFromFolder(const QString &id, uint identity)
{
    const Templates folder(id);
    // An identity of 0 means that there is none, and its level is left out. Otherwise the order is
    // folder, identity, global, built-in, which matches the help text saying that folder templates
    // override the others.
    if (identity) {
        const Templates identitySet(configIdString(identity));
        showValues(this,
            chain({ valuesOf(folder), valuesOf(identitySet), globalValues(), builtInValues() }));
    } else {
        showValues(this, chain({ valuesOf(folder), globalValues(), builtInValues() }));
    }
}

bool TemplatesConfiguration::saveToFolder(const QString &id)
{
    // The folder id is used unchanged as the name of the set, as in loadFromFolder().
    Templates t(id);
    return writeValues(this, &t, SetStore { &t });
}

// Puts the built-in texts into the form, not the global ones, even when the form is showing an
// identity or a folder. The settings stay untouched until the form is saved.
void TemplatesConfiguration::resetToDefault()
{
    const int choice = ZuvoMessageBox::questionTwoActionsCancel(nullptr,
        zuvoi18n("Do you want to reset current template or all templates to default?"),
        zuvoi18nc("@title:window", "Reset to default"),
        ZuvoGuiItem(zuvoi18nc("@action:button", "Reset Current Template")),
        ZuvoGuiItem(zuvoi18nc("@action:button", "Reset All Templates")),
        ZuvoStandardGuiItem::cancel());
    if (choice == ZuvoMessageBox::Cancel) {
        return;
    }
    // The primary action is the first button, Reset Current Template. Cancel has returned already,
    // so the else branch below belongs to Reset All Templates.
    if (choice == ZuvoMessageBox::PrimaryAction) {
        QWidget *page = toolBox1->currentWidget();
        if (page == page_new) {
            textEdit_new->setPlainText(DefaultTemplates::defaultNewMessage());
        } else if (page == page_reply) {
            textEdit_reply->setPlainText(DefaultTemplates::defaultReply());
        } else if (page == page_reply_all) {
            textEdit_reply_all->setPlainText(DefaultTemplates::defaultReplyAll());
        } else if (page == page_forward) {
            textEdit_forward->setPlainText(DefaultTemplates::defaultForward());
        } else {
            qCDebug(STENCILOR_LOG) << "Unknown current page in TemplatesConfiguration!";
        }
    } else {
        textEdit_new->setPlainText(DefaultTemplates::defaultNewMessage());
        textEdit_reply->setPlainText(DefaultTemplates::defaultReply());
        textEdit_reply_all->setPlainText(DefaultTemplates::defaultReplyAll());
        textEdit_forward->setPlainText(DefaultTemplates::defaultForward());
    }
    // The quote indicator belongs to no page, so it is reset with either choice, a single template
    // included.
    lineEdit_quote->setText(DefaultTemplates::defaultQuoteString());
}

// Sends the command from the button to the editor on the open page; the other editors are not
// touched.
void TemplatesConfiguration::slotInsertCommand(const QString &cmd, int adjustCursor)
{
    QWidget *page = toolBox1->currentWidget();
    // Compares page pointers rather than indexes, so the choice does not depend on the order of
    // the pages. It is null when no page matches.
    TemplatesTextEdit *edit = page == page_new ? textEdit_new
        : page == page_reply                   ? textEdit_reply
        : page == page_reply_all               ? textEdit_reply_all
        : page == page_forward                 ? textEdit_forward
                                               : nullptr;
    if (!edit) {
        qCDebug(STENCILOR_LOG) << "Unknown current page in TemplatesConfiguration!";
        return;
    }
    const QString text = edit->toPlainText();
    // Refuses the second of the two reply modes: with %FORCEDPLAIN in the text, inserting
    // %FORCEDHTML shows the error and leaves the text alone. Inserting the same mode again is
    // allowed. A pair typed by hand does not pass through here and is caught by writeValues() on
    // saving.
    if ((text.contains(QLatin1String("%FORCEDPLAIN")) && cmd == QLatin1String("%FORCEDHTML"))
        || (text.contains(QLatin1String("%FORCEDHTML")) && cmd == QLatin1String("%FORCEDPLAIN"))) {
        ZuvoMessageBox::error(this, forcedPairText());
        return;
    }
    // adjustCursor comes unchanged from the command, for instance -1 with a text that ends in an
    // empty pair of quotes.
    TemplatesTextEdit::insertCommand(edit->editor(), cmd, adjustCursor);
}
