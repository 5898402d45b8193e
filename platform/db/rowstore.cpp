/*
 * Packs query rows into one byte string and finds each row again through its start offset.
 * Append() writes every cell's prefix and bytes in column order, and Cell() walks those prefixes
 * from the row's offset to the wanted column. The two must agree on the prefix format, and a cell
 * costs more to reach the further right it lies.
 */
#include "rowstore.h"

#include <libpq-fe.h>

#include <algorithm>

namespace {

// Writes the low seven bits first, with the high bit set while more bytes follow: 300 becomes 0xAC
// 0x02.
void putLength(std::string &out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

std::uint64_t getLength(const char *&p)
{
    std::uint64_t v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= std::uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

}  // namespace

void TRowStore::Append(const pg_result *result, int maxRows)
{
    auto *r = const_cast<PGresult *>(result);
    const int n = maxRows >= 0 ? std::min(maxRows, PQntuples(r)) : PQntuples(r);
    const int cols = PQnfields(r);
    if (n == 0)
        return;
    // One pass for the size, so the buffer is allocated once (a large block goes straight back
    // to the system when the list is closed).
    size_t total = 0;
    // Three bytes are enough for the prefix of a value of up to 2097150 bytes.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < cols; ++c)
            total += PQgetisnull(r, i, c) ? 1 : size_t(PQgetlength(r, i, c)) + 3;
    data_.reserve(data_.size() + total);
    rows_.reserve(rows_.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        rows_.push_back(data_.size());
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(r, i, c)) {
                data_.push_back('\0');
                continue;
            }
            const int len = PQgetlength(r, i, c);
            // The added one keeps an empty text (prefix 1) apart from null (prefix 0).
            putLength(data_, std::uint64_t(len) + 1);
            data_.append(PQgetvalue(r, i, c), size_t(len));
        }
    }
}

void TRowStore::Clear()
{
    std::string().swap(data_);
    std::vector<std::uint64_t>().swap(rows_);
}

// The pointer handed out leads into data_, so it holds only until the next Append() or Clear(),
// and len must be used because no zero byte ends the value. Both row and col must lie within what
// was stored.
bool TRowStore::Cell(int row, int col, const char **s, int *len) const
{
    const char *p = data_.data() + rows_[size_t(row)];
    for (int c = 0; c < col; ++c) {
        const std::uint64_t l = getLength(p);
        if (l)
            p += l - 1;
    }
    const std::uint64_t l = getLength(p);
    if (!l)
        return false;
    *s = p;
    *len = int(l - 1);
    return true;
}
