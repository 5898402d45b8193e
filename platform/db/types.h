// Enumerations shared by the data-access classes.
#pragma once

#include <QFlags>

class TDataSet;
class TDatabase;
class TDataSource;
class TDataLink;
class TField;
class TParam;
class TParams;
class TQuery;
class TUpdateSQL;

enum TFieldType {
    ftUnknown,
    ftString,      // varchar, text, char and any type without a closer match
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,       // numeric, float4, float8 (the original reads NUMBER as float)
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,    // timestamp, timestamptz and date
    ftBlob,        // bytea
    ftMemo,        // long text bound or declared as such
};

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields,  // while OnCalcFields runs
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TUpdateKind { ukModify, ukInsert, ukDelete };

enum TFieldKind { fkData, fkCalculated };

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// What a dataset tells its data sources (and these their links).
enum TDataEvent {
    deFieldChange,      // a field's value changed (info: the field)
    deRecordChange,     // the current record's values changed as a whole
    deDataSetChange,    // rows changed: open, refresh, insert, delete, cancel, post
    deDataSetScroll,    // the current row moved (info: distance)
    deLayoutChange,     // the field list changed
    deUpdateRecord,     // controls must write pending text into their fields
    deUpdateState,      // state changed (browse / edit / insert / inactive)
};
