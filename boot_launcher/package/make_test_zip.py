#!/usr/bin/env python3
"""Makes the hand-crafted archives of the package reader's tests: names, attributes, times and
damage that the zip tool does not produce. Usage: make_test_zip.py KIND OUTPUT"""
import struct
import sys
import zipfile
import zlib

DATE = (2021, 3, 4, 5, 6, 8)


def info(name, system=3, external=0o100644 << 16, date=DATE, extra=b""):
    item = zipfile.ZipInfo(name, date_time=date)
    item.create_system = system
    item.external_attr = external
    item.extra = extra
    return item


def big_random(size, seed):
    out = bytearray()
    x = seed
    while len(out) < size:
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


def meta(path):
    # Index order is what the tests rely on.
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("C:\\dir/sub/../x.bin"), b"x", zipfile.ZIP_STORED)                       # 0
        z.writestr(info("//share/f.txt"), b"share", zipfile.ZIP_DEFLATED)                        # 1
        z.writestr(info("folder/", external=0x40000000 | 0x00800000), b"", zipfile.ZIP_STORED)   # 2
        ut = struct.pack("<HHBi", 0x5455, 5, 1, 1600000000)
        z.writestr(info("ut.txt", extra=ut), b"ut", zipfile.ZIP_STORED)                          # 3
        z.writestr(info("dos.txt", system=0, external=0x21), b"dos", zipfile.ZIP_STORED)         # 4
        z.writestr(info("README.txt"), b"read me\n", zipfile.ZIP_DEFLATED)                       # 5
        z.writestr(info("empty.bin"), b"", zipfile.ZIP_STORED)                                    # 6
        z.writestr(info("big.bin"), big_random(40000, 7), zipfile.ZIP_STORED)                    # 7
        z.writestr(info("big_deflated.bin"), bytes(range(200)) * 200, zipfile.ZIP_DEFLATED)      # 8
        z.writestr(info("bz.bin"), b"bzip2 data", zipfile.ZIP_BZIP2)                             # 9
        z.writestr(info("KV_LOGMX_FW/DAQApp/a.exe"), b"program a", zipfile.ZIP_DEFLATED)         # 10
        z.writestr(info("..\\up.txt"), b"up", zipfile.ZIP_STORED)                                # 11


def package_with(path, bad_name=None, bad_data=False):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("KV_LOGMX_FW/DAQMsp/KVLOG_MSP430_V12.txt"), b"@8000\n00 \n@FFFE\n00 80 \nq\n",
                   zipfile.ZIP_DEFLATED)
        z.writestr(info("KV_LOGMX_FW/DAQApp_V105/KAVRIui.exe"), big_random(5000, 3), zipfile.ZIP_DEFLATED)
        if bad_name is not None:
            z.writestr(info(bad_name), b"EVIL CONTENT", zipfile.ZIP_STORED)
        if bad_data:
            z.writestr(info("KV_LOGMX_FW/DAQApp_V105/server.exe"), b"GOOD_DATA_FOR_CRC_CHECK", zipfile.ZIP_STORED)
        z.writestr(info("KV_LOGMX_FW/DAQApp_V105/server.exe" if not bad_data else "KV_LOGMX_FW/z.txt"), b"after",
                   zipfile.ZIP_STORED)


class ZipCrypto:
    """The traditional PKWARE encryption, for items whose header is checked against the CRC-32
    (the zip tool always writes data descriptors with it, and so checks against the time)."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for c in password:
            self.update(c)

    @staticmethod
    def crc_step(crc, byte):
        return zlib.crc32(bytes([byte]), crc ^ 0xFFFFFFFF) ^ 0xFFFFFFFF

    def update(self, byte):
        k = self.keys
        k[0] = self.crc_step(k[0], byte)
        k[1] = ((k[1] + (k[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k[2] = self.crc_step(k[2], k[1] >> 24)

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.keys[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self.update(b)
        return bytes(out)


def encrypted_without_descriptor(path, password):
    items = [("stored.bin", 0, big_random(30000, 5)), ("deflated.txt", 8, b"deflated text " * 3000)]
    dos_time, dos_date = (5 << 11) | (6 << 5) | 4, ((2021 - 1980) << 9) | (3 << 5) | 4
    body, central = bytearray(), bytearray()
    for name, method, data in items:
        crc = zlib.crc32(data)
        packed = data
        if method == 8:
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = c.compress(data) + c.flush()
        header = big_random(11, len(name)) + bytes([crc >> 24])
        packed = ZipCrypto(password).encrypt(header + packed)
        fields = struct.pack("<HHHHHIIIHH", 20, 1, method, dos_time, dos_date, crc, len(packed), len(data),
                             len(name), 0)
        offset = len(body)
        body += b"PK\x03\x04" + fields + name.encode() + packed
        central += (b"PK\x01\x02" + struct.pack("<H", 0x0314) + fields +
                    struct.pack("<HHHII", 0, 0, 0, 0o100644 << 16, offset) + name.encode())
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(items), len(items), len(central), len(body), 0)
    with open(path, "wb") as f:
        f.write(body + central + end)


def longer_than_declared(path, declared):
    """A package whose second item's data unpack to far more than the size its headers give."""
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(info("KV_LOGMX_FW/DAQMsp/KVLOG_MSP430_V12.txt"), b"@8000\n00 \n@FFFE\n00 80 \nq\n",
                   zipfile.ZIP_DEFLATED)
        z.writestr(info("KV_LOGMX_FW/DAQApp_V105/KAVRIui.exe"), bytes(1 << 20), zipfile.ZIP_DEFLATED)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    name = b"KV_LOGMX_FW/DAQApp_V105/KAVRIui.exe"
    central = 0
    while True:
        central = data.index(b"PK\x01\x02", central)
        name_length = struct.unpack_from("<H", data, central + 28)[0]
        if bytes(data[central + 46:central + 46 + name_length]) == name:
            break
        central += 46
    local = struct.unpack_from("<I", data, central + 42)[0]
    struct.pack_into("<I", data, central + 24, declared)
    struct.pack_into("<I", data, local + 22, declared)
    with open(path, "wb") as f:
        f.write(data)


def patch(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert data.count(old) >= 1, old
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "meta":
        meta(path)
    elif kind == "slip-dotdot":
        package_with(path, "../evil.txt")
    elif kind == "slip-backslash":
        package_with(path, "..\\..\\evil.txt")
    elif kind == "slip-inner":
        package_with(path, "KV_LOGMX_FW/../../evil.txt")
    elif kind == "slip-nul":
        package_with(path, "KV_LOGMX_FW/evil.txt\x01.exe")
        patch(path, b"evil.txt\x01.exe", b"evil.txt\x00.exe")
    elif kind == "crc":
        package_with(path, bad_data=True)
        patch(path, b"GOOD_DATA_FOR_CRC_CHECK", b"BAD__DATA_FOR_CRC_CHECK")
    elif kind == "longer-than-declared":
        longer_than_declared(path, 1000)
    elif kind == "encrypted":
        encrypted_without_descriptor(path, b"secret")
    else:
        sys.exit("unknown kind " + kind)


if __name__ == "__main__":
    main()
