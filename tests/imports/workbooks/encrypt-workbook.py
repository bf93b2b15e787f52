#!/usr/bin/env python3
"""Encrypts a plain Excel 97-2003 or Excel 5.0/95 workbook the way Excel stores it when its
structure is protected, or under a password: for the encryptions that neither LibreOffice nor
gnumeric write (CryptoAPI RC4, XOR obfuscation). The stream goes in and out of the compound file
through libgsf's `gsf` tool (Debian package libgsf-bin); the result must open in LibreOffice.

    encrypt-workbook.py plain.xls encrypted.xls xor|rc4|cryptoapi [password]
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile

PLAIN_RECORDS = {0x0809, 0x002F, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138}
BOUNDSHEET = 0x0085

INITIAL_CODE = [0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3]
XOR_MATRIX = [
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4]
PAD = [0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80, 0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00]


def rc4(key):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    i = j = 0
    while True:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        yield s[(s[i] + s[j]) & 0xFF]


def records(stream):
    at = 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, at)
        yield at, rid, size
        at += 4 + size


def xor_key(pw):
    key = INITIAL_CODE[len(pw) - 1]
    element = 104
    for c in reversed(pw):
        for _ in range(7):
            if c & 0x40:
                key ^= XOR_MATRIX[element]
            c = (c << 1) & 0xFF
            element -= 1
    return key


def xor_verifier(pw):
    v = 0
    for b in reversed([len(pw)] + list(pw)):
        v = ((1 if v & 0x4000 else 0) | ((v << 1) & 0x7FFF)) ^ b
    return v ^ 0xCE4B


def ror(b, n):
    return ((b >> n) | (b << (8 - n))) & 0xFF


def xor_array(pw):
    key = xor_key(pw)
    base = list(pw) + PAD[:16 - len(pw)]
    return [ror(base[i] ^ ((key >> 8) if i % 2 else (key & 0xFF)), 1) for i in range(16)]


def encrypt(stream, biff, kind, password):
    pw16 = password.encode('utf-16-le')
    if kind == 'xor':
        pw = password.encode('latin-1')[:15]
        info = struct.pack('<HH', xor_key(pw), xor_verifier(pw))
        if biff == 8:
            info = struct.pack('<H', 0) + info
    else:
        salt = os.urandom(16)
        verifier = os.urandom(16)
        if kind == 'rc4':
            h0 = hashlib.md5(pw16).digest()[:5]
            base = hashlib.md5((h0 + salt) * 16).digest()[:5]
            block_key = lambda block: hashlib.md5(base + struct.pack('<I', block)).digest()
            vhash = hashlib.md5(verifier).digest()
        else:
            h0 = hashlib.sha1(salt + pw16).digest()
            block_key = lambda block: hashlib.sha1(h0 + struct.pack('<I', block)).digest()[:16]
            vhash = hashlib.sha1(verifier).digest()
        keys = rc4(block_key(0))
        sealed = bytes(b ^ next(keys) for b in verifier + vhash)
        if kind == 'rc4':
            info = struct.pack('<HHH', 1, 1, 1) + salt + sealed
        else:
            csp = 'Microsoft Enhanced Cryptographic Provider v1.0\0'.encode('utf-16-le')
            header = struct.pack('<IIIIIIII', 0x04, 0, 0x6801, 0x8004, 128, 1, 0, 0) + csp
            info = (struct.pack('<HHHII', 1, 4, 2, 0x04, len(header)) + header
                    + struct.pack('<I', 16) + salt + sealed[:16] + struct.pack('<I', 20) + sealed[16:])
    # The FILEPASS record goes right after the workbook's BOF; the sheets move along.
    first = 4 + struct.unpack_from('<H', stream, 2)[0]
    filepass = struct.pack('<HH', 0x002F, len(info)) + info
    out = bytearray(stream[:first] + filepass + stream[first:])
    for at, rid, size in records(out):
        if rid == BOUNDSHEET:
            (pos,) = struct.unpack_from('<I', out, at + 4)
            struct.pack_into('<I', out, at + 4, pos + len(filepass))
    past = False
    block, stream_keys = -1, None
    for at, rid, size in records(bytes(out)):
        if not past:
            past = rid == 0x002F
            continue
        body = at + 4
        plain = size if rid in PLAIN_RECORDS else (min(4, size) if rid == BOUNDSHEET else 0)
        if kind == 'xor':
            array = xor_array(password.encode('latin-1')[:15])
            index = (body + size) % 16
            for p in range(body, body + size):
                if p >= body + plain:
                    out[p] = ((out[p] << 5 | out[p] >> 3) & 0xFF) ^ array[index]
                index = (index + 1) % 16
        else:
            for p in range(body + plain, body + size):
                if p // 1024 != block:
                    block = p // 1024
                    keys = rc4(block_key(block))
                    stream_keys = [next(keys) for _ in range(1024)]
                out[p] ^= stream_keys[p % 1024]
    return bytes(out)


def main():
    source, target, kind = sys.argv[1:4]
    password = sys.argv[4] if len(sys.argv) > 4 else 'VelvetSweatshop'
    listing = subprocess.run(['gsf', 'list', source], check=True, capture_output=True, text=True).stdout
    name = 'Workbook' if ' Workbook' in listing else 'Book'
    stream = subprocess.run(['gsf', 'cat', source, name], check=True, capture_output=True).stdout
    biff = 5 if struct.unpack_from('<H', stream, 4)[0] == 0x0500 else 8
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(encrypt(stream, biff, kind, password))
        subprocess.run(['gsf', 'createole', os.path.abspath(target), path], check=True)


if __name__ == '__main__':
    main()
