#include "U_Listagem5.h"

#include <db/dataset.h>
#include <db/field.h>
#include <ui/application.h>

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
        if (ligado) {
            // The text as the grid shows it: the field's display format and text handler.
            TDataSetRowSource *rows = rows_.get();
            const QString campo = c.Campo;
            d->onGetText = [rows, campo](const QVariant &, const TReportRow &) { return rows->displayText(campo); };
        }
    }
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
