#include "C_cxGridStatus.h"

#include <ui/dbgrids.h>

#include <QWidget>

namespace {

int NiveisGrupo(TCustomDBGrid *view)
{
    return int(view->GroupColumns().size());
}

// The group path (values of the group columns down to level) of a record.
QVariantList CaminhoGrupo(TCustomDBGrid *view, int record, int level)
{
    QVariantList values;
    const auto cols = view->GroupColumns();
    TDataSet *ds = view->DataSet();
    for (int l = 0; l <= level && l < int(cols.size()); ++l) {
        TField *f = cols[size_t(l)]->Field();
        values << (f ? ds->ValueAt(record, f) : QVariant());
    }
    return values;
}

// The view line of a group at a level holding the record (after the view was rebuilt).
int LinhaGrupo(TCustomDBGrid *view, int record, int level)
{
    const QVariantList path = CaminhoGrupo(view, record, level);
    for (int line : view->GroupViewRows())
        if (view->GroupLevel(line) == level && view->GroupValues(line) == path)
            return line;
    return -1;
}

// Painting stays off while the restore runs and comes back however it ends.
class PinturaDesligada {
public:
    explicit PinturaDesligada(TCustomDBGrid *view) : widget_(view->Widget())
    {
        if (widget_)
            widget_->setUpdatesEnabled(false);
    }
    ~PinturaDesligada()
    {
        if (widget_) {
            widget_->setUpdatesEnabled(true);
            widget_->update();
        }
    }

private:
    QWidget *widget_;
};

}  // namespace

std::unique_ptr<TRecordInfo> TcxGridStatus::CriaRecordInfo(TCustomDBGrid *view, int record, int level)
{
    auto info = std::make_unique<TRecordInfo>();
    info->KeyValues = view->RecordKey(record);
    info->ALevel = level;
    return info;
}

TcxGridStatus::TcxGridStatus(TCustomDBGrid *view)
{
    const int dados = NiveisGrupo(view);
    const TGridViewState estado = view->SaveViewState();
    // Selection: the selected records in selection order and the selected columns.
    for (int r : view->SelectedRows())
        SelectedRecords.Add(CriaRecordInfo(view, r, dados));
    SelStartItem = estado.SelectedColumnFirst;
    SelEndItem = estado.SelectedColumnLast;
    // Expanded groups, each by one record it holds and its level.
    for (int line : view->GroupViewRows()) {
        if (!view->GroupExpanded(line))
            continue;
        const std::vector<int> rows = view->GroupRows(line);
        if (!rows.empty())
            GroupRecords.Add(CriaRecordInfo(view, rows.front(), view->GroupLevel(line)));
    }
    // Focus and top row.
    const int focused = view->FocusedRow();
    if (focused >= 0 && focused < view->RowCount())
        AFocusedRow = CriaRecordInfo(view, focused, dados);
    const int top = view->TopRowIndex();
    if (top >= 0 && top < view->ViewRowCount()) {
        const TGridRowKind kind = view->ViewRowKind(top);
        if (kind == rkGroup) {
            const std::vector<int> rows = view->GroupRows(top);
            if (!rows.empty())
                TopRow = CriaRecordInfo(view, rows.front(), view->GroupLevel(top));
        } else if (view->ViewRowRecord(top) >= 0) {
            TopRow = CriaRecordInfo(view, view->ViewRowRecord(top), dados);
        }
    }
}

void TcxGridStatus::Restore(TCustomDBGrid *view)
{
    PinturaDesligada pintura(view);
    const int dados = NiveisGrupo(view);
    TGridViewState estado;
    estado.Valid = true;
    estado.TopRowIndex = view->TopRowIndex();
    // Expands a remembered row's group and the groups above it (a row inside a collapsed group is
    // reached by opening the groups on its way).
    auto abreAte = [&](int record, int level) {
        for (int l = 0; l <= level && l < dados; ++l)
            estado.ExpandedGroups.emplace_back(l, CaminhoGrupo(view, record, l));
    };
    for (int i = 0; i < GroupRecords.Count(); ++i) {
        const TRecordInfo *info = GroupRecords.GetItem(i);
        const int record = view->RowOfKey(info->KeyValues);
        if (record >= 0)
            abreAte(record, std::min(info->ALevel, dados - 1));
    }
    for (int i = 0; i < SelectedRecords.Count(); ++i) {
        const int record = view->RowOfKey(SelectedRecords.GetItem(i)->KeyValues);
        if (record < 0)
            continue;
        abreAte(record, dados - 1);
        estado.SelectedKeys.push_back(SelectedRecords.GetItem(i)->KeyValues);
    }
    estado.SelectedColumnFirst = SelStartItem;
    estado.SelectedColumnLast = SelEndItem;
    if (AFocusedRow) {
        const int record = view->RowOfKey(AFocusedRow->KeyValues);
        if (record >= 0) {
            abreAte(record, dados - 1);
            estado.FocusedKey = AFocusedRow->KeyValues;
        }
    }
    int topRecord = -1;
    if (TopRow) {
        topRecord = view->RowOfKey(TopRow->KeyValues);
        if (topRecord >= 0) {
            abreAte(topRecord, std::min(TopRow->ALevel, dados) - 1);
            if (TopRow->ALevel >= dados)
                estado.TopKey = TopRow->KeyValues;
        }
    }
    view->RestoreViewState(estado);
    if (TopRow && topRecord >= 0 && TopRow->ALevel < dados) {
        const int line = LinhaGrupo(view, topRecord, TopRow->ALevel);
        if (line >= 0)
            view->SetTopRowIndex(line);
    }
}
