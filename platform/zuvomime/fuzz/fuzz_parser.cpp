// libFuzzer entry point for the message parser: parses the input, reads everything a caller
// reads, assembles and copies the tree, and checks the round-trip rule on the way; or, as the
// last byte picks, gives the same bytes to the codecs and address helpers.
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/types.h"
#include "zuvomime/util.h"

#include "zuvocodecs/zuvocodecs.h"
#include "zuvoemailaddress/zuvoemailaddress.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void exercise(ZuvoMime::Content *c)
{
    (void)c->head();
    (void)c->decodedBody();
    (void)c->decodedText();
    (void)c->decodedText(ZuvoMime::Content::TrimSpaces);
    (void)c->mainBodyPart("text/html");
    (void)c->bodyAsMessage();
    (void)ZuvoMime::isAttachment(c);
    (void)c->index().toString();
    (void)c->textContent();
    (void)c->attachments();
    for (ZuvoMime::Headers::Base *h : c->headers()) {
        (void)h->asUnicodeString();
        (void)h->as7BitString();
    }
    if (auto *m = dynamic_cast<ZuvoMime::Message *>(c)) {
        (void)m->from()->mailboxes();
        (void)m->to()->addressList();
        (void)m->date()->dateTime();
        (void)m->references()->identifiers();
        (void)m->subject()->asUnicodeString();
        (void)m->messageID()->identifier();
    }
    if (ZuvoMime::Headers::ContentType *ct = c->contentType(false)) {
        (void)ct->name();
        (void)ct->charset();
        (void)ct->boundary();
    }
    if (ZuvoMime::Headers::ContentDisposition *cd = c->contentDisposition(false)) {
        (void)cd->filename();
    }
    for (ZuvoMime::Content *child : c->contents()) {
        exercise(child);
    }
}

// The same bytes as plain strings: the codecs and address helpers read them, and what they write
// reads back.
void strings(const QByteArray &input)
{
    if (ZuvoCodecs::base64Decode(ZuvoCodecs::base64Encode(input)) != input) {
        std::abort();
    }
    if (ZuvoCodecs::quotedPrintableDecode(ZuvoCodecs::quotedPrintableEncode(input, false))
        != input) {
        std::abort();
    }
    if (ZuvoCodecs::quotedPrintableDecode(ZuvoCodecs::quotedPrintableEncode(input)) != input) {
        std::abort();
    }
    (void)ZuvoCodecs::base64Decode(input);
    (void)ZuvoCodecs::quotedPrintableDecode(input);
    (void)ZuvoCodecs::decodeRFC2047String(QByteArrayView(input));
    (void)ZuvoCodecs::decodeRFC2231String(QByteArrayView(input));

    const QString text = QString::fromUtf8(input.left(400));
    if (ZuvoCodecs::decodeRFC2047String(QByteArrayView(ZuvoCodecs::encodeRFC2047String(text)))
        != text) {
        std::abort();
    }
    const QStringList list = ZuvoEmailAddress::splitAddressList(text);
    for (const QString &a : list) {
        QString name, spec, comment;
        (void)ZuvoEmailAddress::splitAddress(a, name, spec, comment);
    }
    (void)ZuvoEmailAddress::normalizeAddressesAndEncodeIdn(text);
    (void)ZuvoEmailAddress::extractEmailAddress(text);
    if (ZuvoEmailAddress::decodeMailtoUrl(ZuvoEmailAddress::encodeMailtoUrl(text)) != text) {
        std::abort();
    }

    // A display name survives the header form (control characters read back as blanks).
    ZuvoMime::Types::Mailbox mb;
    mb.setName(text.simplified());
    mb.setAddress(QByteArray("a@example.com"));
    ZuvoMime::Types::Mailbox back;
    back.from7BitString(mb.as7BitString());
    auto blanked = [](QString s) {
        for (QChar &c : s) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                c = QLatin1Char(' ');
            }
        }
        return s.simplified();
    };
    if (blanked(back.name()) != blanked(mb.name()) || back.address() != mb.address()) {
        std::abort();
    }
    // So does its display form, which address fields are filled from (text that looks like an
    // encoded word is read as one there: that form is text, not a header).
    if (!mb.name().contains(QLatin1String("=?"))) {
        ZuvoMime::Types::Mailbox shown;
        shown.fromUnicodeString(mb.prettyAddress(ZuvoMime::Types::Mailbox::QuoteWhenNecessary));
        if (blanked(shown.name()) != blanked(mb.name()) || shown.address() != mb.address()) {
            std::abort();
        }
    }
}

// Parses the input, reads everything a caller reads, assembles and copies the tree.
void message(const QByteArray &input)
{
    ZuvoMime::Message m;
    m.setContent(input);
    m.parse();
    const QByteArray out = m.encodedContent();
    // Unchanged parsed content gives back its bytes (CRLF input is normalised, so only LF).
    if (!input.contains('\r') && out != input) {
        std::abort();
    }
    exercise(&m);
    // Reading (and creating empty typed headers) and assembling change no byte either.
    m.assemble();
    const QByteArray assembled = m.encodedContent();
    if (!input.contains('\r') && assembled != input) {
        std::abort();
    }
    std::unique_ptr<ZuvoMime::Content> copy(m.clone());
    if (copy->encodedContent() != assembled) {
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // What the parser notes on the way (a multipart without its boundary) is no finding.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    Q_UNUSED(quiet);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The message or the string helpers, picked by the last byte: the helpers on their own took
    // two thirds of an execution, and a fuzzer reaches each half as well with every other input.
    // The replay runs both on every kept input.
#ifdef ZUVO_FUZZ_REPLAY
    message(input);
    strings(input);
#else
    if (size > 0 && (data[size - 1] & 1) != 0) {
        strings(input);
    } else {
        message(input);
    }
#endif
    return 0;
}
