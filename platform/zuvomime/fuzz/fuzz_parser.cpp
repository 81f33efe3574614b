// libFuzzer entry point for the message parser: parses the input, reads everything a caller
// reads, assembles and copies the tree, and checks the round-trip rule on the way.
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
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
    return 0;
}
