#pragma once
// The AES block cipher (FIPS-197) for 128-, 192- and 256-bit keys: key expansion, cipher and
// inverse cipher of one 16-byte block. Modes and padding are EncryptedBuffer's job.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrel {

class AesCipher {
public:
    static constexpr std::size_t kBlockBytes = 16;
    static constexpr int kMaxRounds = 14;

    AesCipher() = default;
    ~AesCipher();
    AesCipher(const AesCipher&) = delete;
    AesCipher& operator=(const AesCipher&) = delete;

    // Expands the key; keyBits is 128, 192 or 256. False (and no usable key) for other sizes.
    bool setKey(const std::uint8_t* key, int keyBits);
    bool hasKey() const { return m_rounds != 0; }
    int rounds() const { return m_rounds; }

    // in and out may be the same block.
    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

private:
    std::array<std::uint8_t, kBlockBytes*(kMaxRounds + 1)> m_roundKeys{};
    int m_rounds = 0;
};

}  // namespace ostrel
