// The header editor's life cycle: creation, show, activation, tabs, save, save-and-new, exit and
// close.
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <memory>

namespace {

using detalhe_pedido::Consulta;
using detalhe_pedido::Numero;

}  // namespace

void TF_DigitacaoPedidoDetalhe::FormCreate(TObject *Sender)
{
    v_gerado_automatico_ordem_transferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    promocional_ate = 0;
    especial_ate = 0;
    financeiro_ate = 0;
    AvisaPartes(&TParteEditorPedido::EditorCriado);
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(TObject *)
{
    AvisaPartes(&TParteEditorPedido::EditorDestruido);
}

void TF_DigitacaoPedidoDetalhe::FormShow(TObject *Sender)
{
    TF_DigitacaoPedido *lista = F_DigitacaoPedido;
    TQuery *par = lista->Q_Parametros;
    auto parametro = [par](const char *nome) { return par->FieldByName(QString::fromLatin1(nome))->Value(); };
    auto f = [this](const char *nome) { return Campo(QString::fromLatin1(nome)); };

    // The customer's purchase order holds at most 15 characters, whatever the column's width.
    Campo(QStringLiteral("PEDIDO_CLIENTE"))->SetSize(15);
    DS_MainTable->SetDataSet(MainTable);
    for (TDBMemo *m : {MemoObservacaoPedido, MemoObservacao, MemoObservacaoCorpoNota, MemoObservacaoNota,
                       MemoObservacaoNotaRemessa})
        m->SetDataSource(lista->DS_Observacoes);

    // First focus; the observations record is saved with the header.
    TF_DetailGrid5::FormShow(Sender);
    OnCommit = [lista](bool Delete) {
        if (!Delete && lista->Q_Observacoes->State() == dsEdit)
            lista->Q_Observacoes->Post();
    };

    // Per-item price tables: the items grid shows each item's table.
    {
        const bool multiTabela = ValorConfiguracao(QStringLiteral("MULTI_TABELA_APP_PEDIDO")).toString() == QLatin1String("1");
        for (const char *c : {"NUMERO_TABELA", "DESCRICAO_TABELA"})
            if (TcxGridDBColumn *col = cxGridItensDBTableView1->ColumnByFieldName(QString::fromLatin1(c)))
                col->SetVisible(multiTabela);
    }

    // The order's observations.
    lista->Q_Observacoes->Close();
    lista->Q_Observacoes->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(f("SEQUENCIAL_PEDIDO")->Value());
    lista->Q_Observacoes->Open();
    if (lista->Q_Observacoes->State() != dsEdit)
        lista->Q_Observacoes->Edit();

    ValidaIndiceDolar();

    // Working flags, and the list's mix flags from the order's price table.
    vExigeInfPedidoCompraXML = 0;
    vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    permiteFechar = true;
    exibeMensagem = true;
    const bool variacao1 = f("VARIACAO_UNIDADE_VENDIDA")->AsInteger() == 1;
    lista->vExibirQtdeNegociadaMixProduto = f("TIPO_QTDE_NEGOCIADA")->AsString() == QLatin1String("P") && variacao1;
    lista->vQtdeNegociadaPorItem = f("TIPO_QTDE_NEGOCIADA")->AsString() == QLatin1String("I") && variacao1;

    // The customer's state as the registry holds it (by the header's customer code).
    if (!Inserindo()) {
        vUf_Cliente = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("UF"),
                                      QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE")->Value())
                          .toString();
        Tab_Exp->SetTabVisible(vUf_Cliente == QLatin1String("EX"));
    }

    HabilitaRemessaPorContaOrdem();

    // Cut buttons.
    const bool corte = Numero(parametro("CORTE_AUTOMATICO_PEDIDO")) != 0;
    for (TSpeedButton *b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->SetVisible(corte);
        b->SetEnabled(corte);
    }
    for (int i = 0; i < PopupItens->Items()->Count(); ++i) {
        TMenuItem *item = PopupItens->Items()->Items(i);
        if (item->Name() == QLatin1String("mnuListaCortes") || item->Name() == QLatin1String("mnuCortarProduto"))
            item->SetVisible(corte);
    }

    // Observation boxes share the panel's width.
    const int corpo = int(Numero(parametro("PED_EXIBIR_OBS_CORPO")));
    const int faturamento = int(Numero(parametro("PED_EXIBIR_OBS_FATURAMENTO")));
    gbObservacaoCorpoNota->SetVisible(corpo == 1);
    gbObservacaoFaturamento->SetVisible(faturamento == 1);
    const int divisor = corpo + faturamento + 2;
    if (divisor != 0) {
        // Shared again whenever the editor is resized.
        pnObervacao->OnResize = [this, divisor](TObject *) {
            const int largura = pnObervacao->Width() / divisor;
            for (TGroupBox *g : {gbObservacaoPedido, gbObservacaoExpedicao, gbObservacaoCorpoNota, gbObservacaoFaturamento})
                g->SetWidth(largura);
        };
        pnObervacao->OnResize(pnObervacao);
    }

    // Typing mode and the first focus.
    const QVariant empresa = f("CODIGO_EMPRESA")->Value();
    vFiltroCategoriaVenda = BuscaValorCampo(QStringLiteral("MIRVO_VEN.PARAMETROS"),
                                            QStringLiteral("FILTRO_CATEGORIA_PEDIDO"),
                                            QStringLiteral("CODIGO_EMPRESA"), empresa).toInt();
    vFiltro_digitacao_pedido = BuscaValorCampo(QStringLiteral("MIRVO_VEN.PARAMETROS"),
                                               QStringLiteral("FILTRO_DIGITACAO_PEDIDO"),
                                               QStringLiteral("CODIGO_EMPRESA"), empresa).toString();
    Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == QLatin1String("E"));
    SetActiveControl(Panel_EquipeVenda->Visible() ? static_cast<TWinControl *>(dbEquipeVenda) : DBEdit1);

    limite_itens_pedido = ValorConfiguracao(QStringLiteral("LIMITE_ITENS_PEDIDO")).toInt();
    pnlNumeroReservado->Hide();
    vUtilizaLimiteCreditoRpl = Numero(parametro("UTILIZA_LIMITE_CREDITO_RPL"));
    vcodClienteAntigo = Numero(f("CODIGO_ENTIDADE_CLIENTE")->Value());
    if (TField *uf = MainTable->FindField(QStringLiteral("UF")))
        v_UF_Cliente = uf->AsString();
    pnlOrdem->SetVisible(lista->vGerarRomaneioPedido == 0);

    // Validated marks.
    modifica_item = false;
    Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK = false;
    Secao_OK = false;
    NotaDevolucao_Ok = true;
    QuantidadePrevista_OK = true;
    DataEntrega_OK = Numero(parametro("LAYOUT_EXPORTACAO_DADOS")) != 3;

    // Category of an open order that does not derive from another.
    const bool categoriaLivre = f("SITUACAO")->AsString() != QLatin1String("F")
                                && f("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
    EstadoCampo(DBEdit3, B_Categoria, categoriaLivre);
    Panel_Secao->Hide();

    // An existing order.
    if (Editando()) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = f("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->AsInteger();
        UtilizaNumeracaoNFReservada();
        Q_Cliente->Close();
        Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(f("CODIGO_ENTIDADE_CLIENTE")->Value());
        Q_Cliente->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
        Q_Cliente->Open();
        vExigeInfPedidoCompraXML = Q_Cliente->FieldByName(QStringLiteral("EXIGE_INF_PEDIDO_COMPRA_XML"))->AsInteger();
        Label20->SetCaption(Q_Cliente->FieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO"))->AsString() == QLatin1String("D")
                                ? QStringLiteral("Limite p/ Dia")
                                : QStringLiteral("Limite p/ Pedido"));
        ExibeCreditoRede();
    } else {
        TabSheet1->SetTabVisible(false);
        tabRemessaContaOrdem->SetTabVisible(false);
    }

    // Credit and the order's items.
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaCreditoCliente();
    Q_Item_Pedido->Close();
    Q_Item_Pedido->ParamByName(QStringLiteral("Sequencial_pedido"))->SetValue(f("SEQUENCIAL_PEDIDO")->Value());
    Q_Item_Pedido->Open();
    sair = false;

    // The customer's own payment kinds that the condition permits.
    if (Editando()) {
        auto q = Consulta(QStringLiteral(
            "SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA EC\n"
            "  JOIN MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE ECC ON ECC.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA\n"
            " WHERE ECC.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
            "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(EC.ID_ESPECIE_COBRANCA,"
            " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"));
        q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(f("CODIGO_CLIENTE")->Value());
        q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(f("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
        q->Open();
        especie_pagamento_cliente = q->Fields(0)->AsInteger() > 0 ? 1 : 0;
    }

    // Delivery date and tax registry.
    {
        // Setting the box runs its click handler; the show applies the state itself.
        const TNotifyEvent clique = CheckBox1->OnClick;
        CheckBox1->OnClick = nullptr;
        CheckBox1->SetChecked(!f("DATA_ENTREGA")->IsNull());
        CheckBox1->OnClick = clique;
    }
    HabilitaDataEntrega();
    btnHabilitaPedido->SetEnabled(f("SITUACAO_SINTEGRA")->AsString() == QLatin1String("N"));
    txtSituacaoConsultaSefaz->SetCaption(f("DESCRICAO_SITUACAO_SINTEGRA")->AsString());

    // Freight charge, for users who see freight.
    for (TControl *c : std::initializer_list<TControl *>{chkCobrarFrete, lblValorFrete, edtValorFrete})
        c->Hide();
    if (Numero(parametro("UTILIZA_FRETE_PEDIDO")) == 1
        && Numero(BuscaValorCampo(QStringLiteral("MIRVO_RH.FUNCIONARIO"), QStringLiteral("VISUALIZA_FRETE_PEDIDO"),
                                  QStringLiteral("USERNAME"), UsuarioBanco())) == 1)
        for (TControl *c : std::initializer_list<TControl *>{chkCobrarFrete, lblValorFrete, edtValorFrete})
            c->Show();

    // Item buttons: the item part's rule when it is there.
    if (!ItemAtualMudou() && ValorConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() != QLatin1String("METODO_C")) {
        const bool semExpedir = Q_Item_Pedido->IsEmpty()
                                || Q_Item_Pedido->FieldByName(QStringLiteral("EXPEDIDO"))->AsFloat() <= 0;
        const bool refaturado = f("PEDIDO_REFATURADO")->AsInteger() == 1;
        bool libera;
        if (ValorConfiguracao(QStringLiteral("FORMA_FATURAMENTO")).toString() != QLatin1String("R"))
            libera = !(f("CONDICAO_PEDIDO")->AsString() == QLatin1String("FATURADO") || refaturado);
        else
            libera = f("NUMERO_LACRE")->IsNull()
                     || (f("MODO_EMBARQUE")->AsFloat() > 0 && f("SITUACAO_PED")->AsString() != QLatin1String("Faturado")
                         && !refaturado);
        B_Adiciona->SetEnabled(libera);
        if (libera)
            B_Altera->SetEnabled(true);
        B_Exclui->SetEnabled(libera && semExpedir);
    }

    // The representative behind the connected user.
    auto rep = Consulta(QStringLiteral(
        "SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, E.FANTASIA, R.VENDA_PADRAO\n"
        "  FROM MIRVO_FIN.REPRESENTANTE R, MIRVO_VEN.ENTIDADE E, MIRVO_RH.FUNCIONARIO F\n"
        " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND E.ID_ENTIDADE = F.ID_ENTIDADE AND F.USERNAME = session_user"));
    rep->Open();
    vRepresentanteDigitando = !rep->IsEmpty();
    vTipoRepresentante.clear();
    const bool aberto = f("CONDICAO_PEDIDO")->AsString() != QLatin1String("FATURADO")
                        && f("CONDICAO_PEDIDO")->AsString() != QLatin1String("CANCELADO")
                        && f("PEDIDO_REFATURADO")->AsInteger() != 1;
    const bool porEquipe = vFiltro_digitacao_pedido == QLatin1String("E");
    if (vRepresentanteDigitando) {
        vTipoRepresentante = rep->FieldByName(QStringLiteral("TIPO_AGENTE"))->AsString();
        if (Inserindo()) {
            f("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(rep->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value());
            f("CODIGO_REPRESENTANTE")->SetValue(rep->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
            f("NOME_FANTASIA_REPRESENTANTE")->SetValue(rep->FieldByName(QStringLiteral("FANTASIA"))->Value());
            f("FORMA_PEDIDO")->SetValue(rep->FieldByName(QStringLiteral("VENDA_PADRAO"))->Value());
            if (f("CODIGO_EQUIPE_VENDA")->AsString().isEmpty() && porEquipe) {
                const QString equipe = BuscaEquipeVendaUsuario(f("CODIGO_REPRESENTANTE")->AsFloat());
                f("CODIGO_EQUIPE_VENDA")->SetValue(equipe.isEmpty() ? QVariant() : QVariant(equipe));
                dbEquipeVendaExit(nullptr);
            }
        }
        if (porEquipe && aberto) {
            const bool escolhe = vTipoRepresentante == QLatin1String("S") || vTipoRepresentante == QLatin1String("G");
            DBEdit1->SetReadOnly(!escolhe);
            DBEdit1->SetColor(escolhe ? clWindow : clMenu);
            b_representante->SetEnabled(escolhe);
        }
    } else {
        if (Inserindo()) {
            for (const char *c : {"CODIGO_ENTIDADE_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "CODIGO_REPRESENTANTE",
                                  "FORMA_PEDIDO"})
                f(c)->SetValue(QVariant());
        }
        if (aberto) {
            DBEdit1->SetReadOnly(false);
            DBEdit1->SetColor(clWindow);
            b_representante->SetEnabled(true);
        }
    }

    TabFretes->SetTabVisible(true);
    TravaAgenteCliente();

    // The re-invoicing panel only shows for bulletin orders (automatic item start).
    B_Altera->SetEnabled(true);
    gbAdicionaItensBO->Hide();
    HabilitaControles(gbAdicionaItensBO, false);
    mnuIncluirProdutoBoletim->SetVisible(false);
    mnuIncluirProdutoComposicao->SetVisible(false);
    if (TcxGridDBColumn *expedido = cxGridItensDBTableView1->ColumnByFieldName(QStringLiteral("QUANTIDADE_EXPEDIDO")))
        expedido->SetVisible(false);
    try {
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ());
    } catch (const Exception &) {
        gbConsultaSefaz->Hide();
    }

    AjustaPainelCredito();
    Q_Item_Pedido->First();
    v_codigo_pais_empresa = Numero(ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")));
    v_total_itens_nota = Numero(ValorConfiguracao(QStringLiteral("TOTAL_ITENS_NOTA")));

    // Return note.
    const bool notaDevolucao = Editando() && !f("NOTA_DEVOLUCAO")->IsNull();
    pnlNotaDevolucao->SetVisible(notaDevolucao);
    NotaDevolucao_Ok = !notaDevolucao;

    // Orders generated by a transfer order are only shown.
    {
        auto q = Consulta(QStringLiteral(
            "SELECT count(*) FROM MIRVO_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(f("SEQUENCIAL_PEDIDO")->Value());
        q->Open();
        v_gerado_automatico_ordem_transferencia = q->Fields(0)->AsInteger() > 0;
    }
    if (v_gerado_automatico_ordem_transferencia) {
        BloqueiaPedidoTransferencia();
        MessageDlg(QStringLiteral("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. "
                                  "Somente é permitido visualizar os dados"),
                   mtInformation, mbOK);
    }

    HabilitaQtdeNegociadaMixProduto();

    // Price release.
    vPERMITE_LIBERAR_PRECO_VENDA =
        BuscaValorCampo(QStringLiteral("MIRVO_RH.FUNCIONARIO"), QStringLiteral("PERMITE_LIBERAR_PRECO_VENDA"),
                        QStringLiteral("USERNAME"), UsuarioBanco())
            .toString() == QLatin1String("1");
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == QLatin1String("&Fechar")
                                     && f("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
    MostraColunasVariacao(f("VARIACAO_UNIDADE_VENDIDA")->AsFloat() > 0);
    AtualizaPrecoMinimoItens();

    // The delivery place: another of the customer's places when the order names one. A new header
    // has no customer yet, so the box empties instead of keeping the previous order's address.
    AbreLocalEntrega(f("SEQUENCIAL_LOCAL_ENTREGA")->IsNull() ? 0 : 1);

    // Store distribution.
    {
        const bool rede = f("DISTRIBUICAO_REDE")->AsInteger() == 1;
        const TNotifyEvent clique = ckbDistribuicaoRede->OnClick;
        ckbDistribuicaoRede->OnClick = nullptr;
        ckbDistribuicaoRede->SetChecked(rede);
        ckbDistribuicaoRede->OnClick = clique;
        if (rede) {
            Q_ItemDistribuicaoRede->Close();
            Q_ItemDistribuicaoRede->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(f("SEQUENCIAL_PEDIDO")->Value());
            Q_ItemDistribuicaoRede->Open();
        }
        tabDistribuicaoRede->SetTabVisible(rede);
    }

    // Control state by the order's situation.
    HabilitaControlesPedido();
    atualizaCorSituacaoPedido();
    EstadoLocalEntrega();
    BuscaModalidadeFretePadrao();
    dblkModalidadeFrete->SetKeyValue(f("CODIGO_MODALIDADE_FRETE")->Value());
    dblkModalidadeFreteCloseUp(nullptr);
    AjustaPaineisCabecalho();

    // The credit request button by the company's credit control and the user's permission.
    Credito->EstadoBotaoSolicitaCredito();
    AplicaPainelCredito();

    // Payment kind chosen by the system.
    if (Numero(parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) == 1)
        EstadoCampo(DBEdit11, B_EspeciePagamento, false);

    // A derived order takes the customer's purchase order until its invoice is authorised.
    if (PedidoClienteGravadoNaHora()) {
        DBEdit12->SetReadOnly(false);
        DBEdit12->SetEnabled(true);
    }

    // The items tab in front; the card panel and the credit box by the payment kind.
    if (Tab_LocalEntrega->TabVisible())
        PageControl1->SetActivePage(Tab_LocalEntrega);
    PageControl1->SetActivePage(Tab_Produto);
    pnlSituacaoPagamento->SetVisible(f("TIPO_ESPECIE_COBRANCA")->AsString() == QLatin1String("CT"));
    AjustaPainelCredito();
    vValidarCotaEstoqueComercial = f("UTILIZA_COTA_ESTOQUE")->AsInteger() == 1;

    // The control state above enables the editor again for an open order; an order generated by a
    // transfer order stays as its message says: only shown. Its items can be browsed, and closing,
    // reopening and the payment history keep the state the control state gave them (closing and
    // reopening refuse such an order with their own message).
    if (v_gerado_automatico_ordem_transferencia) {
        const bool fechar = B_FecharPedido->Enabled();
        const bool pagamento = btnSituacaoPagamento->Enabled();
        BloqueiaPedidoTransferencia();
        B_FecharPedido->SetEnabled(fechar);
        btnSituacaoPagamento->SetEnabled(pagamento);
        cxGridItens->SetEnabled(true);
    }

    // The re-delivery history of an order that went out again. Such an order is closed and shown
    // disabled; its history stays browsable.
    TbS_Local->PageControl()->SetActivePage(TbS_Local);
    TbS_HistoricoReentrega->SetTabVisible(false);
    if (f("REENTREGA")->AsInteger() == 1) {
        AbreHistoricoReentrega();
        if (TbS_HistoricoReentrega->TabVisible())
            cxGridHistoricoReentrega->SetEnabled(true);
    }
}

// Everything but the exit is disabled.
void TF_DigitacaoPedidoDetalhe::BloqueiaPedidoTransferencia()
{
    HabilitaControles(this, false);
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TControl *>(Components(i)))
            if (dynamic_cast<TSpeedButton *>(c) || dynamic_cast<TDBEdit *>(c))
                c->SetEnabled(false);
    B_Novo->SetEnabled(false);
    B_Grava->SetEnabled(false);
    B_Sair->SetEnabled(true);
}

// Customer and representative of a stored order are fixed; on a new order a representative
// user in team mode keeps its own agent unless its type may choose another.
void TF_DigitacaoPedidoDetalhe::TravaAgenteCliente()
{
    if (Editando()) {
        EstadoCampo(DBEdit1, b_representante, false);
        EstadoCampo(DBEdit4, B_Cliente, false);
        return;
    }
    EstadoCampo(DBEdit1, b_representante, true);
    EstadoCampo(DBEdit4, B_Cliente, true);
    if (vFiltro_digitacao_pedido == QLatin1String("E") && vRepresentanteDigitando) {
        const bool escolhe = vTipoRepresentante == QLatin1String("S") || vTipoRepresentante == QLatin1String("G");
        DBEdit1->SetReadOnly(!escolhe);
        DBEdit1->SetColor(escolhe ? clWindow : clMenu);
        b_representante->SetEnabled(escolhe);
    }
}

// An existing order's payment kind must be one of the customer's, or, when it has none of its own,
// one of the representative's.
void TF_DigitacaoPedidoDetalhe::ConsultaFormaPagamentoAtivacao()
{
    const QVariant cliente = Campo(QStringLiteral("CODIGO_CLIENTE"))->Value();
    const QVariant representante = Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    const QVariant especie = Campo(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value();
    // Nothing to check until the order names a customer and a kind.
    if (cliente.isNull() || especie.isNull())
        return;
    auto q = Consulta(QStringLiteral(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE)\n"
        "            THEN (SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE\n"
        "                   WHERE CODIGO_CLIENTE = :CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE)\n"
        "            ELSE (SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES\n"
        "                   WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND ID_ESPECIE_COBRANCA = :ESPECIE) END"));
    q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(cliente);
    q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetValue(representante);
    q->ParamByName(QStringLiteral("ESPECIE"))->SetValue(especie);
    q->Open();
    if (q->Fields(0)->AsInteger() > 0)
        return;
    MessageDlg(QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!"), mtError, mbOK);
    DBEdit11->SetEnabled(true);
    DBEdit11->SetReadOnly(false);
    DBEdit11->SetColor(clWhite);
    B_EspeciePagamento->SetEnabled(true);
    FocaSePuder(DBEdit11);
    Abort();
}

void TF_DigitacaoPedidoDetalhe::FormActivate(TObject *Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    if (MainTable && !Inserindo()
        && Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"))->Value()) == 0)
        ConsultaFormaPagamentoAtivacao();
}

void TF_DigitacaoPedidoDetalhe::PageControl1Change(TObject *)
{
    FocaSePuder(PageControl1);
    const bool semFaturamento = Campo(QStringLiteral("DATA_FATURAMENTO"))->IsNull();
    MemoObservacaoPedido->SetEnabled(semFaturamento);
    MemoObservacaoCorpoNota->SetEnabled(semFaturamento);
    if (PageControl1->ActivePage() == tabComissao)
        AbreComissao();
    if (PageControl1->ActivePage() == tabDistribuicaoRede)
        AvisaPartes(&TParteEditorPedido::ConfiguraColunasDistribuicaoRede);
}

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(TObject *)
{
    HabilitaDataEntrega();
    AtualizaCreditoCliente();
}

// The checks before a save: minimum value, purchase order, the automatic close of an order in a
// load list and, for an order in none, the close question.
void TF_DigitacaoPedidoDetalhe::B_NovoClick(TObject *Sender)
{
    EstadoCampo(DBEdit1, b_representante, true);
    EstadoCampo(DBEdit4, B_Cliente, true);
    GravandoPedido = true;
    // Saving is not leaving, whatever an earlier close that did not happen left behind.
    sair = false;
    try {
        ValidaValorMinimoPedido();
        ValidaPedidoCliente();
        FocaSePuder(Panel_EquipeVenda->Visible() ? static_cast<TWinControl *>(dbEquipeVenda) : DBEdit1);
        HabilitaQtdeNegociadaMixProduto();
        ValidaFecharAutomatico();
        PerguntaFechar();
        TF_DetailGrid5::B_NovoClick(Sender);
    } catch (...) {
        GravandoPedido = false;
        throw;
    }
    GravandoPedido = false;
    vExecutouAtualizacaoLimiteCredCliente = false;
}

void TF_DigitacaoPedidoDetalhe::PerguntaFechar()
{
    if (Campo(QStringLiteral("SEQUENCIAL_ROMANEIO"))->IsNull()
        && MessageDlg(QStringLiteral("Fechar o pedido?"), mtConfirmation, mbYesNo) == mrYes) {
        GeraSuperLinkCartao();
        ValidaFechamentoPedido();
    }
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(TObject *Sender)
{
    if (Q_ItemDistribuicaoRede->Active() && Q_ItemDistribuicaoRede->State() == dsEdit)
        Q_ItemDistribuicaoRede->Post();
    GravandoPedido = true;
    sair = false;
    try {
        ValidaValorMinimoPedido();
        ValidaPedidoCliente();
        ValidaFecharAutomatico();
        PerguntaFechar();
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        GravandoPedido = false;
        throw;
    }
    GravandoPedido = false;
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(TObject *Sender)
{
    GravandoPedido = false;
    sair = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

// A closed order leaves with the answer its close left; an open one passes the minimum-value
// (which, while leaving, offers to go on typing or to abandon the items) and purchase-order
// checks first.
void TF_DigitacaoPedidoDetalhe::FormCloseQuery(TObject *, bool &CanClose)
{
    sair = true;
    GravandoPedido = true;
    // With the connection gone no check can run: the editor is left, and its close says what
    // was lost.
    if (ConexaoPerdida()) {
        CanClose = true;
        return;
    }
    if (MainTable && MainTable->Active() && Campo(QStringLiteral("FECHADO"))->AsInteger() == 1) {
        CanClose = permiteFechar;
        return;
    }
    try {
        if (MainTable && MainTable->Active()) {
            ValidaValorMinimoPedido();
            ValidaPedidoCliente();
        }
    } catch (const EConnectionLost &) {
        CanClose = true;
        return;
    }
    CanClose = permiteFechar;
}

void TF_DigitacaoPedidoDetalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    // With the connection gone the base drops what was typed and says so; nothing else runs.
    const bool semConexao = ConexaoPerdida();
    if (exibeMensagem || semConexao)
        TF_DetailGrid5::FormClose(Sender, Action);
    try {
        if (!semConexao && MainTable && MainTable->Active())
            ValidaFecharAutomatico();
    } catch (const EConnectionLost &) {
        if (!exibeMensagem)
            TF_DetailGrid5::FormClose(Sender, Action);
    }
    sair = true;
    EstadoCampo(DBEdit1, b_representante, true);
    EstadoCampo(DBEdit4, B_Cliente, true);
}
