/*
 * Runs OpenSSL's AES-CBC in one pass over the input, as an independent reference for our cipher;
 * the key's length selects the variant.
 */
#include "CipherTestSupport.h"

#include <openssl/evp.h>

namespace ostrel::test {

Bytes opensslCbc(bool encrypt, const Bytes& key, const Bytes& input) {
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    const std::uint8_t iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes output(input.size() + 16);
    int n = 0;
    int tail = 0;
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv, encrypt ? 1 : 0);
    // Must come before the data. With padding on, encryption would append a block and decryption
    // would check and strip one.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, output.data(), &n, input.data(), static_cast<int>(input.size()));
    EVP_CipherFinal_ex(ctx, output.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    output.resize(static_cast<std::size_t>(n + tail));
    return output;
}

}  // namespace ostrel::test
