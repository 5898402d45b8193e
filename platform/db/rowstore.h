// The rows of a query result, kept compactly once they have arrived.
//
// libpq holds a result as an array entry of 16 bytes per value plus the value's text; a wide
// list of thousands of rows costs several kilobytes a row, most of it for empty columns. Here a
// row is one run of values, each a length prefix (0 for null, else length + 1, as a base-128
// varint) followed by its bytes, found through one offset per row. Values are read back as the
// server sent them and converted on access by the dataset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pg_result;

class TRowStore {
public:
    // Copies the rows of the result (which the caller still owns), at most maxRows of them
    // (-1: all), after the rows already held.
    void Append(const pg_result *result, int maxRows = -1);
    void Load(const pg_result *result) { Clear(); Append(result); }
    void Clear();
    int RowCount() const { return int(rows_.size()); }
    // The value of a cell: false for null (s and len left alone).
    bool Cell(int row, int col, const char **s, int *len) const;
    // Bytes held, for tests and benchmarks.
    size_t Bytes() const { return data_.capacity() + rows_.capacity() * sizeof(std::uint64_t); }

private:
    std::string data_;
    std::vector<std::uint64_t> rows_;
};
