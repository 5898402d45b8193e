#include "U_Listagem5.h"

#include <db/dataset.h>
#include <db/field.h>
#include <ui/application.h>
#include <ui/dbgrids.h>

namespace {

constexpr int kLineHeight = 45;   // one line of 8-point text and a little air

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent *AOwner)
    : TF_Relatorio_Default5(AOwner), rows_(std::make_unique<TDataSetRowSource>())
{
    ColumnHeaderBand1 = QuickRep()->columnHeader();
    ColumnHeaderBand1->name = QStringLiteral("ColumnHeaderBand1");
    ColumnHeaderBand1->height = kLineHeight + 10;
    DetailBand1 = QuickRep()->detail();
    DetailBand1->name = QStringLiteral("DetailBand1");
    DetailBand1->height = kLineHeight;
    QuickRep()->reprintColumnHeader = true;
}

TF_Listagem5::~TF_Listagem5()
{
    // The report must not keep reading rows that are going away.
    QuickRep()->setDataSource(nullptr);
}

void TF_Listagem5::Limpa()
{
    while (!ColumnHeaderBand1->items().empty())
        ColumnHeaderBand1->removeItem(ColumnHeaderBand1->items().back().get());
    while (!DetailBand1->items().empty())
        DetailBand1->removeItem(DetailBand1->items().back().get());
}

void TF_Listagem5::CriaRelatorio(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas)
{
    Limpa();
    layout_ = TLayoutListagem();
    rows_->setDataSet(dataSet);
    QuickRep()->setDataSource(rows_.get());
    if (!dataSet)
        return;

    const int retrato = QuickRep()->contentWidth();
    int paisagem = retrato;
    {
        const TReport::Orientation o = QuickRep()->orientation();
        QuickRep()->setOrientation(TReport::Landscape);
        paisagem = QuickRep()->contentWidth();
        QuickRep()->setOrientation(o);
    }
    layout_ = QuickRep()->orientation() == TReport::Landscape
                  ? CalculaLayoutListagem(colunas, paisagem, paisagem)
                  : CalculaLayoutListagem(colunas, retrato, paisagem);
    if (layout_.Paisagem)
        MudaParaPaisagem();

    TReportFont titulo;
    titulo.size = 8;
    titulo.bold = true;
    TReportFont dado;
    dado.size = 8;
    for (size_t i = 0; i < colunas.size(); ++i) {
        const TListagemPosicao &p = layout_.Colunas[i];
        if (!p.Incluida)
            continue;
        const TListagemColuna &c = colunas[i];
        const Qt::Alignment alinhamento = p.Direita ? Qt::AlignRight : Qt::AlignLeft;
        const QString n = QString::number(i + 1);

        TReportLabel *h = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabelTitulo") + n, p.Left, 5, p.Width,
                                                      kLineHeight, c.Titulo);
        h->font = titulo;
        h->alignment = alinhamento;

        // A column whose field the open dataset does not have prints nothing, as the grid shows
        // nothing there.
        const bool ligado = !c.Campo.isEmpty() && (!dataSet->Active() || dataSet->FindField(c.Campo));
        TReportDBText *d = DetailBand1->addDBText(QStringLiteral("QRDBText") + n, p.Left, 0, p.Width, kLineHeight,
                                                  ligado ? c.Campo : QString());
        d->font = dado;
        d->alignment = alinhamento;
        TDataSetRowSource *rows = rows_.get();
        if (c.Texto) {
            // The text as the grid shows it (its column's format and text handler).
            const auto texto = c.Texto;
            d->onGetText = [rows, texto](const QVariant &, const TReportRow &) { return texto(rows->position()); };
        } else if (ligado) {
            // The field's display text: its display format and text handler.
            const QString campo = c.Campo;
            d->onGetText = [rows, campo](const QVariant &, const TReportRow &) { return rows->displayText(campo); };
        }
    }
}

std::vector<TListagemColuna> ColunasListagem(TCustomDBGrid *grid, bool somenteVisiveis)
{
    std::vector<TListagemColuna> out;
    if (!grid)
        return out;
    TDataSet *ds = grid->DataSet();
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TColumn *col = grid->Columns(i);
        if (somenteVisiveis && !col->Visible())
            continue;
        TListagemColuna c;
        c.Titulo = col->Caption();
        c.Campo = col->FieldName();
        c.Largura = col->Width();
        TField *f = col->Field();
        if (!f && ds && !c.Campo.isEmpty())
            f = ds->FindField(c.Campo);
        c.Tipo = f ? f->DataType() : ftUnknown;
        c.Texto = [col](int row) { return col->DisplayText(row); };
        out.push_back(std::move(c));
    }
    return out;
}

void TF_Listagem5::CriaRelatorio(TDBGrid *grid)
{
    CriaRelatorio(grid ? grid->DataSet() : nullptr, ColunasListagem(grid));
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView *view)
{
    TcxGrid *grid = view ? view->Grid() : nullptr;
    CriaRelatorio(grid ? grid->DataSet() : nullptr, ColunasListagem(grid));
}

void TF_Listagem5::CriaRelatorio(TCustomDBGrid *grid, bool somenteVisiveis)
{
    CriaRelatorio(grid ? grid->DataSet() : nullptr, ColunasListagem(grid, somenteVisiveis));
}

void ExibeListagem(TDBGrid *grid, const QString &titulo)
{
    ExibeListagem(grid, titulo, false);
}

void ExibeListagem(TCustomDBGrid *grid, const QString &titulo, bool somenteVisiveis)
{
    if (!grid)
        return;
    ExibeListagem(grid->DataSet(), ColunasListagem(grid, somenteVisiveis), titulo);
}

void ExibeListagem(TcxGridDBTableView *view, const QString &titulo)
{
    if (!view)
        return;
    ExibeListagem(view->Grid(), titulo, false);
}

void ExibeListagem(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas, const QString &titulo)
{
    auto *listagem = TComponent::Create<TF_Listagem5>(Application);
    try {
        listagem->CriaRelatorio(dataSet, colunas);
        listagem->SetTitulo(titulo);
        listagem->Preview();
    } catch (...) {
        listagem->Free();
        throw;
    }
    listagem->Free();
}
