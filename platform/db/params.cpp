/*
 * Keeps named values with a data type, and the list that owns them. Values enter through SetValue,
 * which also marks the parameter as bound; the typed setters choose the type beforehand, otherwise
 * it is derived from the value. The list holds raw pointers and deletes them itself, so copying a
 * list creates new parameters instead of sharing them. Pointers obtained from a list end with its
 * Clear or Assign.
 */
#include "params.h"

#include <core/exceptions.h>
#include <core/variant.h>

#include <cmath>

namespace {
TFieldType typeOfValue(const QVariant &v)
{
    switch (VarType(v)) {
    case varSmallint: return ftSmallint;
    case varInteger: return ftInteger;
    case varInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varBlob: return ftBlob;
    case varString: return ftString;
    default: return ftUnknown;
    }
}
}  // namespace

TParam::TParam(const QString &name, TFieldType type, TParamType paramType)
    : name_(name), dataType_(type), paramType_(paramType)
{
}

void TParam::SetValue(const QVariant &value)
{
    value_ = value;
    // A plain date is stored as midnight of that day, the same form SetAsDate produces.
    if (value.isValid() && value.typeId() == QMetaType::QDate)
        value_ = QDateTime(value.toDate(), QTime(0, 0));
    // The type is derived just while it is unknown; later values leave it alone. A value
    // typeOfValue cannot place keeps it ftUnknown, so the next one decides.
    if (dataType_ == ftUnknown)
        dataType_ = typeOfValue(value_);
    bound_ = true;
}

bool TParam::IsNull() const
{
    // An empty text counts as null whatever the declared type, although value_ still holds the
    // text.
    return VarIsNull(value_) || (VarIsStr(value_) && value_.toString().isEmpty());
}

void TParam::Clear()
{
    value_ = QVariant();
    // Clearing counts as binding: the parameter is deliberately null, and its type stays.
    bound_ = true;
}

QString TParam::AsString() const { return VarToStr(value_); }
double TParam::AsFloat() const { return VarToFloatDef(value_, 0.0); }
int TParam::AsInteger() const { return int(VarToIntDef(value_, 0)); }
qint64 TParam::AsLargeInt() const { return VarToIntDef(value_, 0); }
QDateTime TParam::AsDateTime() const
{
    // A value that does not convert reads as an invalid date-time, the same as null.
    try {
        return VarIsNull(value_) ? QDateTime() : VarToDateTime(value_);
    } catch (const EConvertError &) {
        return QDateTime();
    }
}
bool TParam::AsBoolean() const
{
    try {
        return VarIsNull(value_) ? false : VarToBool(value_);
    } catch (const EConvertError &) {
        return false;
    }
}
QByteArray TParam::AsBlob() const
{
    // Bytes are returned unchanged; other values are given as the UTF-8 bytes of their text.
    if (value_.typeId() == QMetaType::QByteArray)
        return value_.toByteArray();
    return VarToStr(value_).toUtf8();
}

// In these setters the type must be set before SetValue. SetAsMemo, for one, passes a text, which
// would otherwise be typed as ftString when the type is still unknown.
void TParam::SetAsString(const QString &value) { dataType_ = ftString; SetValue(value); }
void TParam::SetAsMemo(const QString &value) { dataType_ = ftMemo; SetValue(value); }
void TParam::SetAsFloat(double value) { dataType_ = ftFloat; SetValue(value); }
void TParam::SetAsCurrency(double value) { dataType_ = ftCurrency; SetValue(value); }
void TParam::SetAsInteger(int value) { dataType_ = ftInteger; SetValue(value); }
void TParam::SetAsSmallInt(int value) { dataType_ = ftSmallint; SetValue(value); }
void TParam::SetAsLargeInt(qint64 value) { dataType_ = ftLargeint; SetValue(value); }
void TParam::SetAsDateTime(const QDateTime &value)
{
    dataType_ = ftDateTime;
    // An invalid date becomes null, while the type still says ftDateTime.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}
void TParam::SetAsDate(const QDate &value)
{
    dataType_ = ftDate;
    SetValue(value.isValid() ? QVariant(QDateTime(value, QTime(0, 0))) : QVariant());
}
void TParam::SetAsBoolean(bool value) { dataType_ = ftBoolean; SetValue(value); }
void TParam::SetAsBlob(const QByteArray &value) { dataType_ = ftBlob; SetValue(value); }

void TParam::Assign(const TParam &other)
{
    name_ = other.name_;
    dataType_ = other.dataType_;
    paramType_ = other.paramType_;
    value_ = other.value_;
    bound_ = other.bound_;
}

// ---------------------------------------------------------------------------------------------

TParams::TParams(const TParams &other)
{
    Assign(other);
}

TParams &TParams::operator=(const TParams &other)
{
    // Assign empties the target first, so assigning a list to itself without this test would lose
    // its parameters.
    if (this != &other)
        Assign(other);
    return *this;
}

TParams::~TParams()
{
    Clear();
}

TParam *TParams::Items(int index) const
{
    if (index < 0 || index >= items_.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[index];
}

TParam *TParams::FindParam(const QString &name) const
{
    // Letter case is ignored, and with duplicate names the first one added wins.
    for (TParam *p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    TParam *p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    return p;
}

// The list owns the new parameter; the caller gets a pointer to fill in, not to delete.
TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    auto *p = new TParam(name, type, paramType);
    items_.append(p);
    return p;
}

// Ownership passes to the list, so the parameter must come from new and belong to no other list.
void TParams::AddParam(TParam *param)
{
    items_.append(param);
}

void TParams::RemoveParam(TParam *param)
{
    // A pointer that is not in this list is left undeleted.
    if (items_.removeOne(param))
        delete param;
}

void TParams::Clear()
{
    qDeleteAll(items_);
    items_.clear();
}

void TParams::Assign(const TParams &other)
{
    Clear();
    for (TParam *p : other.items_) {
        auto *copy = new TParam;
        copy->Assign(*p);
        items_.append(copy);
    }
}

void TParams::AssignValues(const TParams &other)
{
    for (TParam *p : items_) {
        // Parameters without a namesake in the other list keep what they have.
        TParam *src = other.FindParam(p->Name());
        if (src) {
            // TParam::Assign copies the name too. Restoring it keeps this list's spelling, such as
            // "id" when the source says "ID".
            QString name = p->Name();
            p->Assign(*src);
            p->SetName(name);
        }
    }
}

QVariant TParams::ParamValues(const QString &names) const
{
    QStringList list = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One name gives the bare value, several give a list in the order asked: "ID;NOME" gives two
    // entries, "ID;" just the value of ID. An unknown name throws from ParamByName.
    if (list.size() == 1)
        return ParamByName(list[0].trimmed())->Value();
    QVariantList values;
    for (const QString &n : list)
        values << ParamByName(n.trimmed())->Value();
    return values;
}
