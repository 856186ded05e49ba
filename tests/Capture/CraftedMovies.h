#pragma once

// Movies whose outline is whole but built to make a media library work
// long: made from a small whole movie, for the video row's tests and the
// picked-video benchmark alike. Each is empty when its movie is not of the
// shape it needs.
#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace CraftedMovies {

// The byte offsets of the boxes on the way to `path` (each a four-letter
// type, the next inside the last), found from the start of `movie`.
inline QList<qsizetype> boxPath(const QByteArray &movie, const QList<QByteArray> &path)
{
    QList<qsizetype> found;
    qsizetype at = 0;
    qsizetype end = movie.size();
    for (const QByteArray &type : path) {
        while (at + 8 <= end && movie.mid(at + 4, 4) != type)
            at += qFromBigEndian<quint32>(movie.constData() + at);
        if (at + 8 > end)
            return {};
        found << at;
        end = at + qFromBigEndian<quint32>(movie.constData() + at);
        at += 8;
    }
    return found;
}

// `extra` bytes put at `at`, inside each box of `path`: their sizes grow.
inline QByteArray grown(QByteArray movie, const QList<qsizetype> &path, qsizetype at, const QByteArray &extra)
{
    for (const qsizetype box : path)
        qToBigEndian<quint32>(qFromBigEndian<quint32>(movie.constData() + box) + quint32(extra.size()),
                              movie.data() + box);
    return movie.insert(at, extra);
}

// An MP4 whose sample table ends in `boxes` empty boxes (8 bytes each).
inline QByteArray emptyBoxesInSampleTable(const QByteArray &movie, qsizetype boxes)
{
    const QList<qsizetype> stbl = boxPath(movie, {"moov", "trak", "mdia", "minf", "stbl"});
    if (stbl.size() != 5)
        return {};
    const qsizetype end = stbl.last() + qFromBigEndian<quint32>(movie.constData() + stbl.last());
    return grown(movie, stbl, end, QByteArray::fromHex("0000000866726565").repeated(boxes));
}

// An MP4 of one chunk, its index before its frames, whose chunk table
// holds `chunks` entries: the first at the end of the table, the others
// all where the last was.
inline QByteArray longChunkTable(const QByteArray &indexFirst, quint32 chunks)
{
    const QList<qsizetype> stco = boxPath(indexFirst, {"moov", "trak", "mdia", "minf", "stbl", "stco"});
    if (stco.size() != 6 || qFromBigEndian<quint32>(indexFirst.constData() + stco.last() + 12) != 1u)
        return {};
    const quint32 offset = qFromBigEndian<quint32>(indexFirst.constData() + stco.last() + 16) + 4 * (chunks - 1);
    char entry[4];
    qToBigEndian(offset, entry);
    QByteArray crafted = grown(indexFirst, stco, stco.last() + 20, QByteArray(entry, 4).repeated(chunks - 1));
    qToBigEndian(chunks, crafted.data() + stco.last() + 12);
    qToBigEndian(offset, crafted.data() + stco.last() + 16);
    return crafted;
}

// An AVI written to a stream (no sizes for the file and its frames) whose
// frames go on as `chunks` empty chunks, without an index.
inline QByteArray aviOfUnknownSize(const QByteArray &avi, qsizetype chunks)
{
    const qsizetype movi = avi.indexOf("movi") - 8; // its LIST
    if (movi < 0)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(avi.constData() + movi + 4);
    QByteArray crafted = avi.left(movi) + "LIST" + QByteArray(4, '\xFF') + "movi" + avi.mid(movi + 12, size - 4) +
                         QByteArray("00dc\0\0\0\0", 8).repeated(chunks);
    crafted.replace(4, 4, QByteArray(4, '\xFF'));
    return crafted;
}

} // namespace CraftedMovies
