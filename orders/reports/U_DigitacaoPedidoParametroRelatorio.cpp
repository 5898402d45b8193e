/*
 * Runs the order print dialog: the chosen layout and page format decide which report is laid out
 * and how its orders are split over pages. Both buttons end in Executa, which loads orders and
 * items, decides the divergence note, applies the optional filter, records the keys of the run and
 * then starts one layout. Those steps build on each other, so their order matters. The orders stay
 * in their open query while the report runs, but the items are copied into one memory source per
 * order. The recorded keys are what gets marked as printed afterwards.
 */
#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "RelatorioPedidoComum.h"

#include <C_DataSetRowSource.h>
#include <C_ConsultaPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_Preview.h>

#include <print/rdprint.h>
#include <print/rdprint_render.h>
#include <report/report_render.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QPrinter>

TF_DigitacaoPedidoParametroRelatorio *F_DigitacaoPedidoParametroRelatorio = nullptr;

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(TComponent *AOwner)
    : TF_Print_Form5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoParametroRelatorio"));
    SetCaption(QStringLiteral("Impressão de Pedidos"));
    SetBounds(0, 0, 470, 270);

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Empresa"));
    Label1->SetBounds(12, 44, 60, 18);
    Label2 = new TLabel(this, this);
    Label2->SetName(QStringLiteral("Label2"));
    Label2->SetCaption(QString());
    Label2->SetBounds(76, 44, 380, 18);
    Label2->Font()->SetStyle(fsBold);

    RadioGroup1 = new TRadioGroup(this, this);
    RadioGroup1->SetName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetCaption(QStringLiteral("Layout"));
    RadioGroup1->SetBounds(12, 70, 210, 110);
    RadioGroup1->Items()->Add(QStringLiteral("Venda"));
    RadioGroup1->Items()->Add(NomeLayoutMatricial);
    RadioGroup1->Items()->Add(QStringLiteral("Distribuição"));
    // This position relies on the items being added in the order of the Layout enum, since the
    // code compares the index with its values.
    RadioGroup1->SetItemIndex(LayoutVenda);

    RadioGroup2 = new TRadioGroup(this, this);
    RadioGroup2->SetName(QStringLiteral("RadioGroup2"));
    RadioGroup2->SetCaption(QStringLiteral("Formato Página"));
    RadioGroup2->SetBounds(234, 70, 220, 110);
    RadioGroup2->Items()->Add(QStringLiteral("Contínuo"));
    RadioGroup2->Items()->Add(QStringLiteral("Um por Página"));
    RadioGroup2->Items()->Add(QStringLiteral("Dois por Página"));
    RadioGroup2->SetItemIndex(FormatoContinuo);

    CheckBox2 = new TCheckBox(this, this);
    CheckBox2->SetName(QStringLiteral("CheckBox2"));
    CheckBox2->SetCaption(QStringLiteral("Somente Pedidos não Impressos"));
    CheckBox2->SetBounds(12, 192, 300, 22);

    Q_Pedidos = ConsultaDaTela(this, QStringLiteral("Q_Pedidos"), SqlPedidos);
    Q_ItemPedido = ConsultaDaTela(this, QStringLiteral("Q_ItemPedido"), SqlItensPedidos);

    RDprint1 = new TRDprint(this);
    RDprint1->SetName(QStringLiteral("RDprint1"));
    RDprint1->TamanhoQteColunas = 80;
    RDprint1->TamanhoQteLinhas = 33;
    RDprint1->TamanhoQteLPP = Seis;
    RDprint1->FonteTamanhoPadrao = S10cpp;
    RDprint1->Margens = TRDMargens{10, 10, 10, 10};
    RDprint1->Titulo = TituloImpressao;

    fontePedidos_ = std::make_unique<TDataSetRowSource>(Q_Pedidos);
    MontaRelatorios();

    // The handlers are attached after the initial selections above, so making those cannot run the
    // click rules.
    OnShow = Handler(&TF_DigitacaoPedidoParametroRelatorio::FormShow);
    RadioGroup1->OnClick = Handler(&TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click);
    RadioGroup2->OnClick = Handler(&TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click);
    B_Visualiza->OnClick = Handler(&TF_DigitacaoPedidoParametroRelatorio::B_VisualizaClick);
    B_Imprime->OnClick = Handler(&TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick);
    F_DigitacaoPedidoParametroRelatorio = this;
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio()
{
    // Leaves the pointer alone if another instance has replaced this one.
    if (F_DigitacaoPedidoParametroRelatorio == this)
        F_DigitacaoPedidoParametroRelatorio = nullptr;
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(TObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // Cleared first, so that a closed or empty list gives a blank model instead of the one from an
    // earlier show. A blank model follows the user's layout choice.
    ModeloImpressao.clear();
    if (F_DigitacaoPedido && F_DigitacaoPedido->MainTable->Active() && !F_DigitacaoPedido->MainTable->IsEmpty())
        ModeloImpressao = F_DigitacaoPedido->MainTable->FieldByName(QStringLiteral("MODELO_IMPRESSAO_PEDIDO"))
                              ->AsString().trimmed();
    // Model B has a single layout with one order per page, so both choices are set to match and
    // locked. Executa tests the model before it looks at the layout group.
    if (ModeloImpressao == QStringLiteral("B")) {
        RadioGroup1->SetItemIndex(LayoutVenda);
        RadioGroup2->SetItemIndex(FormatoUmPorPagina);
        RadioGroup1->SetEnabled(false);
        RadioGroup2->SetEnabled(false);
    }
    if (F_DigitacaoPedido && F_DigitacaoPedido->Q_Empresa->Active())
        Label2->SetCaption(F_DigitacaoPedido->Q_Empresa->FieldByName(QStringLiteral("Razao_Social"))->AsString());
    // The box applies to the picking list alone; RadioGroup1Click enables it when that layout is
    // picked.
    CheckBox2->SetEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(TObject *)
{
    CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == LayoutDistribuicao);
    if (RadioGroup1->ItemIndex() == LayoutVendaMatricial)
        RadioGroup2->SetItemIndex(FormatoDoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(TObject *)
{
    // The matrix layout accepts one or two orders per page but not continuous pages, so that
    // choice is turned back to two per page after the message.
    if (RadioGroup1->ItemIndex() == LayoutVendaMatricial && RadioGroup2->ItemIndex() == FormatoContinuo) {
        MessageDlg(QStringLiteral("Opção não permitida para \"%1\"").arg(NomeLayoutMatricial), mtInformation, mbOK);
        RadioGroup2->SetItemIndex(FormatoDoisPorPagina);
    }
}

void TF_DigitacaoPedidoParametroRelatorio::B_VisualizaClick(TObject *)
{
    Executa(false);
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(TObject *)
{
    Executa(true);
}

void TF_DigitacaoPedidoParametroRelatorio::AbreDados()
{
    // The items of every order of the run in one statement, handed out order by order.
    Q_Pedidos->Close();
    Q_Pedidos->Open();
    Q_ItemPedido->Close();
    Q_ItemPedido->Open();
    itensPorPedido_.clear();
    const QStringList campos = Q_ItemPedido->FieldNames();
    // The empty source gets the same columns as the filled ones, so an order without items still
    // offers every field name to whoever reads it.
    semItens_.setFields(campos);
    TField *pedido = Q_ItemPedido->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"));
    const int n = int(campos.size());
    std::vector<TField *> fields;
    fields.reserve(size_t(n));
    // Fields are looked up by name once, before the row loop, rather than for each value of each
    // row.
    for (const QString &c : campos)
        fields.push_back(Q_ItemPedido->FieldByName(c));
    TReportMemorySource *atual = nullptr;
    double chaveAtual = 0;
    for (int r = 0; r < Q_ItemPedido->RecordCount(); ++r) {
        const double chave = Q_ItemPedido->ValueAt(r, pedido).toDouble();
        // The current source is kept while the key stays the same, which saves a map lookup per
        // row. With rows of orders 7, 7, 9 the first creates the source for 7, the second reuses
        // it and the third creates one for 9. A later row of 7 would find its existing source and
        // be added there, so the rows need not arrive grouped.
        if (!atual || chave != chaveAtual) {
            auto &slot = itensPorPedido_[chave];
            if (!slot)
                slot = std::make_unique<TReportMemorySource>(campos);
            atual = slot.get();
            chaveAtual = chave;
        }
        QVariantList valores;
        valores.reserve(n);
        for (TField *f : fields)
            valores.append(Q_ItemPedido->ValueAt(r, f));
        atual->appendRow(valores);
    }
    // The rows now live in the map, so the query is no longer needed. Q_Pedidos stays open,
    // because Executa and the reports read it.
    Q_ItemPedido->Close();
}

// Never returns null: an order without items gets the shared empty source. The map or this object
// owns the result, and the next AbreDados discards the ones in the map.
TReportMemorySource *TF_DigitacaoPedidoParametroRelatorio::ItensDoPedido(const QVariant &pedido)
{
    auto it = itensPorPedido_.find(pedido.toDouble());
    return it == itensPorPedido_.end() ? &semItens_ : it->second.get();
}

void TF_DigitacaoPedidoParametroRelatorio::Executa(bool imprimir)
{
    AbreDados();

    // The divergence note of the whole run follows the first order's items.
    divergencia_ = false;
    // Runs before the filter is set, so the first order of the whole selection decides, even if
    // the filter then drops it. The loop stops at the first item marked with an asterisk.
    if (!Q_Pedidos->IsEmpty()) {
        Q_Pedidos->First();
        TReportMemorySource *itens = ItensDoPedido(Q_Pedidos->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
        for (itens->First(); !itens->Eof() && !divergencia_; itens->Next())
            divergencia_ = itens->value(QStringLiteral("PROBLEMA_CADASTRAL")).toString() == QStringLiteral("*");
    }

    // "Somente Pedidos não Impressos" filters this "Distribuição" run only.
    const bool somenteNaoImpressos = ModeloImpressao != QStringLiteral("B")
                                     && RadioGroup1->ItemIndex() == LayoutDistribuicao && CheckBox2->Checked();
    // Clears the filter when Executa ends, by return or by exception. It must live until the
    // report has run, since the report reads the filtered query; left in place, it would also
    // narrow the next run.
    struct Filtro {
        TQuery *q;
        bool ativo;
        ~Filtro()
        {
            if (ativo) {
                q->SetFiltered(false);
                q->SetFilter(QString());
            }
        }
    } filtro{Q_Pedidos, somenteNaoImpressos};
    if (somenteNaoImpressos) {
        Q_Pedidos->SetFilter(QStringLiteral(" IMPRESSO = 0 "));
        Q_Pedidos->SetFiltered(true);
    }

    // Collected only after the filter is set, since MarcaImpressos later updates the orders in
    // this list.
    pedidosDaExecucao_.clear();
    TField *chave = Q_Pedidos->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"));
    for (int r = 0; r < Q_Pedidos->RecordCount(); ++r)
        pedidosDaExecucao_.append(pedido::Numero(Q_Pedidos->ValueAt(r, chave)));

    if (ModeloImpressao == QStringLiteral("B")) {
        ExecutaRelatorio(*RepModeloB, imprimir);
        return;
    }
    switch (RadioGroup1->ItemIndex()) {
    case LayoutVenda:
        ExecutaRelatorio(*Report1, imprimir);
        break;
    case LayoutVendaMatricial:
        ExecutaMatricial(imprimir);
        break;
    case LayoutDistribuicao:
        ExecutaRelatorio(*Report2, imprimir);
        break;
    default:
        break;
    }
}

void TF_DigitacaoPedidoParametroRelatorio::PreparaRelatorio(TReport &report)
{
    const bool umPorPagina = RadioGroup2->ItemIndex() == FormatoUmPorPagina;
    // Set again for each run, because ContaPedidoNaPagina changes the page break flag while a
    // report runs. Continuous and two per page both start with it off.
    if (TReportGroup *g = report.group(QStringLiteral("ppGroup1"))) {
        g->startNewPage = umPorPagina;
        g->keepTogether = true;
    }
    // The logo is read once for the dialog; a missing or unreadable one leaves the image empty.
    if (!logoCarregado_) {
        // Set before the read, so a failed attempt is not repeated on every run.
        logoCarregado_ = true;
        logo_ = LogotipoEmpresa();
    }
    if (auto *img = dynamic_cast<TReportImage *>(report.pageHeader()->item(QStringLiteral("ppImage1")))) {
        if (logo_.isNull())
            img->clear();
        else
            img->setPicture(logo_);
    }
    vQtdePedidos = 1;
}

// Sets the page break for the order that follows the one just started. From a count of 1, the
// first header makes it 2 and the second order stays on the page; the second header makes it 3, so
// the third order starts a new page and the count returns to 1. The other formats keep the flag
// chosen by PreparaRelatorio.
void TF_DigitacaoPedidoParametroRelatorio::ContaPedidoNaPagina(TReportBand &band)
{
    ++vQtdePedidos;
    if (RadioGroup2->ItemIndex() != FormatoDoisPorPagina)
        return;
    TReportGroup *g = band.group();
    if (vQtdePedidos < 3) {
        g->startNewPage = false;
    } else {
        g->startNewPage = true;
        vQtdePedidos = 1;
    }
}

void TF_DigitacaoPedidoParametroRelatorio::ExecutaRelatorio(TReport &report, bool imprimir)
{
    PreparaRelatorio(report);
    for (TReportLabel *nota : notasDivergencia_)
        nota->visible = divergencia_;
    if (imprimir) {
        TReportDocument doc;
        {
            THourGlass wait;
            // Laid out before the print dialog opens, because the dialog's page range needs the
            // page count. The inner block ends the hourglass before the user has to answer.
            doc = report.prepare();
        }
        ultimoDocumento_ = doc;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(doc.title);
        PrintDialog1->MinPage = 1;
        PrintDialog1->MaxPage = std::max(1, doc.pageCount());
        // Cancelling leaves the orders unmarked, though the laid-out pages remain available
        // through UltimoDocumento.
        if (!PrintDialog1->Execute(printer))
            return;
        {
            THourGlass wait;
            printReport(doc, printer);
        }
        MarcaImpressos();
        return;
    }
    TF_Preview *preview = TComponent::Create<TF_Preview>(this);
    preview->SetCaption(report.title);
    // Viewing alone marks nothing; the orders are marked when the preview reports that it has
    // printed.
    preview->OnImpresso = [this](TF_Preview &) { MarcaImpressos(); };
    try {
        preview->Execute(report);
        ultimoDocumento_ = preview->ppViewer1->document();
    } catch (...) {
        // The preview is freed on the failing path too, before the exception goes on to the
        // caller.
        preview->Free();
        throw;
    }
    preview->Free();
}

void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos()
{
    // A run without orders has no keys to send, so no statement is executed.
    if (pedidosDaExecucao_.isEmpty())
        return;
    // The keys travel as one text parameter: 101 and 102 go as "101,102", which the statement
    // splits and casts to a numeric array. One update thus serves a run of any size.
    pedido::Consulta(QStringLiteral("UPDATE MIRVO_VEN.PEDIDO SET IMPRESSO = 1\n"
                                    " WHERE SEQUENCIAL_PEDIDO = ANY (CAST(string_to_array(:PEDIDOS, ',') AS numeric[]))"),
                     {{"PEDIDOS", pedidosDaExecucao_.join(QLatin1Char(','))}}, true);
}
