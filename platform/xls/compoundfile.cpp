/*
 * Lays out a compound file around a single stream: header, stream sectors, one directory sector,
 * FAT sectors and, for large streams, DIFAT sectors. BuildCompoundFile() first settles how many
 * sectors each part needs, because the start positions written in the header and the tables follow
 * from those counts. It then appends the parts in that same order, so a change to the order must
 * be made in both places. Sector numbers do not count the header: sector n starts at byte (n + 1)
 * * 512.
 */
#include "compoundfile.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace {

constexpr int SectorSize = 512;
// A FAT entry takes 4 bytes, so one FAT sector describes 128 sectors, or 64 KB of file.
constexpr int IdsPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int MiniStreamCutoff = 4096;

void put16(QByteArray &b, int pos, quint16 v) { qToLittleEndian(v, b.data() + pos); }
void put32(QByteArray &b, int pos, quint32 v) { qToLittleEndian(v, b.data() + pos); }

// One 128-byte directory entry.
QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        // The name field has 64 bytes: 31 UTF-16 units and a terminating zero, which the
        // zero-filled entry already holds.
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            put16(e, i * 2, n.at(i).unicode());
        // The length is in bytes and includes the terminator: "Workbook" gives (8 + 1) * 2 = 18.
        put16(e, 64, quint16((n.size() + 1) * 2));
    }
    e[66] = char(type);
    e[67] = char(1);   // black: a tree of one node per level needs no red nodes
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

}  // namespace

QByteArray BuildCompoundFile(const QString &streamName, QByteArray stream)
{
    if (stream.size() < MiniStreamCutoff)
        stream.append(QByteArray(MiniStreamCutoff - stream.size(), '\0'));
    const qint64 streamSize = stream.size();
    // Rounded up: 5000 bytes take 10 sectors. The directory keeps the 5000, and the remaining 120
    // bytes are filled with zeros.
    const quint32 streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
    const quint32 dirSectors = 1;   // four entries: root, the stream, two unused

    // The FAT covers every sector, its own and the DIFAT's included.
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    // The tables also describe themselves, so adding a FAT sector may call for another one; the
    // counts are recomputed until they stop changing. With 127 stream sectors and the directory,
    // 128 sectors need 1 FAT sector, which makes 129 and needs 2; 130 still needs 2, and the loop
    // ends.
    for (;;) {
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 needFat = (total + IdsPerSector - 1) / IdsPerSector;
        // A DIFAT sector holds 127 FAT positions, its last entry being the link to the next. 110
        // to 236 FAT sectors need one, 237 need two.
        const quint32 needDifat = needFat > HeaderDifatEntries
            ? (needFat - HeaderDifatEntries + IdsPerSector - 2) / (IdsPerSector - 1)
            : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }

    const quint32 dirStart = streamSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 totalSectors = difatStart + difatSectors;

    QByteArray out;
    out.reserve(qsizetype(SectorSize) * (totalSectors + 1));

    // Header.
    QByteArray h(SectorSize, '\0');
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h.data(), signature, 8);
    put16(h, 24, 0x003E);   // minor version
    put16(h, 26, 0x0003);   // major version 3: 512-byte sectors
    put16(h, 28, 0xFFFE);   // little-endian
    put16(h, 30, 9);        // sector shift: 2^9
    put16(h, 32, 6);        // mini sector shift: 2^6
    put32(h, 44, fatSectors);
    put32(h, 48, dirStart);
    put32(h, 56, MiniStreamCutoff);
    put32(h, 60, EndOfChain);   // no mini FAT
    put32(h, 64, 0);
    put32(h, 68, difatSectors ? difatStart : EndOfChain);
    put32(h, 72, difatSectors);
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(h, 76 + i * 4, quint32(i) < fatSectors ? fatStart + quint32(i) : FreeSect);
    out.append(h);

    // The stream, padded to whole sectors.
    out.append(stream);
    out.append(QByteArray(qsizetype(streamSectors) * SectorSize - streamSize, '\0'));

    // Directory.
    out.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0));
    // This is entry 1, the child that the root entry names. Its data starts at sector 0, right
    // after the header.
    out.append(dirEntry(streamName, 2, NoStream, 0, quint32(streamSize)));
    out.append(dirEntry(QString(), 0, NoStream, 0, 0));
    out.append(dirEntry(QString(), 0, NoStream, 0, 0));

    // FAT.
    QByteArray fat(qsizetype(fatSectors) * SectorSize, '\xFF');
    // Each entry names the sector that follows, as the stream is contiguous. Entries past the last
    // sector keep the 0xFF fill, which reads as FreeSect.
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, int(s * 4), s + 1 < streamSectors ? s + 1 : EndOfChain);
    put32(fat, int(dirStart * 4), EndOfChain);
    for (quint32 s = 0; s < fatSectors; ++s)
        put32(fat, int((fatStart + s) * 4), FatSect);
    for (quint32 s = 0; s < difatSectors; ++s)
        put32(fat, int((difatStart + s) * 4), DifSect);
    out.append(fat);

    // DIFAT sectors: the FAT sectors beyond the header's 109, 127 a sector, then the next link.
    for (quint32 d = 0; d < difatSectors; ++d) {
        QByteArray sec(SectorSize, '\xFF');
        // Continues the list where the header stopped: the first DIFAT sector starts with FAT
        // sector number 109, counted from 0. Unused places stay FreeSect.
        for (int i = 0; i < IdsPerSector - 1; ++i) {
            const quint32 fatIndex = HeaderDifatEntries + d * (IdsPerSector - 1) + quint32(i);
            if (fatIndex < fatSectors)
                put32(sec, i * 4, fatStart + fatIndex);
        }
        put32(sec, (IdsPerSector - 1) * 4, d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
        out.append(sec);
    }
    return out;
}
