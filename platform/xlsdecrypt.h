#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace plat::biff {

// The password Excel stores a workbook under when only its structure or sheets are protected:
// Excel opens such a workbook without asking for one.
inline constexpr const char* defaultWorkbookPassword = "VelvetSweatshop";

enum class Decryption {
    Decrypted,     // every record after the FILEPASS record is plain now
    WrongPassword, // the workbook's verifier does not match the password
    Unsupported,   // an encryption that Excel 97-2003 and Excel 5.0/95 do not write
    Damaged,       // the FILEPASS record is too short for what it must hold
};

// Decrypts a workbook stream in place: Excel 5.0/95 XOR obfuscation, and in Excel 97-2003 XOR
// obfuscation, RC4 and CryptoAPI RC4. filePassAt is where the FILEPASS record starts; biff is 5
// or 8. The records keep their places, so positions stored in the stream stay valid; the
// FILEPASS record itself is left as it is. On any outcome but Decrypted the stream is unchanged.
Decryption decryptWorkbookStream(QByteArray& stream, qsizetype filePassAt, int biff, const QString& password);

// The pieces of the two encryptions, for the tests that encrypt workbooks the way Excel does.
namespace crypt {

class Rc4 {
public:
    explicit Rc4(QByteArrayView key);
    quint8 next();

private:
    std::array<quint8, 256> m_s{};
    quint8 m_i = 0, m_j = 0;
};

// The RC4 key of one 1024-byte block of the stream: RC4 with MD5 (salt 16 bytes), and
// CryptoAPI RC4 with SHA-1 (keyBits 40 to 128).
QByteArray rc4BlockKey(const QString& password, QByteArrayView salt, quint32 block);
QByteArray cryptoApiBlockKey(const QString& password, QByteArrayView salt, int keyBits, quint32 block);

// XOR obfuscation: the password's 16-bit key and verifier, and the 16 bytes the data is
// combined with.
quint16 xorKey(const QByteArray& password);
quint16 xorVerifier(const QByteArray& password);
std::array<quint8, 16> xorArray(const QByteArray& password);

// Whether a record's body stays plain in an encrypted stream, and how many of its first bytes
// do (a sheet's position in its BOUNDSHEET record).
qsizetype plainBytesOf(quint16 id, qsizetype size);

} // namespace crypt

} // namespace plat::biff
