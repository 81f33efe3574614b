// Private to Medulo: not installed, not part of its API (tests may include it).
// The libcrypto functions the DKIM code calls, opened the first time a signature is checked.
// Linking libcrypto mapped it into every process that loads Medulo, also those that only show a
// folder and never verify a signature; the digests and key operations go through these pointers
// instead, which is what a call into a shared library costs anyway.
#pragma once

#include "medulo/medulo_export.h"

#include <QString>

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace Medulo
{
// Named as the functions they point to. Each is a function in libcrypto 3, none a macro of the
// headers over another one (EVP_PKEY_bits is; EVP_PKEY_get_bits is what it names).
struct DKIMCryptoFunctions
{
    decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
    decltype(&::ERR_error_string_n) ERR_error_string_n = nullptr;
    decltype(&::ERR_get_error) ERR_get_error = nullptr;
    decltype(&::EVP_Digest) EVP_Digest = nullptr;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_reset) EVP_MD_CTX_reset = nullptr;
    decltype(&::EVP_MD_fetch) EVP_MD_fetch = nullptr;
    decltype(&::EVP_PKEY_CTX_free) EVP_PKEY_CTX_free = nullptr;
    decltype(&::EVP_PKEY_CTX_new) EVP_PKEY_CTX_new = nullptr;
    decltype(&::EVP_PKEY_CTX_set_rsa_padding) EVP_PKEY_CTX_set_rsa_padding = nullptr;
    decltype(&::EVP_PKEY_CTX_set_signature_md) EVP_PKEY_CTX_set_signature_md = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_PKEY_get_bits) EVP_PKEY_get_bits = nullptr;
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_up_ref) EVP_PKEY_up_ref = nullptr;
    decltype(&::EVP_PKEY_verify) EVP_PKEY_verify = nullptr;
    decltype(&::EVP_PKEY_verify_init) EVP_PKEY_verify_init = nullptr;
    decltype(&::OSSL_DECODER_CTX_free) OSSL_DECODER_CTX_free = nullptr;
    decltype(&::OSSL_DECODER_CTX_new_for_pkey) OSSL_DECODER_CTX_new_for_pkey = nullptr;
    decltype(&::OSSL_DECODER_from_data) OSSL_DECODER_from_data = nullptr;
};

namespace DKIMCrypto
{
// The functions, libcrypto being opened on the first call from any thread; null when it cannot
// be opened or lacks one of them, with *error (when given) set to a translated text that names
// the library and the loader's reason. Either answer holds for the life of the process.
[[nodiscard]] const DKIMCryptoFunctions *functions(QString *error = nullptr);

// From now on functions() opens fileName instead of libcrypto (null: libcrypto again), so that a
// test sees a check fail as it does where libcrypto is missing or is another library.
MEDULO_EXPORT void setLibraryForTesting(const char *fileName);
}
}
