// libFuzzer entry point for the message parser: parses the input, reads everything a caller
// reads, assembles and copies the tree, and checks the round-trip rule on the way.
#include "zuvomime/content.h"
#include "zuvomime/message.h"
#include "zuvomime/util.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void exercise(ZuvoMime::Content *c)
{
    (void)c->head();
    (void)c->decodedText();
    (void)c->index().toString();
    (void)c->textContent();
    (void)c->attachments();
    for (ZuvoMime::Headers::Base *h : c->headers()) {
        (void)h->asUnicodeString();
    }
    if (auto *m = dynamic_cast<ZuvoMime::Message *>(c)) {
        (void)m->from()->mailboxes();
        (void)m->to()->addressList();
        (void)m->date()->dateTime();
        (void)m->references()->identifiers();
    }
    if (ZuvoMime::Headers::ContentType *ct = c->contentType(false)) {
        (void)ct->name();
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
    m.assemble();
    delete m.clone();
    return 0;
}
