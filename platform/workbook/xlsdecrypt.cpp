#include "xlsdecrypt.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <utility>

namespace plat::biff {

namespace {

// RC4, new for each key.
class Rc4 {
public:
    explicit Rc4(QByteArrayView key);
    quint8 next();

private:
    std::array<quint8, 256> m_s{};
    quint8 m_i = 0, m_j = 0;
};

Rc4::Rc4(QByteArrayView key)
{
    for (int i = 0; i < 256; ++i)
        m_s[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + m_s[i] + quint8(key[i % key.size()]));
        std::swap(m_s[i], m_s[j]);
    }
}

quint8 Rc4::next()
{
    m_i = quint8(m_i + 1);
    m_j = quint8(m_j + m_s[m_i]);
    std::swap(m_s[m_i], m_s[m_j]);
    return m_s[quint8(m_s[m_i] + m_s[m_j])];
}

QByteArray utf16(const QString& password)
{
    QByteArray bytes;
    bytes.reserve(password.size() * 2);
    for (const QChar c : password) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The RC4 key of one 1024-byte block of the stream: RC4 with MD5 (salt 16 bytes), and
// CryptoAPI RC4 with SHA-1 (keyBits 40 to 128).
QByteArray rc4BlockKey(const QString& password, QByteArrayView salt, quint32 block)
{
    const QByteArray passwordHash = QCryptographicHash::hash(utf16(password), QCryptographicHash::Md5).left(5);
    QByteArray salted;
    for (int i = 0; i < 16; ++i)
        salted += passwordHash + salt.toByteArray();
    const QByteArray base = QCryptographicHash::hash(salted, QCryptographicHash::Md5).left(5);
    return QCryptographicHash::hash(base + littleEndian(block), QCryptographicHash::Md5);
}

QByteArray cryptoApiBlockKey(const QString& password, QByteArrayView salt, int keyBits, quint32 block)
{
    const QByteArray base = QCryptographicHash::hash(salt.toByteArray() + utf16(password), QCryptographicHash::Sha1);
    const QByteArray hash = QCryptographicHash::hash(base + littleEndian(block), QCryptographicHash::Sha1);
    // A 40-bit key is used as 128 bits, the rest zero.
    return keyBits == 40 ? hash.left(5) + QByteArray(11, '\0') : hash.left(keyBits / 8);
}

// XOR obfuscation: the password's 16-bit key and verifier, and the 16 bytes the data is
// combined with.
const quint16 initialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                 0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
const quint16 xorMatrix[105] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
const quint8 padding[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80, 0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

// Excel takes at most 15 characters of such a password.
QByteArray limited(const QByteArray& password)
{
    return password.left(15);
}

quint8 rotateRight(quint8 value, int bits)
{
    return quint8((value >> bits) | (value << (8 - bits)));
}

quint16 xorKey(const QByteArray& password)
{
    const QByteArray p = limited(password);
    if (p.isEmpty())
        return 0;
    quint16 key = initialCode[p.size() - 1];
    int element = 104;
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        quint8 c = quint8(p[i]);
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (c & 0x40)
                key ^= xorMatrix[element];
            c = quint8(c << 1);
        }
    }
    return key;
}

quint16 xorVerifier(const QByteArray& password)
{
    const QByteArray p = limited(password);
    quint16 verifier = 0;
    auto take = [&](quint8 byte) {
        verifier = quint16((((verifier >> 14) & 1) | ((verifier << 1) & 0x7FFF)) ^ byte);
    };
    for (qsizetype i = p.size() - 1; i >= 0; --i)
        take(quint8(p[i]));
    take(quint8(p.size()));
    return verifier ^ 0xCE4B;
}

std::array<quint8, 16> xorArray(const QByteArray& password)
{
    const QByteArray p = limited(password);
    const quint16 key = xorKey(p);
    std::array<quint8, 16> array{};
    for (int i = 0; i < 16; ++i) {
        const quint8 plain = i < p.size() ? quint8(p[i]) : padding[i - p.size()];
        const quint8 keyByte = (i % 2) ? quint8(key >> 8) : quint8(key & 0xFF);
        array[i] = rotateRight(plain ^ keyByte, 1);
    }
    return array;
}

// How many of a record's first bytes stay plain in an encrypted stream: all of the few records
// a reader needs before decrypting, and a sheet's position in its BOUNDSHEET record.
qsizetype plainBytesOf(quint16 id, qsizetype size)
{
    switch (id) {
    case 0x0809: // BOF
    case 0x002F: // FILEPASS
    case 0x0194: // USREXCL
    case 0x0195: // FILELOCK
    case 0x00E1: // INTERFACEHDR
    case 0x0196: // RRDINFO
    case 0x0138: // RRDHEAD
        return size;
    case 0x0085: // BOUNDSHEET: the sheet's position
        return std::min<qsizetype>(4, size);
    default:
        return 0;
    }
}

constexpr qsizetype blockSize = 1024;

// A 16-bit number of the stream, byte by byte; the caller has checked that both bytes exist.
quint16 u16At(const QByteArray& stream, qsizetype at)
{
    return quint16(quint8(stream[at]) | (quint8(stream[at + 1]) << 8));
}

// The key stream of RC4 in Excel 97-2003: new for each 1024 bytes of the stream, counted from
// its start; the bytes of record headers and plain records use it up as well.
class BlockStream {
public:
    template <typename KeyOf>
    explicit BlockStream(KeyOf keyOf) : m_keyOf(std::move(keyOf))
    {
    }
    quint8 at(qsizetype position)
    {
        const quint32 block = quint32(position / blockSize);
        if (block != m_block) {
            Rc4 rc4(m_keyOf(block));
            for (qsizetype i = 0; i < blockSize; ++i)
                m_bytes[i] = rc4.next();
            m_block = block;
        }
        return m_bytes[position % blockSize];
    }

private:
    std::function<QByteArray(quint32)> m_keyOf;
    quint32 m_block = 0xFFFFFFFF;
    std::array<quint8, blockSize> m_bytes{};
};

// Calls take(position, size) for the encrypted bytes of each record after the FILEPASS
// record: its body but for the bytes that stay plain. A record cut short by the stream's end
// is left to the reader, which tells the workbook is damaged.
template <typename Take>
void forEachEncryptedRun(const QByteArray& stream, qsizetype filePassAt, Take take)
{
    qsizetype at = filePassAt + 4 + u16At(stream, filePassAt + 2);
    while (at + 4 <= stream.size()) {
        const quint16 id = u16At(stream, at);
        const qsizetype size = u16At(stream, at + 2);
        const qsizetype body = at + 4;
        if (body + size > stream.size())
            return;
        const qsizetype plain = plainBytesOf(id, size);
        if (plain < size)
            take(body, size, plain);
        at = body + size;
    }
}

bool rc4Verified(Rc4 rc4, QByteArrayView encryptedVerifier, QByteArrayView encryptedHash, QCryptographicHash::Algorithm algorithm)
{
    QByteArray verifier(encryptedVerifier.size(), '\0'), hash(encryptedHash.size(), '\0');
    for (qsizetype i = 0; i < verifier.size(); ++i)
        verifier[i] = char(quint8(encryptedVerifier[i]) ^ rc4.next());
    for (qsizetype i = 0; i < hash.size(); ++i)
        hash[i] = char(quint8(encryptedHash[i]) ^ rc4.next());
    return QCryptographicHash::hash(verifier, algorithm) == hash;
}

void decryptRc4(QByteArray& stream, qsizetype filePassAt, BlockStream& keys)
{
    forEachEncryptedRun(stream, filePassAt, [&](qsizetype body, qsizetype size, qsizetype plain) {
        for (qsizetype p = body + plain; p < body + size; ++p)
            stream[p] = char(quint8(stream[p]) ^ keys.at(p));
    });
}

void decryptXor(QByteArray& stream, qsizetype filePassAt, const std::array<quint8, 16>& array)
{
    forEachEncryptedRun(stream, filePassAt, [&](qsizetype body, qsizetype size, qsizetype plain) {
        // The array's index starts anew with each record, from where its body ends.
        int index = int((body + size) % 16);
        for (qsizetype p = body; p < body + size; ++p, index = (index + 1) % 16)
            if (p >= body + plain)
                stream[p] = char(rotateRight(quint8(stream[p]) ^ array[index], 5));
    });
}

// The password as the single bytes XOR obfuscation takes: each character's low byte, or its
// high byte where the low one is zero.
QByteArray singleBytes(const QString& password)
{
    QByteArray bytes;
    for (const QChar c : password)
        bytes.append(char((c.unicode() & 0xFF) ? (c.unicode() & 0xFF) : (c.unicode() >> 8)));
    return bytes;
}

Decryption xorObfuscated(QByteArray& stream, qsizetype filePassAt, QByteArrayView info, const QString& password)
{
    if (info.size() < 4)
        return Decryption::Damaged;
    const QByteArray bytes = singleBytes(password);
    if (qFromLittleEndian<quint16>(info.data()) != xorKey(bytes)
        || qFromLittleEndian<quint16>(info.data() + 2) != xorVerifier(bytes))
        return Decryption::WrongPassword;
    decryptXor(stream, filePassAt, xorArray(bytes));
    return Decryption::Decrypted;
}

} // namespace

Decryption decryptWorkbookStream(QByteArray& stream, qsizetype filePassAt, int biff, const QString& password)
{
    if (filePassAt < 0 || filePassAt + 4 > stream.size())
        return Decryption::Damaged;
    const qsizetype size = u16At(stream, filePassAt + 2);
    if (filePassAt + 4 + size > stream.size())
        return Decryption::Damaged;
    const QByteArrayView info(stream.constData() + filePassAt + 4, size);
    const auto u16 = [&](qsizetype at) { return at + 2 <= info.size() ? qFromLittleEndian<quint16>(info.data() + at) : 0; };
    const auto u32 = [&](qsizetype at) { return at + 4 <= info.size() ? qFromLittleEndian<quint32>(info.data() + at) : 0u; };

    if (biff == 5)
        return xorObfuscated(stream, filePassAt, info, password);
    if (info.size() < 2)
        return Decryption::Damaged;
    if (u16(0) == 0)
        return xorObfuscated(stream, filePassAt, info.sliced(2), password);
    if (u16(0) != 1 || info.size() < 6)
        return u16(0) == 1 ? Decryption::Damaged : Decryption::Unsupported;

    const quint16 major = u16(2), minor = u16(4);
    if (major == 1 && minor == 1) { // RC4 with MD5
        if (info.size() < 6 + 48)
            return Decryption::Damaged;
        const QByteArrayView salt = info.sliced(6, 16);
        if (!rc4Verified(Rc4(rc4BlockKey(password, salt, 0)), info.sliced(22, 16), info.sliced(38, 16), QCryptographicHash::Md5))
            return Decryption::WrongPassword;
        BlockStream keys([&, salt = salt.toByteArray()](quint32 block) { return rc4BlockKey(password, salt, block); });
        decryptRc4(stream, filePassAt, keys);
        return Decryption::Decrypted;
    }
    if (major >= 2 && major <= 4 && minor == 2) { // CryptoAPI RC4 with SHA-1
        const quint32 headerSize = u32(10);
        const qsizetype header = 14;
        if (headerSize < 32 || header + qsizetype(headerSize) > info.size())
            return Decryption::Damaged;
        const quint32 algorithm = u32(header + 8), hash = u32(header + 12);
        int keyBits = int(u32(header + 16));
        if (keyBits == 0)
            keyBits = 40;
        if ((algorithm != 0x6801 && algorithm != 0) || (hash != 0x8004 && hash != 0) || keyBits < 40 || keyBits > 128
            || keyBits % 8)
            return Decryption::Unsupported;
        const qsizetype verifier = header + headerSize;
        if (verifier + 4 + 16 + 16 + 4 + 20 > info.size() || u32(verifier) != 16)
            return Decryption::Damaged;
        const QByteArray salt = info.sliced(verifier + 4, 16).toByteArray();
        const quint32 hashSize = u32(verifier + 36);
        if (hashSize != 20)
            return Decryption::Unsupported;
        if (!rc4Verified(Rc4(cryptoApiBlockKey(password, salt, keyBits, 0)), info.sliced(verifier + 20, 16),
                         info.sliced(verifier + 40, 20), QCryptographicHash::Sha1))
            return Decryption::WrongPassword;
        BlockStream keys([&, salt](quint32 block) { return cryptoApiBlockKey(password, salt, keyBits, block); });
        decryptRc4(stream, filePassAt, keys);
        return Decryption::Decrypted;
    }
    return Decryption::Unsupported;
}

} // namespace plat::biff
