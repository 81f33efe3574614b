// Helpers shared by the tests of this folder: reading fixture messages and writing a part tree
// as one line of text, so a whole tree compares in one QCOMPARE.
#pragma once

#include "arborel/alternativemessagepart.h"
#include "arborel/messagepart.h"
#include "arborel/mimemessagepart.h"

#include "zuvomime/message.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <memory>

namespace ArborelTest
{
// A file that cannot be opened gives a null pointer and a warning, not a failed test, so the
// message on the log is the first thing to look for when a test stops on a null message.
inline std::shared_ptr<ZuvoMime::Message> readMessage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open" << path;
        return {};
    }
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(file.readAll());
    message->parse();
    return message;
}

// Takes the same two steps as readMessage() for text built inside a test: the content has to be
// set before parse(), which builds the tree from it. There is no null result here.
inline std::shared_ptr<ZuvoMime::Message> messageFromBytes(const QByteArray &data)
{
    auto message = std::make_shared<ZuvoMime::Message>();
    message->setContent(data);
    message->parse();
    return message;
}

// ClassName{flags}(children); an alternative part lists its child parts by mode in [].
inline QString dumpTree(const Arborel::MessagePart *part)
{
    // A null child is printed as a word, so a gap in the tree shows up in the comparison instead
    // of crashing the recursion.
    if (!part) {
        return QStringLiteral("null");
    }
    // The meta-object gives the class the part was created as, not the static type of the pointer,
    // so subclasses can be told apart. It needs Q_OBJECT in each subclass; without it the name of
    // the nearest base would appear.
    QString name = QString::fromLatin1(part->metaObject()->className());
    name.remove(QStringLiteral("Arborel::"));
    QStringList flags;
    if (part->isRoot()) {
        flags << QStringLiteral("root");
    }
    // The index is printed even when it is empty: a leaf without one reads "MessagePart{att=}".
    // The flags keep a fixed order (root, att, image, noinline, mode), and expected strings depend
    // on it.
    if (part->isAttachment()) {
        flags << QStringLiteral("att=") + part->attachmentIndex();
    }
    if (part->isImage()) {
        flags << QStringLiteral("image");
    }
    if (part->neverDisplayInline()) {
        flags << QStringLiteral("noinline");
    }
    QString result = name;
    const auto alternative = qobject_cast<const Arborel::AlternativeMessagePart *>(part);
    if (alternative) {
        flags << QStringLiteral("mode=%1").arg(int(alternative->preferredMode()));
    }
    if (!flags.isEmpty()) {
        result += QLatin1Char('{') + flags.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (alternative) {
        QStringList children;
        // Held in one variable so that both iterators belong to the same container, whatever
        // childParts() returns.
        const auto childParts = alternative->childParts();
        for (auto it = childParts.constBegin(); it != childParts.constEnd(); ++it) {
            children << QString::number(int(it.key())) + QLatin1Char(':')
                    + dumpTree(it.value().data());
        }
        result += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // Independent of the branch above: an alternative part that also has sub-parts prints its []
    // list first and then its () list. A leaf prints neither.
    if (part->hasSubParts()) {
        QStringList children;
        for (const auto &child : part->subParts()) {
            children << dumpTree(child.data());
        }
        result += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return result;
}
}

#include "arborel/bodypartformatterfactory.h"
#include "arborel/objecttreesource.h"

namespace ArborelTest
{
// A source whose registry and reported display mode a test can see.
class TestObjectTreeSource : public Arborel::Interface::ObjectTreeSource
{
public:
    // The factory is borrowed and never deleted here. Without one the source uses the process-wide
    // registry, whose contents all such tests share.
    explicit TestObjectTreeSource(Arborel::BodyPartFormatterFactory *factory = nullptr)
        : mFactory(factory ? factory : Arborel::BodyPartFormatterFactory::instance())
    { }

    void setHtmlMode(
        Arborel::Util::HtmlMode mode, const QList<Arborel::Util::HtmlMode> &availableModes) override
    {
        // Only recorded: mPreferredMode stays as the test set it, so what was asked for and what
        // was reported can be compared.
        mReportedMode = mode;
        mReportedAvailableModes = availableModes;
    }
    Arborel::Util::HtmlMode preferredMode() const override { return mPreferredMode; }
    bool decryptMessage() const override { return false; }
    QByteArray overrideCodecName() const override { return mOverrideCodec; }
    bool autoImportKeys() const override { return false; }
    Arborel::BodyPartFormatterFactory *bodyPartFormatterFactory() override { return mFactory; }

    Arborel::BodyPartFormatterFactory *mFactory;
    Arborel::Util::HtmlMode mPreferredMode = Arborel::Util::Html;
    QByteArray mOverrideCodec;
    Arborel::Util::HtmlMode mReportedMode = Arborel::Util::Normal;
    QList<Arborel::Util::HtmlMode> mReportedAvailableModes;
};
}
