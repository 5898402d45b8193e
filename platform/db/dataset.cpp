/*
 * Keeps the rows of a query in memory and lets callers browse, filter, edit and locate them,
 * writing each change at once or holding it back for a joint apply. Opening moves the result into
 * a compact store, matches the columns to field objects and makes one Record per row; all_ lists
 * the undeleted records, rows_ those the filter lets through, and current_ is an index into rows_.
 * Field reads go through activeRecord and readValue, which prefer a record's own values and fall
 * back to the store. Edit or Insert starts a change, Post or Cancel ends it, and cached changes
 * wait for ApplyUpdates. A journal then keeps what a database rollback or CancelUpdates needs to
 * undo them, until CommitUpdates empties it. State changes reach the attached data sources through
 * notify.
 */
#include "dataset.h"
#include "rowstore.h"

#include "database.h"
#include "datasource.h"
#include "filterexpr.h"
#include "query.h"

#include <core/exceptions.h>
#include <core/formatting.h>
#include <core/variant.h>

#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>

// One row, kept cheap while untouched: with cur and old empty it is just a row number into the
// store. Code that assigns into cur by column must call materialise first, because an empty cur
// has no slots and means "read from the store".
struct TDataSet::Record {
    int src = -1;                  // row of the result; -1 for rows made here
    std::vector<QVariant> cur;     // empty: the values of result row src
    std::vector<QVariant> old;     // empty: as read (result row src, or nulls)
    // Values of the calculated fields, by their position in calcFields_; they count only while
    // calcValid is set.
    std::vector<QVariant> calc;
    bool calcValid = false;
    TUpdateStatus status = usUnmodified;
    long long seq = 0;             // order of the first pending change
};

// What undoes one applied change: the old values the record had before the apply and, for a
// delete, its place in all_. Entries stand in the order of writing, so undoing walks them
// backwards. A committed entry is skipped by the undo.
struct TDataSet::JournalEntry {
    Record *rec;
    TUpdateKind kind;
    std::vector<QVariant> prevOld;
    TUpdateStatus prevStatus;
    int index;
    bool committed;
};

namespace {

// Sets a member for the lifetime of a scope.
template <typename T>
class ScopedSet {
public:
    // The saved value comes back when the scope is left by an exception as well, so a throwing
    // event handler can't leave the dataset pointing at a foreign record or in a borrowed state.
    ScopedSet(T &ref, T value) : ref_(ref), saved_(ref) { ref_ = value; }
    ~ScopedSet() { ref_ = saved_; }

private:
    T &ref_;
    T saved_;
};

// Reads server text by fixed positions, without needing a terminating zero. The helper num gives
// -1 when a digit is missing or lies past the end, which makes the date invalid and so the result
// an invalid QDateTime.
QDateTime parseIsoTimestamp(const char *s, int len)
{
    // YYYY-MM-DD[ HH:MM:SS[.ffffff]][+HH[:MM]] ; also HH:MM:SS alone for time columns.
    auto num = [&](int pos, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            if (pos + i >= len || s[pos + i] < '0' || s[pos + i] > '9')
                return -1;
            v = v * 10 + (s[pos + i] - '0');
        }
        return v;
    };
    // A colon in third place can only be a bare time, since a date has a digit of its year there.
    // "14:30:05" becomes that time on 1899-12-30, the day that stands for "no date".
    if (len >= 8 && s[2] == ':') {
        QTime t(num(0, 2), num(3, 2), num(6, 2));
        return QDateTime(QDate(1899, 12, 30), t);
    }
    if (len < 10)
        return QDateTime();
    QDate d(num(0, 4), num(5, 2), num(8, 2));
    if (!d.isValid())
        return QDateTime();
    if (len < 19)
        return QDateTime(d, QTime(0, 0));
    int ms = 0;
    int pos = 19;
    // Keeps three digits of the fraction and skips the rest without rounding: ".123456" gives 123
    // ms. Shorter fractions are padded below, so ".5" gives 500 and not 5.
    if (pos < len && s[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < len && s[pos] >= '0' && s[pos] <= '9') {
            if (digits < 3) {
                ms = ms * 10 + (s[pos] - '0');
                ++digits;
            }
            ++pos;
        }
        while (digits++ < 3)
            ms *= 10;
    }
    QTime t(num(11, 2), num(14, 2), num(17, 2), ms);
    QDateTime dt(d, t);
    if (pos < len && (s[pos] == '+' || s[pos] == '-')) {
        // The offset is taken off to reach UTC, then the moment is turned into local time:
        // "12:00:00+02" is 10:00 UTC, and "12:00:00-03" is 15:00 UTC. The last step rebuilds the
        // value from its plain date and time.
        int sign = s[pos] == '-' ? -1 : 1;
        int oh = num(pos + 1, 2);
        int om = (pos + 3 < len && s[pos + 3] == ':') ? num(pos + 4, 2) : 0;
        QDateTime utc(d, t, Qt::UTC);
        dt = utc.addSecs(-sign * (oh * 3600 + om * 60)).toLocalTime();
        dt = QDateTime(dt.date(), dt.time());
    }
    return dt;
}

QString qualifiedName(const QObject *o)
{
    return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": ");
}

}  // namespace

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // An exception must not leave a destructor, so a failing close is swallowed. The close runs
    // without events, as handlers would meet a half-destroyed dataset.
    try {
        closeInternal(false);
    } catch (...) {
    }
    if (updateObject_)
        SetUpdateObject(nullptr);
    // The loop runs over a copy because a source may take itself off dataSources_ while it is
    // being told.
    const QList<TDataSource *> sources = dataSources_;
    for (TDataSource *s : sources)
        s->dataSetDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TDataSet::checkActive() const
{
    if (state_ == dsInactive)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkInactive() const
{
    if (state_ != dsInactive)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (state_ != dsInactive)
        return;
    openInternal(true);
}

void TDataSet::Close()
{
    if (state_ == dsInactive)
        return;
    closeInternal(true);
}

// Refresh calls this with events off. The order matters: the rows must be stored before the fields
// are built from their column descriptions, and baseRecords_ must have its final size before all_
// takes addresses into it.
void TDataSet::openInternal(bool events)
{
    if (events && BeforeOpen)
        BeforeOpen(this);
    loadRows(pageSize_ > 0 ? fetchPage(0, pageSize_) : openCursor(), false);
    buildFields();
    const int n = store_->RowCount();
    baseRecords_.clear();
    baseRecords_.resize(size_t(n));
    all_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        baseRecords_[size_t(i)].src = i;
        all_[size_t(i)] = &baseRecords_[size_t(i)];
    }
    // Set directly and not through setState, so nobody is notified yet. It goes back to dsInactive
    // afterwards because setState ignores a state that is already set, and the deUpdateState event
    // would be lost.
    state_ = dsBrowse;   // the filter reads fields
    rebuildView(nullptr);
    state_ = dsInactive;
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    setState(dsBrowse);
    notify(deLayoutChange);
    if (events) {
        if (AfterOpen)
            AfterOpen(this);
        if (AfterScroll)
            AfterScroll(this);
    }
}

// The rows move into the compact store; only the column descriptions stay with libpq.
void TDataSet::loadRows(pg_result *r, bool append)
{
    if (!store_)
        store_ = std::make_unique<TRowStore>();
    const int n = PQntuples(r);
    // The extra row only tells whether another page exists. With a page size of 100, 101 rows
    // coming back set moreRows_ and 100 is the limit handed to the store; 100 or fewer mean the
    // end was reached.
    moreRows_ = pageSize_ > 0 && n > pageSize_;   // a page is asked with one row more
    try {
        if (!append)
            store_->Clear();
        store_->Append(r, pageSize_ > 0 ? pageSize_ : -1);
    } catch (...) {
        // This method owns r from the call on, so each way out has to free it.
        PQclear(r);
        throw;
    }
    if (!append) {
        // Copies only the column attributes, without rows. buildFields, materialise and
        // fieldColumnName depend on this copy, and clearRows frees it. A further page has the same
        // columns, so it is made for the first page alone.
        result_ = PQcopyResult(r, PG_COPYRES_ATTRS);
        if (!result_) {
            PQclear(r);
            throw EDatabaseError(QStringLiteral("Out of memory"));
        }
    }
    PQclear(r);
    if (n > 1000)
        malloc_trim(0);   // give the result's many small blocks back to the system at once
}

// Reads the next page behind the rows already held and keeps the current position by number. An
// open edit is posted or cancelled first; with cached updates that post leaves a pending change,
// and the fetch is then refused.
void TDataSet::FetchMore()
{
    checkActive();
    if (!moreRows_)
        return;
    CheckBrowseMode();
    // New rows are added behind the ones read; pending changes hold pointers to rows.
    if (UpdatesPending())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot fetch more rows while cached updates are pending"));
    // The offset counts the rows in the store and not those in all_, so rows inserted here don't
    // shift the next page.
    const int antes = store_->RowCount();
    loadRows(fetchPage(antes, pageSize_), true);
    const int n = store_->RowCount();
    // The rows read before may move in memory: the row list is rebuilt by position, keeping
    // rows added here in their places, and the new rows go at the end.
    const Record *base = baseRecords_.data();
    const size_t lidos = baseRecords_.size();
    // Positions must be taken before baseRecords_ is resized, while the addresses in all_ still
    // match. -1 marks a record that lives in extraRecords_, whose address does not change.
    std::vector<std::ptrdiff_t> posicoes(all_.size());
    for (size_t i = 0; i < all_.size(); ++i) {
        const std::ptrdiff_t d = all_[i] - base;
        posicoes[i] = d >= 0 && size_t(d) < lidos ? d : -1;
    }
    baseRecords_.resize(size_t(n));
    for (int i = antes; i < n; ++i)
        baseRecords_[size_t(i)].src = i;
    for (size_t i = 0; i < all_.size(); ++i)
        if (posicoes[i] >= 0)
            all_[i] = &baseRecords_[size_t(posicoes[i])];
    for (int i = antes; i < n; ++i)
        all_.push_back(&baseRecords_[size_t(i)]);
    const int atual = current_;
    rebuildView(nullptr);
    current_ = rows_.empty() ? -1 : std::clamp(atual, 0, int(rows_.size()) - 1);
    eof_ = rows_.empty();
    notify(deDataSetChange);
}

// Drops rows and pending changes alike, without posting anything. Field objects stay in
// allFields_, so pointers to them remain usable when the dataset is opened again.
void TDataSet::closeInternal(bool events)
{
    if (state_ == dsInactive)
        return;
    if (events && BeforeClose)
        BeforeClose(this);
    closeCursor();
    clearRows();
    setState(dsInactive);
    if (events && AfterClose)
        AfterClose(this);
}

void TDataSet::clearRows()
{
    // The lists of pointers are emptied before the records they point to.
    rows_.clear();
    all_.clear();
    deleted_.clear();
    journal_.clear();
    extraRecords_.clear();
    baseRecords_.clear();
    if (result_) {
        PQclear(result_);
        result_ = nullptr;
    }
    if (store_)
        store_->Clear();
    current_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    override_ = nullptr;
}

// Closes and reopens without the open and close events, while the controls are held back so that
// they see one change at the end. The position is kept by row number, not by key: with row index 7
// current and five rows coming back, index 4 becomes current.
void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // Reading the rows again would drop changes the user made and nobody wrote.
    if (UpdatesPending())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot refresh while cached updates are pending"));
    if (BeforeRefresh)
        BeforeRefresh(this);
    int rec = current_;
    DisableControls();
    try {
        closeInternal(false);
        openInternal(false);
    } catch (...) {
        // Without this a failed reopening would leave the disable count raised and the controls
        // silent from then on.
        EnableControls();
        throw;
    }
    if (!rows_.empty())
        current_ = std::clamp(rec, 0, int(rows_.size()) - 1);
    eof_ = rows_.empty();
    bof_ = rows_.empty() || current_ == 0;
    EnableControls();
    if (AfterRefresh)
        AfterRefresh(this);
}

// Matches the result's columns to the existing field objects, so that fields a caller holds, with
// their handlers and settings, survive a reopening. Fields whose column is gone stay in allFields_
// with fieldNo -1, which the value methods treat as not open.
void TDataSet::buildFields()
{
    for (TField *f : fields_)
        if (f->FieldKind() == fkData)
            f->fieldNo = -1;
    fields_.clear();
    const int cols = PQnfields(result_);
    for (int c = 0; c < cols; ++c) {
        const QString serverName = QString::fromUtf8(PQfname(result_, c));
        QString name = serverName.toUpper();
        Oid oid = PQftype(result_, c);
        TFieldType type;
        // These are the type OIDs the server gives its built-in types. A type not listed is read
        // as text.
        switch (oid) {
        case 16: type = ftBoolean; break;
        case 20: type = ftLargeint; break;
        case 21: type = ftSmallint; break;
        case 23:
        case 26: type = ftInteger; break;
        case 700:
        case 701:
        case 1700: type = ftFloat; break;
        case 790: type = ftCurrency; break;
        case 1082:
        case 1114:
        case 1184: type = ftDateTime; break;
        case 1083: type = ftTime; break;
        case 17: type = ftBlob; break;
        default: type = ftString; break;
        }
        // A field already claimed in this pass has fieldNo 0 or more and is passed over. Two
        // columns of the same name therefore get two field objects, and a reopening hands them out
        // again in the same order.
        TField *field = nullptr;
        for (auto &f : allFields_)
            if (f->FieldKind() == fkData && f->fieldNo < 0
                && f->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
                field = f.get();
                break;
            }
        if (!field) {
            allFields_.push_back(std::make_unique<TField>(this, name, type));
            field = allFields_.back().get();
        }
        field->setDataType(type);
        field->setServerName(serverName);
        field->fieldNo = c;
        field->typeOid = oid;
        field->tableOid = PQftable(result_, c);
        field->tableColumn = PQftablecol(result_, c);
        int mod = PQfmod(result_, c);
        // The server sends the declared length with 4 added: varchar(30) arrives as 34. Without a
        // declared length the modifier is -1 and the size is left alone.
        if ((oid == 1043 || oid == 1042) && mod > 4)
            field->SetSize(mod - 4);
        // Precision sits in the upper 16 bits and scale in the lower ones, again with 4 added.
        // numeric(10,2) arrives as 655366; less 4 that is 10 * 65536 + 2, which gives 10 and 2.
        if (oid == 1700 && mod >= 4)
            field->SetPrecision(((mod - 4) >> 16) & 0xffff, (mod - 4) & 0xffff);
        fields_.push_back(field);
    }
    // Calculated fields come last, and their fieldNo counts within calcFields_, not among the
    // columns. Code that uses fieldNo as an index must therefore look at FieldKind first.
    for (size_t i = 0; i < calcFields_.size(); ++i) {
        calcFields_[i]->fieldNo = int(i);
        fields_.push_back(calcFields_[i]);
    }
    blobModified_.assign(size_t(cols), false);
}

// ---------------------------------------------------------------------------------------------
// Fields

TField *TDataSet::Fields(int index) const
{
    if (index < 0 || index >= int(fields_.size()))
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Field index out of range (%1)").arg(index));
    return fields_[size_t(index)];
}

TField *TDataSet::FindField(const QString &name) const
{
    const QString n = name.trimmed();
    for (TField *f : fields_)
        if (f->FieldName().compare(n, Qt::CaseInsensitive) == 0)
            return f;
    // Calculated fields exist before the first open too.
    for (TField *f : calcFields_)
        if (f->FieldName().compare(n, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList names;
    for (TField *f : fields_)
        names << f->FieldName();
    return names;
}

// Allowed only while closed, because buildFields puts the field into fields_ and the records size
// their calc values by calcFields_. The name is stored in upper case, like those of the columns.
TField *TDataSet::AddCalcField(const QString &name, TFieldType type, int size)
{
    checkInactive();
    allFields_.push_back(std::make_unique<TField>(this, name.toUpper(), type, fkCalculated));
    TField *f = allFields_.back().get();
    f->SetSize(size);
    f->fieldNo = int(calcFields_.size());
    calcFields_.push_back(f);
    return f;
}

// One name gives the bare value, several separated by semicolons give a list in the same order.
// This is the form Locate takes for its key values.
QVariant TDataSet::FieldValues(const QString &names) const
{
    QStringList list = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list.size() == 1)
        return FieldByName(list[0])->Value();
    QVariantList values;
    for (const QString &n : list)
        values << FieldByName(n)->Value();
    return values;
}

int TDataSet::fieldIndex(const TField *field) const
{
    auto it = std::find(fields_.begin(), fields_.end(), field);
    return it == fields_.end() ? -1 : int(it - fields_.begin());
}

void TDataSet::fieldVisibilityChanged()
{
    notify(deLayoutChange);
}

// The record that field reads and writes work on. override_ goes before the current row, which
// lets filters, calculated fields and writes use the ordinary field methods on another row without
// scrolling.
TDataSet::Record *TDataSet::activeRecord() const
{
    if (override_)
        return override_;
    if (current_ < 0 || current_ >= int(rows_.size()))
        return nullptr;
    return rows_[size_t(current_)];
}

QVariant TDataSet::resultValue(int row, const TField *field) const
{
    const int col = field->fieldNo;
    const char *s = nullptr;
    int len = 0;
    if (!result_ || !store_ || col < 0 || !store_->Cell(row, col, &s, &len))
        return QVariant();
    return cellValue(field, s, len);
}

// Replaces the active row's values with those of row "row" in a fresh result. materialise comes
// first so that each column has a slot and a column absent from r keeps its present value.
void TDataSet::refreshActiveRecord(pg_result *r, int row)
{
    Record *rec = activeRecord();
    if (!rec || !r)
        return;
    materialise(rec);
    for (TField *f : fields_) {
        if (f->FieldKind() != fkData || f->fieldNo < 0)
            continue;
        // Same statement, same columns in the same places.
        const int col = f->fieldNo;
        if (col >= PQnfields(r))
            continue;
        rec->cur[size_t(f->fieldNo)] = PQgetisnull(r, row, col)
                                           ? QVariant()
                                           : cellValue(f, PQgetvalue(r, row, col), PQgetlength(r, row, col));
    }
    // The new values are the row as read: nothing pending, old values alike.
    rec->old = rec->cur;
    rec->calcValid = false;
    notify(deRecordChange);
}

// Takes over one value that came back from a write, with col as its place in r, which need not be
// the field's own column. Old values stay untouched here; Post and ApplyUpdates copy cur over them
// once the write has succeeded.
void TDataSet::fieldWritten(const TField *field, pg_result *r, int row, int col)
{
    Record *rec = activeRecord();
    if (!rec || !field || field->DataSet() != this || field->FieldKind() != fkData || field->fieldNo < 0)
        return;
    materialise(rec);
    rec->cur[size_t(field->fieldNo)] = PQgetisnull(r, row, col)
        ? QVariant()
        : cellValue(field, PQgetvalue(r, row, col), PQgetlength(r, row, col));
    rec->calcValid = false;
}

// Changes a value without making it a pending change: the current and the old value are set
// together, so a later comparison finds no difference. Rows with pending changes are refused, as
// their old values are needed for the write or the undo.
void TDataSet::SetValueAsRead(int row, TField *field, const QVariant &value)
{
    checkActive();
    if (state_ != dsBrowse)
        throw EDatabaseError(QStringLiteral("Cannot change a value as read while a row is being edited"));
    if (!field || field->DataSet() != this || field->FieldKind() != fkData || field->fieldNo < 0)
        throw EDatabaseError(QStringLiteral("Only a column of the dataset's statement takes a value as read"));
    if (row < 0 || row >= int(rows_.size()))
        throw EDatabaseError(QStringLiteral("Row %1 out of range").arg(row));
    Record *rec = rowAt(row);
    if (rec->status != usUnmodified)
        throw EDatabaseError(QStringLiteral("Cannot change a value as read on a row with pending changes"));
    materialise(rec);
    // An empty old means "as in the store". It has to be filled completely before one column of it
    // is changed, or the other columns would have no old value.
    if (rec->old.empty())
        rec->old = rec->cur;
    const QVariant v = value.isNull() ? QVariant() : value;
    rec->cur[size_t(field->fieldNo)] = v;
    rec->old[size_t(field->fieldNo)] = v;
    rec->calcValid = false;
    if (row == current_)
        notify(deRecordChange);
}

QString TDataSet::fieldColumnName(const TField *field) const
{
    if (!result_ || !field || field->FieldKind() != fkData || field->fieldNo < 0)
        return QString();
    return QString::fromUtf8(PQfname(result_, field->fieldNo));
}

// Turns the server's text into a value by the field's type. Numbers are parsed with from_chars,
// which ignores the locale and needs no terminating zero; text it can't parse leaves the starting
// value 0.
QVariant TDataSet::cellValue(const TField *field, const char *s, int len)
{
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger: {
        int v = 0;
        std::from_chars(s, s + len, v);
        return v;
    }
    case ftLargeint: {
        qlonglong v = 0;
        std::from_chars(s, s + len, v);
        return v;
    }
    case ftFloat:
    case ftCurrency: {
        double v = 0;
        const char *b = s;
        if (field->typeOid == 790) {   // money: digits only
            QByteArray clean;
            for (int i = 0; i < len; ++i)
                if ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == '-')
                    clean += s[i];
            std::from_chars(clean.constData(), clean.constData() + clean.size(), v);
            return v;
        }
        if (len == 3 && qstrncmp(s, "NaN", 3) == 0)
            return std::numeric_limits<double>::quiet_NaN();
        std::from_chars(b, s + len, v);
        return v;
    }
    case ftBoolean: return s[0] == 't';
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Text that gives no valid date becomes a null. "infinity" is one such case: it is shorter
        // than the ten characters of a date.
        QDateTime dt = parseIsoTimestamp(s, len);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ftBlob: {
        size_t n = 0;
        const QByteArray text(s, len);   // the reader wants a terminated text
        // libpq allocates the unescaped bytes. They are copied into the QByteArray first and must
        // then be released with PQfreemem.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text.constData()), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return b;
    }
    default: return QString::fromUtf8(s, len);
    }
}

// Looks for the value in a fixed order: calculated values, the record's own values, then the
// store. A new row has no store row and gives null. Calculated values are worked out on the first
// read after something cleared calcValid.
QVariant TDataSet::readValue(const Record *rec, const TField *field) const
{
    if (!rec || field->fieldNo < 0)
        return QVariant();
    if (field->FieldKind() == fkCalculated) {
        if (!rec->calcValid)
            computeCalcFields(const_cast<Record *>(rec));
        return size_t(field->fieldNo) < rec->calc.size() ? rec->calc[size_t(field->fieldNo)] : QVariant();
    }
    if (!rec->cur.empty())
        return rec->cur[size_t(field->fieldNo)];
    if (rec->src >= 0)
        return resultValue(rec->src, field);
    return QVariant();
}

// Copies the row from the store into cur, so single columns can be changed. Does nothing when cur
// is already filled, which keeps values edited earlier.
void TDataSet::materialise(Record *rec) const
{
    if (!rec->cur.empty())
        return;
    const int cols = result_ ? PQnfields(result_) : 0;
    rec->cur.resize(size_t(cols));
    if (rec->src >= 0)
        for (TField *f : fields_)
            if (f->FieldKind() == fkData)
                rec->cur[size_t(f->fieldNo)] = resultValue(rec->src, f);
}

// Runs OnCalcFields with rec as the active record. In the state dsCalcFields, setFieldValue stores
// calculated values without notifying anyone. A field the handler leaves out stays null.
void TDataSet::computeCalcFields(Record *rec) const
{
    rec->calc.assign(calcFields_.size(), QVariant());
    // Set before the handler runs: a handler that reads a calculated field would otherwise start
    // the calculation again without end.
    rec->calcValid = true;
    if (calcFields_.empty() || !OnCalcFields)
        return;
    auto *self = const_cast<TDataSet *>(this);
    ScopedSet<Record *> rs(self->override_, rec);
    ScopedSet<TDataSetState> ss(self->state_, dsCalcFields);
    OnCalcFields(self);
}

QVariant TDataSet::fieldValue(const TField *field) const
{
    return readValue(activeRecord(), field);
}

// The value as last read or written. As long as old is empty the store still has it, even if cur
// was changed; a row inserted here has neither and gives null. Calculated fields have no old
// value, so the present one is returned.
QVariant TDataSet::fieldOldValue(const TField *field) const
{
    const Record *rec = activeRecord();
    if (!rec || field->fieldNo < 0)
        return QVariant();
    if (field->FieldKind() == fkCalculated)
        return readValue(rec, field);
    if (!rec->old.empty())
        return rec->old[size_t(field->fieldNo)];
    if (rec->src >= 0)
        return resultValue(rec->src, field);
    return QVariant();
}

// The flags behind this cover data columns of every type, not just blobs. They count only during
// an edit or insert, and setState clears them on leaving it.
bool TDataSet::fieldModified(const TField *field) const
{
    if (field->FieldKind() != fkData || field->fieldNo < 0 || (state_ != dsEdit && state_ != dsInsert))
        return false;
    return size_t(field->fieldNo) < blobModified_.size() && blobModified_[size_t(field->fieldNo)];
}

void TDataSet::setFieldModified(const TField *field, bool modified)
{
    if (field->FieldKind() == fkData && field->fieldNo >= 0
        && size_t(field->fieldNo) < blobModified_.size())
        blobModified_[size_t(field->fieldNo)] = modified;
}

void TDataSet::setFieldValue(TField *field, const QVariant &value)
{
    if (field->fieldNo < 0)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Field '%1' is not open").arg(field->FieldName()));
    if (field->FieldKind() == fkCalculated) {
        Record *rec = activeRecord();
        if (!rec)
            throw EDatabaseError(qualifiedName(this) + QStringLiteral("No current record"));
        // The other calculated values are worked out first. If calcValid stayed false, the next
        // read would run the calculation and wipe out the value stored here.
        if (!rec->calcValid && state_ != dsCalcFields)
            computeCalcFields(rec);
        if (rec->calc.size() < calcFields_.size())
            rec->calc.resize(calcFields_.size());
        rec->calc[size_t(field->fieldNo)] = value;
        if (state_ != dsCalcFields)
            notify(deFieldChange, field);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    Record *rec = activeRecord();
    materialise(rec);
    QVariant &slot = rec->cur[size_t(field->fieldNo)];
    QVariant previous = slot;
    // The value is stored before OnValidate runs, so the handler reads the new one from the field.
    // If it throws, the previous value returns, and modified_ and the field's flag have not been
    // set yet.
    slot = value;
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            rec->cur[size_t(field->fieldNo)] = previous;
            throw;
        }
    }
    modified_ = true;
    blobModified_[size_t(field->fieldNo)] = true;
    rec->calcValid = false;
    if (field->OnChange)
        field->OnChange(field);
    notify(deFieldChange, field);
}

QVariant TDataSet::ValueAt(int row, const TField *field) const
{
    if (row < 0 || row >= int(rows_.size()))
        return QVariant();
    return readValue(rows_[size_t(row)], field);
}

// The field formats whatever record is active, so the wanted row is made active for the length of
// the call. The current row doesn't move and no scroll event fires.
QString TDataSet::DisplayTextAt(int row, const TField *field) const
{
    if (row < 0 || row >= int(rows_.size()))
        return QString();
    auto *self = const_cast<TDataSet *>(this);
    ScopedSet<Record *> rs(self->override_, rows_[size_t(row)]);
    return field->DisplayText();
}

// ---------------------------------------------------------------------------------------------
// Navigation

int TDataSet::RecordCount() const
{
    return int(rows_.size());
}

int TDataSet::RecNo() const
{
    if (state_ == dsInactive || current_ < 0)
        return 0;
    return current_ + 1;
}

// Numbers start at 1 here while current_ starts at 0. A number out of range goes to the nearest
// row: 0 gives the first, 99 of 20 gives the last.
void TDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    if (rows_.empty())
        return;
    scrollTo(std::clamp(recNo - 1, 0, int(rows_.size()) - 1));
}

void TDataSet::doScrollEvents(int index, int distance)
{
    (void)distance;
    if (BeforeScroll)
        BeforeScroll(this);
    int old = current_;
    current_ = index;
    if (old != current_)
        notify(deDataSetScroll, nullptr, current_ - old);
    if (AfterScroll)
        AfterScroll(this);
}

// Both end flags are cleared, even when index is the first or last row. They report an attempt to
// go past an end, or a call of First or Last, not the mere position.
void TDataSet::scrollTo(int index, bool events)
{
    eof_ = false;
    bof_ = false;
    if (events) {
        doScrollEvents(index, index - current_);
    } else {
        int old = current_;
        current_ = index;
        if (old != index)
            notify(deDataSetScroll, nullptr, index - old);
    }
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    doScrollEvents(rows_.empty() ? -1 : 0, 0);
    bof_ = true;
    eof_ = rows_.empty();
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // Reads the remaining pages, since the last row of the query is known only after the last
    // page. On a large table this brings the whole result into memory.
    while (moreRows_)
        FetchMore();
    doScrollEvents(int(rows_.size()) - 1, 0);
    eof_ = true;
    bof_ = rows_.empty();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Returns the number of rows really moved, negative for backwards, within the rows read so far; it
// does not fetch a further page. From the first of three rows, MoveBy(5) moves 2 and sets eof_.
int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    const int count = int(rows_.size());
    if (BeforeScroll)
        BeforeScroll(this);
    int moved = 0;
    if (distance > 0 && !eof_) {
        int target = current_ + distance;
        // Reaching the last row doesn't set eof_, only trying to pass it does. With three rows and
        // index 2 current, Next computes 3, stays at 2 and sets eof_, so a loop "until eof" still
        // handles the last row.
        if (target >= count) {
            target = count - 1;
            eof_ = true;
        } else {
            eof_ = false;
        }
        bof_ = false;
        moved = target - current_;
        current_ = target;
    } else if (distance < 0 && !bof_) {
        int target = current_ + distance;
        if (target < 0) {
            target = count > 0 ? 0 : -1;
            bof_ = true;
        } else {
            bof_ = false;
        }
        eof_ = false;
        moved = target - current_;
        current_ = target;
    }
    if (moved != 0)
        notify(deDataSetScroll, nullptr, moved);
    if (AfterScroll)
        AfterScroll(this);
    return moved;
}

bool TDataSet::recordMatches(const Record *rec, const QList<TField *> &fields,
                             const QVariantList &values, TLocateOptions options) const
{
    for (int i = 0; i < fields.size(); ++i) {
        QVariant v = readValue(rec, fields[i]);
        const QVariant &k = values[i];
        // Unlike in SQL, a null key matches a null value; a null on one side alone never matches.
        if (VarIsNull(v) || VarIsNull(k)) {
            if (VarIsNull(v) && VarIsNull(k))
                continue;
            return false;
        }
        TFieldType t = fields[i]->DataType();
        bool textual = t == ftString || t == ftMemo;
        // The options apply to text fields alone. With loPartialKey the key "Smi" finds "Smith";
        // other types, and text without options, are compared by VarEquals.
        if (textual && (options & (loCaseInsensitive | loPartialKey))) {
            QString a = v.toString();
            QString b = VarToStr(k);
            Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            bool ok = (options & loPartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            if (!ok)
                return false;
        } else if (!VarEquals(v, k)) {
            return false;
        }
    }
    return true;
}

// Returns the index in rows_ of the first match, or -1. Rows hidden by the filter and pages not
// yet fetched are not searched, and a row being edited is compared with its unposted values.
int TDataSet::findRecord(const QString &keyFields, const QVariant &keyValues,
                         TLocateOptions options, QList<TField *> *fieldsOut) const
{
    QList<TField *> fields;
    for (const QString &n : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << FieldByName(n.trimmed());
    QVariantList values;
    // A single key field takes its value bare or as a list of one. Several fields need a list of
    // the same length, otherwise the check below throws.
    if (fields.size() == 1)
        values << (keyValues.typeId() == QMetaType::QVariantList && keyValues.toList().size() == 1
                       ? keyValues.toList().first() : keyValues);
    else
        values = keyValues.toList();
    if (values.size() != fields.size())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Locate: %1 key fields, %2 values").arg(fields.size()).arg(values.size()));
    if (fieldsOut)
        *fieldsOut = fields;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (recordMatches(rows_[size_t(i)], fields, values, options))
            return i;
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    checkActive();
    // An open edit is posted or cancelled even if nothing is found afterwards. A failed search
    // leaves the current row and the end flags alone.
    CheckBrowseMode();
    int i = findRecord(keyFields, keyValues, options);
    if (i < 0)
        return false;
    scrollTo(i);
    return true;
}

// Reads from the first matching row without scrolling and without ending an edit. No match gives a
// null; several result fields give a list in the order asked.
QVariant TDataSet::Lookup(const QString &keyFields, const QVariant &keyValues,
                          const QString &resultFields)
{
    checkActive();
    int i = findRecord(keyFields, keyValues, {});
    if (i < 0)
        return QVariant();
    QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1)
        return ValueAt(i, FieldByName(names[0].trimmed()));
    QVariantList values;
    for (const QString &n : names)
        values << ValueAt(i, FieldByName(n.trimmed()));
    return values;
}

// A bookmark is the address of the record, so it holds only as long as the record stays where it
// is. Closing, refreshing or fetching a further page can end that.
TBookmark TDataSet::GetBookmark() const
{
    return state_ == dsInactive ? nullptr : activeRecord();
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return bookmark && std::find(rows_.begin(), rows_.end(), bookmark) != rows_.end();
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    auto it = std::find(rows_.begin(), rows_.end(), bookmark);
    if (it == rows_.end())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Record not found"));
    scrollTo(int(it - rows_.begin()));
}

// ---------------------------------------------------------------------------------------------
// Editing

bool TDataSet::CanModify() const
{
    // With cached updates, rows can be edited without an update object, but ApplyUpdates throws if
    // changes exist and none is set by then.
    return state_ != dsInactive && (cachedUpdates_ || updateObject_);
}

void TDataSet::setState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    if (state != dsEdit && state != dsInsert)
        std::fill(blobModified_.begin(), blobModified_.end(), false);
    notify(deUpdateState);
}

// Makes a row of nulls. Each such record is allocated on its own, so its address holds while
// extraRecords_ grows. It stays there after a cancel or delete until clearRows, because deleted_
// and journal_ may still point to it.
TDataSet::Record *TDataSet::newRecord()
{
    extraRecords_.push_back(std::make_unique<Record>());
    Record *rec = extraRecords_.back().get();
    rec->cur.resize(size_t(result_ ? PQnfields(result_) : 0));
    return rec;
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (rows_.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot modify a read-only dataset"));
    if (BeforeEdit)
        BeforeEdit(this);
    Record *rec = activeRecord();
    // Remembers whether the row had values of its own before this edit. If not, Cancel empties cur
    // again and the row reads from the store as before.
    editBackupMaterialised_ = !rec->cur.empty();
    materialise(rec);
    editBackup_ = rec->cur;
    editBackupStatus_ = rec->status;
    modified_ = false;
    std::fill(blobModified_.begin(), blobModified_.end(), false);
    setState(dsEdit);
    notify(deRecordChange);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::Insert()
{
    insertRecord(false);
}

void TDataSet::Append()
{
    insertRecord(true);
}

void TDataSet::insertRecord(bool atEnd)
{
    checkActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot modify a read-only dataset"));
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    Record *rec = newRecord();
    if (atEnd) {
        all_.push_back(rec);
        rows_.push_back(rec);
        current_ = int(rows_.size()) - 1;
        eof_ = true;
        bof_ = false;
    } else {
        int index = current_ < 0 ? 0 : current_;
        // The place in the view has to be translated, because the filter may hide rows. With A, B,
        // C in all_ and B hidden, inserting before C means index 1 in rows_ but 2 in all_, which
        // gives A, B, new, C.
        int allIndex = index < int(rows_.size()) ? allIndexOf(rows_[size_t(index)]) : int(all_.size());
        all_.insert(all_.begin() + allIndex, rec);
        rows_.insert(rows_.begin() + index, rec);
        current_ = index;
        eof_ = bof_ = false;
    }
    // Starts as unmodified, so CheckBrowseMode cancels an inserted row nobody put a value into
    // instead of posting it.
    modified_ = false;
    std::fill(blobModified_.begin(), blobModified_.end(), false);
    setState(dsInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    notify(deDataSetChange);
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // Asks the data sources to hand over input they still hold. notify lets this event through
    // even while the controls are disabled.
    notify(deUpdateRecord);
}

// The steps depend on their order. Input from the controls comes in first, so BeforePost and the
// check for required fields see it. The state changes only after the write, so any exception
// before that leaves the row in edit or insert.
void TDataSet::Post()
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    if (BeforePost)
        BeforePost(this);
    Record *rec = activeRecord();
    for (TField *f : fields_)
        if (f->FieldKind() == fkData && f->Required() && VarIsNull(readValue(rec, f)))
            throw EDatabaseError(qualifiedName(this) + QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
    const bool inserting = state_ == dsInsert;
    if (!cachedUpdates_) {
        // Written at once; a failure leaves the row in edit with its values.
        if (inserting || changesWrittenField(rec))
            writeChange(rec, inserting ? ukInsert : ukModify);
        rec->old = rec->cur;
        rec->status = usUnmodified;
    } else if (inserting) {
        rec->status = usInserted;
        rec->seq = ++changeSeq_;
    } else if (modified_ && rec->status == usUnmodified && changesWrittenField(rec)) {
        // A row still marked usInserted keeps that status when edited again, so its insert is
        // later written once with the final values. A row already usModified keeps its first seq
        // and with it its place in the order of writing.
        rec->status = usModified;
        rec->seq = ++changeSeq_;
    }
    rec->calcValid = false;
    modified_ = false;
    editBackup_.clear();
    setState(dsBrowse);
    // A row that no longer passes the filter leaves the view but stays in all_, where ApplyUpdates
    // still finds its change.
    if (filtered_ && !recordVisible(rec)) {
        rows_.erase(rows_.begin() + current_);
        if (current_ >= int(rows_.size()))
            current_ = int(rows_.size()) - 1;
        eof_ = bof_ = rows_.empty();
    }
    notify(deDataSetChange);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    Record *rec = activeRecord();
    if (state_ == dsInsert) {
        all_.erase(std::remove(all_.begin(), all_.end(), rec), all_.end());
        rows_.erase(rows_.begin() + current_);
        if (current_ >= int(rows_.size()))
            current_ = int(rows_.size()) - 1;
        eof_ = rows_.empty();
        bof_ = rows_.empty();
    } else if (rec) {
        // Status goes back as well, so a row with an earlier pending change keeps that change and
        // loses only this edit.
        if (editBackupMaterialised_)
            rec->cur = editBackup_;
        else
            rec->cur.clear();
        rec->status = editBackupStatus_;
        rec->calcValid = false;
    }
    editBackup_.clear();
    modified_ = false;
    setState(dsBrowse);
    notify(deDataSetChange);
    if (AfterCancel)
        AfterCancel(this);
}

// During an insert this just cancels the new row. Otherwise the write comes before the removal
// from the lists, so a failing delete leaves the row in view.
void TDataSet::Delete()
{
    checkActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (rows_.empty())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("Cannot modify a read-only dataset"));
    if (state_ == dsEdit) {
        // The edit is dropped, not posted.
        Record *rec = activeRecord();
        if (editBackupMaterialised_)
            rec->cur = editBackup_;
        else
            rec->cur.clear();
        rec->status = editBackupStatus_;
        modified_ = false;
        setState(dsBrowse);
    }
    if (BeforeDelete)
        BeforeDelete(this);
    if (BeforeScroll)
        BeforeScroll(this);
    Record *rec = activeRecord();
    const int index = current_;
    const int allIndex = allIndexOf(rec);
    if (!cachedUpdates_) {
        writeChange(rec, ukDelete);
    } else if (rec->status == usInserted) {
        // Never written: it just goes.
    } else {
        // Replaces an earlier usModified, so just the delete will be written, at its own place in
        // the order. The index in all_ is kept so that CancelUpdates can put the row back.
        rec->status = usDeleted;
        rec->seq = ++changeSeq_;
        deleted_.push_back({rec, allIndex});
    }
    all_.erase(all_.begin() + allIndex);
    rows_.erase(rows_.begin() + index);
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = rows_.empty();
    notify(deDataSetChange);
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::CheckBrowseMode()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        // Must come before the test of modified_, because input handed over by a control is what
        // may set it. An edit without changes is cancelled and writes nothing.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

// ---------------------------------------------------------------------------------------------
// Cached updates

void TDataSet::SetCachedUpdates(bool cached)
{
    if (cached == cachedUpdates_)
        return;
    // Turning caching off on an open dataset throws away its pending changes; a caller who wants
    // them has to apply them first.
    if (!cached && state_ != dsInactive)
        CancelUpdates();
    cachedUpdates_ = cached;
}

void TDataSet::SetUpdateObject(TUpdateSQL *updateObject)
{
    if (updateObject_ == updateObject)
        return;
    TUpdateSQL *previous = updateObject_;
    // Set before the other side is called. If SetDataSet calls back into this method, the test at
    // the top finds nothing to do and the mutual linking ends.
    updateObject_ = updateObject;
    if (previous && previous->DataSet() == this)
        previous->SetDataSet(nullptr);
    if (updateObject && updateObject->DataSet() != this)
        updateObject->SetDataSet(this);
}

// During an edit the comparison is with editBackup_, the values at Edit, so Post has to call this
// before it clears the backup or changes the state.
bool TDataSet::changesWrittenField(const Record *rec) const
{
    // Only a post whose every change (since Edit) is in screen-only fields is left out; any other
    // post, even one that changed nothing, is written as always.
    bool changed = false;
    for (const TField *f : fields_) {
        if (f->FieldKind() != fkData || f->fieldNo < 0)
            continue;
        QVariant old;
        if (state_ == dsEdit && size_t(f->fieldNo) < editBackup_.size())
            old = editBackup_[size_t(f->fieldNo)];
        else if (!rec->old.empty())
            old = rec->old[size_t(f->fieldNo)];
        else if (rec->src >= 0)
            old = resultValue(rec->src, f);
        if (!VarEquals(readValue(rec, f), old)) {
            if (f->InUpdate())
                return true;
            changed = true;
        }
    }
    // True when nothing differs at all, false when each difference is in a field left out of
    // updates.
    return !changed;
}

bool TDataSet::hasUpdateStatement(TUpdateKind kind) const
{
    return updateObject_ && updateObject_->HasStatement(kind);
}

// Makes rec the active record while it is written, so the fields give its values even if it is
// hidden or already deleted from the lists. Without a statement for this kind nothing is sent, and
// the callers treat the change as done.
void TDataSet::writeChange(Record *rec, TUpdateKind kind)
{
    if (!hasUpdateStatement(kind))
        return;
    ScopedSet<Record *> rs(override_, rec);
    applyRecord(kind);
}

bool TDataSet::UpdatesPending() const
{
    if (!deleted_.empty())
        return true;
    for (const Record *r : all_)
        if (r->status != usUnmodified)
            return true;
    // A row being inserted counts even if still empty, an edit only once a value was set.
    return state_ == dsInsert || (state_ == dsEdit && modified_);
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (state_ == dsInsert)
        return usInserted;
    const Record *rec = activeRecord();
    return rec ? rec->status : usUnmodified;
}

void TDataSet::ApplyUpdates()
{
    checkActive();
    CheckBrowseMode();
    struct Change {
        Record *rec;
        TUpdateKind kind;
        int index;
    };
    std::vector<Change> changes;
    for (Record *r : all_) {
        if (r->status == usModified)
            changes.push_back({r, ukModify, -1});
        else if (r->status == usInserted)
            changes.push_back({r, ukInsert, -1});
    }
    for (const Deleted &d : deleted_)
        changes.push_back({d.rec, ukDelete, d.index});
    if (changes.empty())
        return;
    // Writes in the order the changes were made. If a row was deleted with seq 1 and a new one
    // with the same key inserted with seq 2, the delete must run first or the key would clash.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change &a, const Change &b) { return a.rec->seq < b.rec->seq; });
    bool anyStatement = false;
    for (const Change &c : changes)
        anyStatement = anyStatement || hasUpdateStatement(c.kind);
    if (!updateObject_)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("No update object to apply the changes"));

    // When none of the changes has a statement, no database is needed and the changes are accepted
    // in memory alone.
    TDatabase *db = anyStatement ? database() : nullptr;
    if (anyStatement && !db)
        throw EDatabaseError(qualifiedName(this) + QStringLiteral("No database to apply the changes"));
    bool ownTransaction = false;
    if (db) {
        // All or nothing: a savepoint inside the caller's transaction, else one of our own.
        if (db->InTransaction()) {
            PQclear(db->executePlain("SAVEPOINT erp_apply", false));
        } else {
            db->StartTransaction();
            ownTransaction = true;
        }
    }
    // Statuses and old values are not touched until the whole batch is through, so after a failure
    // the changes are still pending and can be applied again.
    try {
        for (const Change &c : changes)
            writeChange(c.rec, c.kind);
        if (db) {
            if (ownTransaction)
                db->Commit();
            else
                PQclear(db->executePlain("RELEASE SAVEPOINT erp_apply", false));
        }
    } catch (...) {
        if (db) {
            // A second failure while undoing is dropped, so that the caller gets the exception
            // that stopped the apply.
            try {
                if (ownTransaction) {
                    if (db->InTransaction())
                        PQclear(db->executePlain("ROLLBACK", false));
                } else if (db->InTransaction()) {
                    PQclear(db->executePlain("ROLLBACK TO SAVEPOINT erp_apply; RELEASE SAVEPOINT erp_apply", false));
                }
            } catch (...) {
            }
        }
        throw;
    }
    // Written: keep what is needed to undo them until CommitUpdates.
    for (const Change &c : changes) {
        Record *rec = c.rec;
        // In a transaction of our own the change is already final, and without a database there is
        // nothing to roll back, so the entry starts as committed. Inside the caller's transaction
        // it stays open until databaseCommitted. The entry has to be made before old and status
        // are overwritten below.
        journal_.push_back({rec, c.kind, rec->old, rec->status, c.index, ownTransaction || !db});
        if (c.kind == ukDelete) {
            deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                          [rec](const Deleted &d) { return d.rec == rec; }),
                           deleted_.end());
        } else {
            materialise(rec);
            rec->old = rec->cur;
            rec->status = usUnmodified;
        }
    }
    notify(deDataSetChange);
}

// Gives up the means to undo applied changes. Called before the surrounding transaction has ended,
// it would leave databaseRolledBack with nothing to make pending again.
void TDataSet::CommitUpdates()
{
    journal_.clear();
}

void TDataSet::databaseCommitted()
{
    for (JournalEntry &e : journal_)
        e.committed = true;
}

// Makes changes pending again when the transaction they were written in was undone. The walk is
// from newest to oldest, so a record applied twice ends with the old values from before its first
// apply. Its seq was never reset, so the order of writing is kept.
void TDataSet::databaseRolledBack()
{
    if (state_ == dsInactive)
        return;
    bool changed = false;
    for (auto it = journal_.rbegin(); it != journal_.rend();) {
        if (it->committed) {
            ++it;
            continue;
        }
        Record *rec = it->rec;
        rec->old = it->prevOld;
        switch (it->kind) {
        case ukModify:
            // If the row was changed or deleted again since the apply, that later status stays.
            if (rec->status == usUnmodified)
                rec->status = usModified;
            break;
        case ukInsert:
            if (rec->status == usDeleted) {
                // Inserted and deleted again: it never reached the database.
                deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(),
                                              [rec](const Deleted &d) { return d.rec == rec; }),
                               deleted_.end());
            } else {
                rec->status = usInserted;
            }
            break;
        case ukDelete:
            rec->status = usDeleted;
            deleted_.push_back({rec, it->index});
            break;
        }
        changed = true;
        // Erases through a reverse iterator: std::next(it).base() is the forward position of this
        // entry, and the returned position, turned back, refers to the next older entry. With a,
        // b, c, erasing c continues at b.
        it = decltype(it)(journal_.erase(std::next(it).base()));
    }
    if (changed)
        notify(deDataSetChange);
}

void TDataSet::CancelUpdates()
{
    if (state_ == dsInactive)
        return;
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    // Without old values the store has them, and an empty cur makes the row read from there again.
    auto restore = [this](Record *rec) {
        if (rec->old.empty())
            rec->cur.clear();
        else
            rec->cur = rec->old;
        rec->status = usUnmodified;
        rec->calcValid = false;
        rec->seq = 0;
    };
    // Remembers the record, not its index, because rows are about to come and go. If the record
    // itself disappears, rebuildView falls back to the position.
    Record *keep = activeRecord();
    // Pending changes first.
    all_.erase(std::remove_if(all_.begin(), all_.end(),
                              [](Record *r) { return r->status == usInserted; }),
               all_.end());
    for (Record *r : all_)
        if (r->status == usModified)
            restore(r);
    // Newest first, since each index was taken after the earlier deletes. From A, B, C, deleting A
    // and then B records 0 and 0; putting back B at 0 and then A at 0 restores A, B, C. The index
    // is capped because the list may be shorter now.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        restore(it->rec);
        all_.insert(all_.begin() + std::min(it->index, int(all_.size())), it->rec);
    }
    deleted_.clear();
    // Then written but uncommitted changes, newest first.
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        if (it->committed)
            continue;
        Record *rec = it->rec;
        rec->old = it->prevOld;
        switch (it->kind) {
        case ukModify:
            restore(rec);
            break;
        case ukInsert:
            all_.erase(std::remove(all_.begin(), all_.end(), rec), all_.end());
            break;
        case ukDelete:
            restore(rec);
            all_.insert(all_.begin() + std::min(it->index, int(all_.size())), rec);
            break;
        }
    }
    journal_.clear();
    rebuildView(keep);
    eof_ = rows_.empty();
    bof_ = rows_.empty();
    notify(deDataSetChange);
}

// ---------------------------------------------------------------------------------------------
// Filtering

int TDataSet::allIndexOf(const Record *rec) const
{
    auto it = std::find(all_.begin(), all_.end(), rec);
    // A record that isn't listed gives the size of the list, so an insertion at this index
    // appends.
    return it == all_.end() ? int(all_.size()) : int(it - all_.begin());
}

// A row must pass both the filter text and OnFilterRecord, and the handler is asked only about
// rows the text accepted. It reads the row through the ordinary field methods, with rec as the
// active record.
bool TDataSet::recordVisible(Record *rec) const
{
    if (!filtered_ || (!filterExpr_ && !OnFilterRecord))
        return true;
    auto *self = const_cast<TDataSet *>(this);
    ScopedSet<Record *> rs(self->override_, rec);
    bool accept = true;
    if (filterExpr_)
        accept = filterExpr_->Matches(
            [this, rec](const QString &name) { return readValue(rec, FieldByName(name)); },
            filterCaseInsensitive_);
    if (accept && OnFilterRecord)
        OnFilterRecord(self, accept);
    return accept;
}

// Recomputes rows_ from all_ and sets current_, to keep if it is still visible, else to the old
// position limited to the new length. It neither touches the end flags nor notifies, so callers do
// both.
void TDataSet::rebuildView(Record *keep)
{
    const int old = current_;
    if (!filtered_ || (!filterExpr_ && !OnFilterRecord)) {
        rows_ = all_;
    } else {
        rows_.clear();
        for (Record *r : all_)
            if (recordVisible(r))
                rows_.push_back(r);
    }
    auto it = keep ? std::find(rows_.begin(), rows_.end(), keep) : rows_.end();
    if (it != rows_.end())
        current_ = int(it - rows_.begin());
    else
        current_ = rows_.empty() ? -1 : std::clamp(old, 0, int(rows_.size()) - 1);
}

// Ends an open edit before the rows change under it, then goes to the first visible row, which
// fires the scroll events.
void TDataSet::filterChanged()
{
    if (state_ == dsInactive)
        return;
    CheckBrowseMode();
    rebuildView(nullptr);
    notify(deDataSetChange);
    First();
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    filterChanged();
}

void TDataSet::SetFilter(const QString &filter)
{
    if (filter_ == filter)
        return;
    // The new expression is built before any member changes, so text that makes the constructor
    // throw leaves the present filter in force. Blank text gives no expression, which lets every
    // row through to OnFilterRecord.
    std::shared_ptr<FilterExpression> expr;
    if (!filter.trimmed().isEmpty())
        expr = std::make_shared<FilterExpression>(filter);
    filter_ = filter;
    filterExpr_ = expr;
    if (filtered_)
        filterChanged();
}

void TDataSet::SetFilterCaseInsensitive(bool on)
{
    if (filterCaseInsensitive_ == on)
        return;
    filterCaseInsensitive_ = on;
    if (filtered_)
        filterChanged();
}

void TDataSet::RefilterRecords()
{
    if (filtered_)
        filterChanged();
}

// ---------------------------------------------------------------------------------------------
// Controls

void TDataSet::DisableControls()
{
    // Calls nest: notifications resume when EnableControls has been called as often as this.
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    if (disableCount_ == 0)
        return;
    // However many events were held back, the sources get one state change and one full data
    // change, without the single fields or distances. If nothing happened meanwhile, they hear
    // nothing.
    if (--disableCount_ == 0 && pendingDataSetChange_) {
        pendingDataSetChange_ = false;
        notify(deUpdateState);
        notify(deDataSetChange);
    }
}

void TDataSet::addDataSource(TDataSource *source)
{
    if (!dataSources_.contains(source))
        dataSources_.append(source);
}

void TDataSet::removeDataSource(TDataSource *source)
{
    dataSources_.removeOne(source);
}

void TDataSet::dataEvent(TDataEvent event, TField *field, int info)
{
    notify(event, field, info);
}

void TDataSet::notify(TDataEvent event, TField *field, int info)
{
    // deUpdateRecord is let through because it is a request and not news: Post needs the input
    // from the controls even while they are disabled.
    if (disableCount_ > 0 && event != deUpdateRecord) {
        pendingDataSetChange_ = true;
        return;
    }
    // A source may detach itself or another one while handling the event. The copy keeps the loop
    // valid, and the test against the live list skips sources that are gone by then.
    const QList<TDataSource *> sources = dataSources_;
    for (TDataSource *s : sources)
        if (dataSources_.contains(s))
            s->dataEvent(event, field, info);
}
