#pragma once
#include <QByteArray>
#include <QString>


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

} // namespace plat::biff
