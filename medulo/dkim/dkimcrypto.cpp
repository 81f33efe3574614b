/*
 * Opens libcrypto on demand and hands its functions out as a table of pointers. functions() asks
 * one shared holder for the table, and the holder was given resolveAll() to fill it from an opened
 * library. When there is no table the caller gets null, plus a translated text if it passed
 * somewhere to put one. setLibraryForTesting() swaps the library behind that same holder.
 */
#include "dkimcrypto_p.h"
#include "medulo_dkimchecker_debug.h"

#include "lazylibrary/lazylibrary_p.h"
#include "zuvoi18n/zuvoi18n.h"

#include <mutex>

using namespace Medulo;

namespace
{
bool resolveAll(LazyLibrary::Opened &lib, DKIMCryptoFunctions &f)
{
    // All or none; the error names the first one missing.
#define MEDULO_RESOLVE(name) lib.resolve(#name, f.name)
    // #name turns the member's name into the symbol to look up, so each member must be spelt
    // exactly like its libcrypto function. The && chain stops at the first failure and looks up
    // nothing after it.
    const bool all = MEDULO_RESOLVE(ERR_clear_error) && MEDULO_RESOLVE(ERR_error_string_n)
        && MEDULO_RESOLVE(ERR_get_error) && MEDULO_RESOLVE(EVP_Digest)
        && MEDULO_RESOLVE(EVP_DigestFinal_ex) && MEDULO_RESOLVE(EVP_DigestInit_ex)
        && MEDULO_RESOLVE(EVP_DigestUpdate) && MEDULO_RESOLVE(EVP_DigestVerify)
        && MEDULO_RESOLVE(EVP_DigestVerifyInit) && MEDULO_RESOLVE(EVP_MD_CTX_free)
        && MEDULO_RESOLVE(EVP_MD_CTX_new) && MEDULO_RESOLVE(EVP_MD_CTX_reset)
        && MEDULO_RESOLVE(EVP_MD_fetch) && MEDULO_RESOLVE(EVP_PKEY_CTX_free)
        && MEDULO_RESOLVE(EVP_PKEY_CTX_new) && MEDULO_RESOLVE(EVP_PKEY_CTX_set_rsa_padding)
        && MEDULO_RESOLVE(EVP_PKEY_CTX_set_signature_md) && MEDULO_RESOLVE(EVP_PKEY_free)
        && MEDULO_RESOLVE(EVP_PKEY_get_bits) && MEDULO_RESOLVE(EVP_PKEY_new_raw_public_key)
        && MEDULO_RESOLVE(EVP_PKEY_up_ref) && MEDULO_RESOLVE(EVP_PKEY_verify)
        && MEDULO_RESOLVE(EVP_PKEY_verify_init) && MEDULO_RESOLVE(OSSL_DECODER_CTX_free)
        && MEDULO_RESOLVE(OSSL_DECODER_CTX_new_for_pkey) && MEDULO_RESOLVE(OSSL_DECODER_from_data);
#undef MEDULO_RESOLVE
    return all;
}

LazyLibrary::Replaceable<DKIMCryptoFunctions> &libcrypto()
{
    // Built on the first call, not when Medulo is loaded; C++ runs the construction once even when
    // threads race for it.
    static LazyLibrary::Replaceable<DKIMCryptoFunctions> library(MEDULO_CRYPTO_SONAME, resolveAll);
    return library;
}
}

const DKIMCryptoFunctions *DKIMCrypto::functions(QString *error)
{
    QString reason;
    QString fileName;
    const DKIMCryptoFunctions *f = libcrypto().get(&reason, &fileName);
    if (!f) {
        if (error) {
            *error = zuvoi18n("DKIM signatures cannot be verified: the cryptography library %1 "
                              "cannot be used (%2).",
                fileName, reason);
        }
        // Said once: every check after it fails the same way.
        static std::once_flag logged;
        // The flag lasts as long as the process, so a different reason met later is not logged.
        std::call_once(logged, [&reason] {
            qCWarning(MEDULO_DKIMCHECKER_LOG) << "libcrypto cannot be used:" << reason;
        });
    }
    return f;
}

void DKIMCrypto::setLibraryForTesting(const char *fileName)
{
    libcrypto().replaceForTesting(fileName);
}
