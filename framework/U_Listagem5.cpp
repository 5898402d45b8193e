/*
 * Turns a dataset and a list of column descriptions into a printed listing. ColunasListagem reads
 * a grid into that list, and the CriaRelatorio taking the list clears the bands, binds the row
 * source, computes layout_ and places a title and a text item for each column that fits. The
 * overload with somenteVisiveis then goes on to narrow the rows and add band captions, groups and
 * sums. Those steps look positions up in layout_ by index in the same list, so they must follow
 * the layout. Printed values are fetched late, by callbacks that ask rows_ for the current row.
 */
#include "U_Listagem5.h"

#include <db/dataset.h>
#include <db/field.h>
#include <core/formatting.h>
#include <core/variant.h>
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
    // Titles start at 5 and are 45 high, so they end at 50 and leave 5 units free in this 55-unit
    // band.
    ColumnHeaderBand1->height = kLineHeight + 10;
    DetailBand1 = QuickRep()->detail();
    DetailBand1->name = QStringLiteral("DetailBand1");
    DetailBand1->height = kLineHeight;
    QuickRep()->reprintColumnHeader = true;
}

// This body runs before the members are destroyed, so rows_ still exists while the report lets go
// of it.
TF_Listagem5::~TF_Listagem5()
{
    // The report must not keep reading rows that are going away.
    QuickRep()->setDataSource(nullptr);
}

// Lets one form be filled more than once: CriaRelatorio calls this first, so items of an earlier
// listing do not print along with the new ones.
void TF_Listagem5::Limpa()
{
    // Groups of an earlier grid stop breaking the rows (the report keeps its groups).
    for (const auto &g : QuickRep()->groups()) {
        // With no key field and a key that is the same null value for every row, the group sees no
        // change to break on; the disabled bands keep its lines off the page.
        g->keyField.clear();
        g->keyExpression = [](const TReportRow &) { return QVariant(); };
        g->header()->enabled = false;
        g->footer()->enabled = false;
    }
    // The summary band may be absent, hence the test. Removing the last item shrinks the list, so
    // it is read again on each pass.
    if (TReportBand *resumo = QuickRep()->summary())
        while (!resumo->items().empty())
            resumo->removeItem(resumo->items().back().get());
    while (!ColumnHeaderBand1->items().empty())
        ColumnHeaderBand1->removeItem(ColumnHeaderBand1->items().back().get());
    while (!DetailBand1->items().empty())
        DetailBand1->removeItem(DetailBand1->items().back().get());
}

void TF_Listagem5::CriaRelatorio(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas)
{
    Limpa();
    // Reset before the dataset test, so that after a call without a dataset Layout() does not
    // report the columns of the previous listing.
    layout_ = TLayoutListagem();
    // Both bindings are made even for a null dataset, which stops the report from reading the one
    // it had before.
    rows_->setDataSet(dataSet);
    QuickRep()->setDataSource(rows_.get());
    if (!dataSet)
        return;

    // The content width depends on the orientation, so the landscape width is measured by
    // switching the report over briefly and then restoring what it had.
    const int retrato = QuickRep()->contentWidth();
    int paisagem = retrato;
    {
        const TReport::Orientation o = QuickRep()->orientation();
        QuickRep()->setOrientation(TReport::Landscape);
        paisagem = QuickRep()->contentWidth();
        QuickRep()->setOrientation(o);
    }
    // A report already in landscape gets the landscape width for both arguments, so the columns
    // are never squeezed into a portrait width it does not use.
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
        // Entry i of the layout belongs to entry i of colunas, including the ones left out; the
        // band and group steps rely on the same pairing.
        const TListagemPosicao &p = layout_.Colunas[i];
        if (!p.Incluida)
            continue;
        const TListagemColuna &c = colunas[i];
        const Qt::Alignment alinhamento = p.Direita ? Qt::AlignRight : Qt::AlignLeft;
        // Numbered by place in the list, not by columns printed: if the second of three is left
        // out, the names end in 1 and 3.
        const QString n = QString::number(i + 1);

        TReportLabel *h = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabelTitulo") + n, p.Left, 5, p.Width,
                                                      kLineHeight, c.Titulo);
        h->font = titulo;
        h->alignment = alinhamento;

        // A column whose field the open dataset does not have prints nothing, as the grid shows
        // nothing there.
        const bool ligado = !c.Campo.isEmpty() && (!dataSet->Active() || dataSet->FindField(c.Campo));
        // A closed dataset is not asked for the field, so its name is accepted as given; only an
        // open one can rule it out.
        TReportDBText *d = DetailBand1->addDBText(QStringLiteral("QRDBText") + n, p.Left, 0, p.Width, kLineHeight,
                                                  ligado ? c.Campo : QString());
        d->font = dado;
        d->alignment = alinhamento;
        // The callbacks run while the report prints, after this function has returned, so they
        // capture the row source pointer and copies of the locals, not references.
        TDataSetRowSource *rows = rows_.get();
        // Texto takes precedence over the field, and it is used even when ligado is false.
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
    // Recorded in every entry as DeVisao, so that later steps can tell a view's column from a
    // plain grid's without having the grid.
    const bool deVisao = dynamic_cast<TcxGrid *>(grid) != nullptr;
    std::vector<TColumn *> lista;
    if (somenteVisiveis) {
        // As the view shows them: band by band, in the user's order; the grouping columns stand
        // in the group lines.
        for (TColumn *col : grid->ShownColumns())
            if (col->GroupIndex() < 0)
                lista.push_back(col);
    } else {
        for (int i = 0; i < grid->ColumnCount(); ++i)
            lista.push_back(grid->Columns(i));
    }
    for (TColumn *col : lista) {
        TListagemColuna c;
        c.Titulo = col->Caption();
        c.Campo = col->FieldName();
        c.Largura = col->Width();
        TField *f = col->Field();
        // A column may have no field object of its own; the dataset is then searched by name, and
        // the type stays ftUnknown if that fails too.
        if (!f && ds && !c.Campo.isEmpty())
            f = ds->FindField(c.Campo);
        c.Tipo = f ? f->DataType() : ftUnknown;
        // Holds a bare pointer to the grid column, so the grid and its columns must outlive the
        // printing of the listing.
        c.Texto = [col](int row) { return col->DisplayText(row); };
        // -1 marks a column outside any band; AdicionaBandas skips those.
        c.Banda = col->Band() ? col->Band()->Index() : -1;
        c.DeVisao = deVisao;
        out.push_back(std::move(c));
    }
    return out;
}

void TF_Listagem5::CriaRelatorio(TDBGrid *grid)
{
    // A null grid gives a null dataset and an empty list, which still clears the report and
    // unbinds the earlier data.
    CriaRelatorio(grid ? grid->DataSet() : nullptr, ColunasListagem(grid));
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView *view)
{
    TcxGrid *grid = view ? view->Grid() : nullptr;
    CriaRelatorio(grid ? grid->DataSet() : nullptr, ColunasListagem(grid));
}

void TF_Listagem5::CriaRelatorio(TCustomDBGrid *grid, bool somenteVisiveis)
{
    // Kept in a variable because the band and group steps need the very list the layout was
    // computed from.
    const std::vector<TListagemColuna> colunas = ColunasListagem(grid, somenteVisiveis);
    CriaRelatorio(grid ? grid->DataSet() : nullptr, colunas);
    // Without a dataset layout_ was left at its default, so there are no positions for the steps
    // below to look up.
    if (!grid || !grid->DataSet())
        return;
    // A visible filter row counts as filtering even if nothing is typed in it; the rows are then
    // simply taken from the grid.
    bool filtrada = grid->FilterRowVisible();
    for (int i = 0; i < grid->ColumnCount(); ++i)
        filtrada = filtrada || grid->Columns(i)->IsFiltered();
    const bool ordenada = grid->SortInView() && !grid->SortColumns().empty();
    // Only a view that filters, sorts or groups hands over its own row list; otherwise the row
    // source is left as CriaRelatorio bound it.
    if (filtrada || ordenada || !grid->GroupColumns().empty())
        rows_->setRows(grid->ShownRows());
    AdicionaBandas(grid, colunas);
    AdicionaGrupos(grid, colunas);
}

void TF_Listagem5::AdicionaBandas(TCustomDBGrid *grid, const std::vector<TListagemColuna> &colunas)
{
    // A band counts only if at least one of its columns found room on the page; otherwise the
    // header keeps its single line.
    bool comBanda = false;
    for (size_t i = 0; i < colunas.size(); ++i)
        comBanda = comBanda || (colunas[i].Banda >= 0 && layout_.Colunas[i].Incluida);
    if (!comBanda)
        return;
    // Titles go one line down; each band's caption spans its columns above them.
    for (const auto &item : ColumnHeaderBand1->items())
        item->top += kLineHeight;
    ColumnHeaderBand1->height += kLineHeight;
    TReportFont fonte;
    fonte.size = 8;
    fonte.bold = true;
    size_t i = 0;
    int n = 0;
    while (i < colunas.size()) {
        if (!layout_.Colunas[i].Incluida || colunas[i].Banda < 0) {
            ++i;
            continue;
        }
        // One caption covers a run of neighbouring columns of the same band. With bands 0, 0, 1 at
        // lefts 0, 100, 180 and widths 100, 80, 50, the captions span 0 to 180 and 180 to 230.
        const int banda = colunas[i].Banda;
        const int left = layout_.Colunas[i].Left;
        int right = left + layout_.Colunas[i].Width;
        size_t j = i + 1;
        // A left-out column neither ends the run nor widens it. A column of another band does end
        // it, so a band split in two gets two captions.
        for (; j < colunas.size() && colunas[j].Banda == banda; ++j)
            if (layout_.Colunas[j].Incluida)
                right = layout_.Colunas[j].Left + layout_.Colunas[j].Width;
        QString titulo = grid->Bands(banda)->Caption();
        // The caption has the height of a single line, so line breaks in it become spaces.
        titulo.replace(QLatin1Char('\n'), QLatin1Char(' '));
        TReportLabel *l = ColumnHeaderBand1->addLabel(QStringLiteral("QRLabelBanda") + QString::number(++n), left, 5,
                                                      right - left, kLineHeight, titulo);
        l->font = fonte;
        l->alignment = Qt::AlignHCenter;
        i = j;
    }
}

void TF_Listagem5::AdicionaGrupos(TCustomDBGrid *grid, const std::vector<TListagemColuna> &colunas)
{
    const std::vector<TColumn *> grupos = grid->GroupColumns();
    TDataSetRowSource *rows = rows_.get();
    TReportFont negrito;
    negrito.size = 8;
    negrito.bold = true;
    // Where a grid column went on the page (nullptr: not listed or left out).
    auto posicao = [&](const TColumn *col) -> const TListagemPosicao * {
        // Matches by field name without regard to case; a column with an empty field name is never
        // found.
        for (size_t i = 0; i < colunas.size(); ++i)
            if (layout_.Colunas[i].Incluida && colunas[i].Campo.compare(col->FieldName(), Qt::CaseInsensitive) == 0 &&
                !colunas[i].Campo.isEmpty())
                return &layout_.Colunas[i];
        return nullptr;
    };
    // The sums of a footer, as the grid formats them.
    auto soma = [&](TReportBand *band, TFooterItem *item, const QString &nome) {
        // A sum has no place to print without its column, so it is dropped when that column is not
        // on the page.
        const TListagemPosicao *p = item->Column ? posicao(item->Column) : nullptr;
        if (!p)
            return;
        if (item->Kind == skNone) {
            TReportLabel *l = band->addLabel(nome, p->Left, 0, p->Width, kLineHeight, item->FixedText);
            l->font = negrito;
            l->alignment = p->Direita ? Qt::AlignRight : Qt::AlignLeft;
            return;
        }
        // Sum is the starting value, and any kind not named in the switch keeps it.
        TReportCalc::Function f = TReportCalc::Sum;
        switch (item->Kind) {
        case skCount: f = TReportCalc::Count; break;
        case skMin: f = TReportCalc::Min; break;
        case skMax: f = TReportCalc::Max; break;
        case skAverage: f = TReportCalc::Average; break;
        default: break;
        }
        // Count is given no field name, while the other functions work on the column's field.
        TReportCalc *c = band->addCalc(nome, p->Left, 0, p->Width, kLineHeight, f,
                                       item->Kind == skCount ? QString() : item->Column->FieldName());
        c->font = negrito;
        c->alignment = Qt::AlignRight;
        const QString formato = item->Format;
        // A null result prints blank instead of zero; without a format the number is written
        // plainly.
        c->onGetText = [formato](const QVariant &v, const TReportRow &) {
            if (VarIsNull(v))
                return QString();
            return formato.isEmpty() ? FloatToStr(VarToFloat(v)) : FormatFloat(formato, VarToFloat(v));
        };
    };
    for (size_t nivel = 0; nivel < grupos.size(); ++nivel) {
        TReportGroup *g = QuickRep()->addGroup(QStringLiteral("Grupo") + QString::number(nivel + 1));
        // A group ends when its value or an outer group's changes.
        std::vector<TColumn *> chave(grupos.begin(), grupos.begin() + long(nivel) + 1);
        // At nivel 1 the key joins the texts of group columns 0 and 1, so a new outer value also
        // ends the inner group. Display texts are compared, so values shown alike fall into one
        // group.
        g->keyExpression = [rows, chave](const TReportRow &) {
            QStringList partes;
            for (TColumn *c : chave)
                partes << c->DisplayText(rows->position());
            // The separator keeps different pairs apart: "ab" with "c" and "a" with "bc" would
            // otherwise give the same key.
            return QVariant(partes.join(QChar(0x1f)));
        };
        TColumn *col = grupos[nivel];
        g->header()->height = kLineHeight;
        g->header()->keepWithNext = true;
        // Each level is indented by 40 and narrowed by as much, so the right edge stays put: nivel
        // 2 starts 80 further in and is 80 narrower. The text is left empty because onGetText
        // supplies it for each group.
        TReportLabel *l = g->header()->addLabel(QStringLiteral("QRLabelGrupo") + QString::number(nivel + 1),
                                                ListagemInicioPrimeira() + int(nivel) * 40, 0,
                                                g->header()->width() - int(nivel) * 40, kLineHeight, QString());
        l->font = negrito;
        l->onGetText = [rows, col](const QVariant &, const TReportRow &) {
            return col->Caption() + QStringLiteral(" : ") + col->DisplayText(rows->position());
        };
        g->footer()->height = kLineHeight;
        int n = 0;
        for (int i = 0; i < grid->FooterItemCount(); ++i)
            if (grid->FooterItems(i)->Group)
                soma(g->footer(), grid->FooterItems(i),
                     QStringLiteral("QRCalcGrupo") + QString::number(nivel + 1) + QLatin1Char('_') + QString::number(++n));
        // Without group footer items in the grid, the empty footer line is suppressed.
        g->footer()->enabled = n > 0;
    }
    if (grid->ShowFooter()) {
        TReportBand *resumo = QuickRep()->summary();
        resumo->height = kLineHeight;
        int n = 0;
        for (int i = 0; i < grid->FooterItemCount(); ++i)
            if (!grid->FooterItems(i)->Group)
                soma(resumo, grid->FooterItems(i), QStringLiteral("QRCalcRodape") + QString::number(++n));
    }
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
    // A view without a grid passes null here, and the overload called returns at once.
    ExibeListagem(view->Grid(), titulo, false);
}

void ExibeListagem(TDataSet *dataSet, const std::vector<TListagemColuna> &colunas, const QString &titulo)
{
    // Application owns the form, so unless it is freed on both the normal and the failing path it
    // would stay until the program ends.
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
