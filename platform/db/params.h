// Statement parameters (:NAME in SQL text). Names compare case-insensitively.
#pragma once

#include "types.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TParam {
public:
    explicit TParam(const QString &name = QString(), TFieldType type = ftUnknown,
                    TParamType paramType = ptInput);

    QString Name() const { return name_; }
    void SetName(const QString &name) { name_ = name; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    TParamType ParamType() const { return paramType_; }
    void SetParamType(TParamType type) { paramType_ = type; }
    // True once a value (null included) was assigned.
    bool Bound() const { return bound_; }
    void SetBound(bool bound) { bound_ = bound; }

    // Null is QVariant(). An empty text counts as null when bound, as in the original.
    QVariant Value() const { return value_; }
    void SetValue(const QVariant &value);   // DataType follows the value's kind when unknown
    bool IsNull() const;
    void Clear();                           // null, keeping DataType

    // Readers convert like fields: null gives "" / 0 / an invalid date / false.
    QString AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBlob() const;
    // Writers set value and DataType.
    void SetAsString(const QString &value);
    void SetAsMemo(const QString &value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsInteger(int value);
    void SetAsSmallInt(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void SetAsBoolean(bool value);
    void SetAsBlob(const QByteArray &value);

    void Assign(const TParam &other);       // name, types and value

private:
    QString name_;
    TFieldType dataType_ = ftUnknown;
    TParamType paramType_ = ptInput;
    QVariant value_;
    bool bound_ = false;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams &other);
    TParams &operator=(const TParams &other);
    ~TParams();

    int Count() const { return int(items_.size()); }
    TParam *Items(int index) const;
    TParam *operator[](int index) const { return Items(index); }
    // Throws EDatabaseError "Parameter 'X' not found".
    TParam *ParamByName(const QString &name) const;
    TParam *FindParam(const QString &name) const;
    TParam *CreateParam(TFieldType type, const QString &name, TParamType paramType = ptInput);
    void AddParam(TParam *param);           // takes ownership
    void RemoveParam(TParam *param);        // deletes it
    void Clear();
    // Copies the whole list.
    void Assign(const TParams &other);
    // Copies values (and types) of the same-named parameters only.
    void AssignValues(const TParams &other);
    // Value of a parameter by name; several names separated by ';' give a QVariantList.
    QVariant ParamValues(const QString &names) const;

    QList<TParam *>::const_iterator begin() const { return items_.begin(); }
    QList<TParam *>::const_iterator end() const { return items_.end(); }

private:
    QList<TParam *> items_;
};
