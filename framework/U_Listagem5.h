// The grid listing: a report on the page template that lays out the columns of a browse
// screen's grid as a columnar listing of its dataset (title, width and alignment as the grid
// shows them). The browse screens' Imprime builds one, previews it and frees it:
//
//     ExibeListagem(Grid, "Listagem " + Caption());
#pragma once

#include "C_DataSetRowSource.h"
#include "C_LayoutListagem.h"
#include "U_Relatorio_Default5.h"

#include <memory>
#include <vector>

class TDataSet;
class TCustomDBGrid;
class TDBGrid;
class TcxGridDBTableView;

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(TComponent *AOwner);
    ~TF_Listagem5() override;

    TReportBand *ColumnHeaderBand1;   // the column titles, repeated on every page
    TReportBand *DetailBand1;         // one line per row

    // Binds the report to the dataset and adds one column per grid column, in order: without a
    // dataset nothing more happens (the listing prints empty). Columns too wide for a portrait
    // page turn it landscape; columns that still do not fit are left out.
    void CriaRelatorio(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas);
    // The same for the columns of a grid, every one of them (hidden ones too), each printed as
    // the grid shows it.
    void CriaRelatorio(TDBGrid *grid);
    void CriaRelatorio(TcxGridDBTableView *view);
    // Any grid; a banded view lists only its visible columns. A grid whose view shapes its rows
    // lists them as it shows them: in its order, without the rows its filters hide, under its
    // band captions, grouped by its group columns (a header line "Caption : value" per group,
    // its group footer sums under each group) and with its footer sums at the end.
    void CriaRelatorio(TCustomDBGrid *grid, bool somenteVisiveis);

    // Columns placed and left out by the last CriaRelatorio (one entry per column given).
    const TLayoutListagem &Layout() const { return layout_; }

private:
    void Limpa();
    void AdicionaBandas(TCustomDBGrid *grid, const std::vector<TListagemColuna> &colunas);
    void AdicionaGrupos(TCustomDBGrid *grid, const std::vector<TListagemColuna> &colunas);
    std::unique_ptr<TDataSetRowSource> rows_;
    TLayoutListagem layout_;
};

// The grid's columns as the listing sees them (every column, or only the visible ones).
std::vector<TListagemColuna> ColunasListagem(TCustomDBGrid *grid, bool somenteVisiveis = false);

// Builds the listing, titles it, previews it and frees it, also when something fails: the entry
// points of the browse screens' Imprime. A null grid lists nothing and previews nothing.
void ExibeListagem(TDBGrid *grid, const QString &titulo);
void ExibeListagem(TcxGridDBTableView *view, const QString &titulo);
void ExibeListagem(TCustomDBGrid *grid, const QString &titulo, bool somenteVisiveis);
void ExibeListagem(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas, const QString &titulo);
