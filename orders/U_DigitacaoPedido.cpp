/*
 * Builds the sales-order list form with its queries, update statements, search controls and event
 * handlers, loads the settings the form works with, and fills in the defaults of a new order. The
 * constructor creates the datasets and binds the handlers, FormCreate picks the company and opens
 * what depends on it, and FormShow sets the dates and the per-user options. Q_Empresa's current
 * row and ComboEmpresa's key are two separate sources of the company and must point to the same
 * one, because the parameters come from the row and the order's company from the key. Inserting in
 * MainTable runs MainTableAfterInsert, which takes the order's number and combines the company,
 * the search word and the server time into its first values. The remaining handlers keep the order
 * notes in step with the header.
 */
#include "U_DigitacaoPedido.h"
#include "C_ConsultaPedido.h"

#include <C_DetailGrid5.h>
#include <C_Global_Form5.h>
#include <C_RegistroCliente.h>
#include <RotinasBanco.h>
#include <U_SEFAZ.h>
#include <core/core.h>
#include <ui/dialogs.h>

#include <QDate>
#include <QDateTime>

std::function<TEditorCabecalhoPedido *(TF_DigitacaoPedido *)> CriaEditorCabecalhoPedido;
std::function<void(double)> ExecutaCancelamentoPedido;
std::function<void(TF_DigitacaoPedido *)> ExecutaMoverPedido;
double CodigoIndiceDolar = 0;
TF_DigitacaoPedido *F_DigitacaoPedido = nullptr;

namespace {

using Controle = TEditorCabecalhoPedido::Controle;
// Takes the date from DataHoraServidor, the source MainTableAfterInsert also uses, so the default
// filter dates and the dates of a new order agree whatever the workstation's clock says.
QDate Hoje()
{
    return DataHoraServidor().date();
}

} // namespace

using namespace pedido;

// ---- construction ------------------------------------------------------------------------------

TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent *AOwner) : TF_EntryGrid5(AOwner)
{
    // Each call of the module's entry makes a new list; names must stay unique under the owner.
    QString nome = QStringLiteral("F_DigitacaoPedido");
    // The first free name wins: F_DigitacaoPedido, then F_DigitacaoPedido_1, then
    // F_DigitacaoPedido_2. With a null owner there is nothing to collide with and the plain name
    // stays.
    for (int n = 1; AOwner && AOwner->FindComponent(nome); ++n)
        nome = QStringLiteral("F_DigitacaoPedido_%1").arg(n);
    SetName(nome);
    SetCaption(QStringLiteral("Digitação Pedido Venda"));


    MainTable->SetDatabaseName(NomeBancoDados);
    MainTable->SetSQLText(SqlListaPedidos);
    // The list comes a page at a time, each continuing after the last order read; searched again
    // and again, it is planned once per session.
    MainTable->SetPageKeyFields(QStringLiteral("NUMERO_PEDIDO;SEQUENCIAL_PEDIDO"));
    MainTable->SetPreparedOnServer(true);
    // Posted rows are held in memory until the updates are applied; only then do the insert,
    // modify and delete statements of UPD_MainTable reach the database. A Post alone therefore
    // does not store the order.
    MainTable->SetCachedUpdates(true);
    MainTable->SetUpdateObject(UPD_MainTable);
    UPD_MainTable->SetInsertSQL(QStringList{SqlInsertPedido});
    UPD_MainTable->SetModifySQL(QStringList{SqlModifyPedido});
    UPD_MainTable->SetDeleteSQL(QStringList{SqlDeletePedido});

    // Lists only the companies granted to the database session's user. The left join keeps a
    // company that has no parameters row: its manual-dispatch flag then reads 0, while the freight
    // and customer-name columns stay null.
    Q_Empresa = ConsultaDaTela(this, QStringLiteral("Q_Empresa"), QStringLiteral(
        "SELECT E.CODIGO_EMPRESA,\n"
        "       ") + SqlEmpresaEntreParenteses(QStringLiteral("E")) + QStringLiteral(" RAZAO_SOCIAL,\n"
        "       P.FRETE_PADRAO CODIGO_MODALIDADE_FRETE, P.TIPO_NOME_CLIENTE, P.DESC_NOME_CLIENTE,\n"
        "       coalesce(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA\n"
        "  FROM MIRVO.EMPRESAS_PERMITIDAS EP\n"
        "  JOIN MIRVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = EP.CODIGO_EMPRESA\n"
        "  LEFT JOIN MIRVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
        " WHERE EP.USERNAME = session_user\n"
        " ORDER BY E.RAZAO_SOCIAL"));
    DsQ_Empresa = new TDataSource(this);
    DsQ_Empresa->SetDataSet(Q_Empresa);

    // The coalesce calls only cover null columns of an existing row; a company without a
    // parameters row gives an empty result. SQ_PEDIDO, FILTRO_DIGITACAO_PEDIDO and
    // ID_ESPECIE_COBRANCA_PADRAO have no default and can come back null.
    Q_Parametros = ConsultaDaTela(this, QStringLiteral("Q_Parametros"), QStringLiteral(
        "SELECT P.CODIGO_EMPRESA, P.SQ_PEDIDO,\n"
        "       coalesce(P.UTILIZA_ORDEM_CARREGAMENTO, 0) UTILIZA_ORDEM_CARREGAMENTO,\n"
        "       coalesce(P.UTILIZA_LIMITE_CREDITO_RPL, 0) UTILIZA_LIMITE_CREDITO_RPL,\n"
        "       coalesce(P.CONSULTA_SINTEGRA, 0) CONSULTA_SINTEGRA,\n"
        "       coalesce(P.CONSULTA_SINTEGRA_MARCHANT, 0) CONSULTA_SINTEGRA_MARCHANT,\n"
        "       coalesce(P.UTILIZA_FRETE_PEDIDO, 0) UTILIZA_FRETE_PEDIDO,\n"
        "       coalesce(P.DIAS_MAXIMO_ENTREGA, 0) DIAS_MAXIMO_ENTREGA,\n"
        "       coalesce(P.TIPO_DIAS_MAXIMO_ENTREGA, 'C') TIPO_DIAS_MAXIMO_ENTREGA,\n"
        "       coalesce(P.TABELA_PRECO_DESCENTRALIZADA, 0) TABELA_PRECO_DESCENTRALIZADA,\n"
        "       P.FILTRO_DIGITACAO_PEDIDO,\n"
        "       coalesce(P.FILTRO_CATEGORIA_PEDIDO, 0) FILTRO_CATEGORIA_PEDIDO,\n"
        "       coalesce(P.VALIDAR_TIPO_FRETE_ROMANEIO, 0) VALIDAR_TIPO_FRETE_ROMANEIO,\n"
        "       coalesce(P.ALTERA_COMISSAO_ITEM_PEDIDO, 0) ALTERA_COMISSAO_ITEM_PEDIDO,\n"
        "       coalesce(P.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,\n"
        "       coalesce(P.LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT_EXPORTACAO_DADOS,\n"
        "       coalesce(P.EMITIR_ALERTA_PEDIDO_PENDENTE, 0) EMITIR_ALERTA_PEDIDO_PENDENTE,\n"
        "       coalesce(P.EMITIR_ALERT_PEDIDO_DT_FUTURA, 0) EMITIR_ALERT_PEDIDO_DT_FUTURA,\n"
        "       coalesce(P.CANCELAR_AUT_PEDIDOS, 0) CANCELAR_AUT_PEDIDOS,\n"
        "       coalesce(P.BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA_ESPECIE_COBRANCA_VENDA,\n"
        "       P.ID_ESPECIE_COBRANCA_PADRAO,\n"
        "       coalesce(P.ITEM_PEDIDO_ABAIXO_TABELA, 0) ITEM_PEDIDO_ABAIXO_TABELA,\n"
        "       coalesce(P.PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO,\n"
        "       coalesce(P.UTILIZA_ESTOQUE_RESERVADO, 0) UTILIZA_ESTOQUE_RESERVADO,\n"
        "       coalesce(P.PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO,\n"
        "       coalesce(P.VALIDAR_DUPLICIDADE_PEDIDO, 0) VALIDAR_DUPLICIDADE_PEDIDO\n"
        "  FROM MIRVO_VEN.PARAMETROS P\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));

    // Each right becomes a plain 1 or 0, and a null column falls into the ELSE and counts as not
    // granted. BuscaPermissaoUsuario supplies the user and must run before a field is read.
    Q_VerificaPermissao = ConsultaDaTela(this, QStringLiteral("Q_VerificaPermissao"), QStringLiteral(
        "SELECT CASE WHEN VISUALIZAR_PEDIDOS = '1' THEN 1 ELSE 0 END VISUALIZAR_PEDIDOS,\n"
        "       CASE WHEN VISUALIZA_PEDIDOS_USUARIO = '1' THEN 1 ELSE 0 END VISUALIZA_PEDIDOS_USUARIO,\n"
        "       CASE WHEN ALTERAR_PEDIDOS = '1' THEN 1 ELSE 0 END ALTERAR_PEDIDOS,\n"
        "       CASE WHEN ALTERA_PEDIDO_APROVADO = '1' THEN 1 ELSE 0 END ALTERA_PEDIDO_APROVADO,\n"
        "       CASE WHEN CANCELAR_PEDIDO = '1' THEN 1 ELSE 0 END CANCELAR_PEDIDO,\n"
        "       CASE WHEN VISUALIZAR_REGIOES = '1' THEN 1 ELSE 0 END VISUALIZAR_REGIOES\n"
        "  FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"));

    // The second half of the union returns a row of single spaces when the order is not in the
    // table yet. A new order thus has a row whose notes can be edited, instead of an empty
    // dataset.
    Q_Observacoes = ConsultaDaTela(this, QStringLiteral("Q_Observacoes"), MarcadorPedido + QStringLiteral(
        "\nSELECT OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO,\n"
        "       OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA, SEQUENCIAL_PEDIDO\n"
        "  FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "UNION ALL\n"
        "SELECT ' ', ' ', ' ', ' ', ' ', ' ', ' ', CAST(:SEQUENCIAL_PEDIDO AS numeric)\n"
        " WHERE NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"));
    DS_Observacoes = new TDataSource(this);
    DS_Observacoes->SetDataSet(Q_Observacoes);
    UPD_Observacoes = new TUpdateSQL(this);
    // This can only change an order that already exists: for a row supplied by the blank half of
    // the query, the UPDATE matches nothing until the header has been inserted. OLD_ refers to the
    // key as it was read.
    UPD_Observacoes->SetModifySQL(QStringList{MarcadorPedido + QStringLiteral(
        "\nUPDATE MIRVO_VEN.PEDIDO SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,\n"
        "  OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO = :OBSERVACAO_CERTIFICADO,\n"
        "  OBSERVACAO_FRETE = :OBSERVACAO_FRETE, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO,\n"
        "  OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA\n"
        "WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});
    Q_Observacoes->SetCachedUpdates(true);
    Q_Observacoes->SetUpdateObject(UPD_Observacoes);

    // The coalesce makes invoices with a null status count. Without it, null <> 'C' would be
    // unknown and the row would drop out of the total.
    Q_Nota_Saida = ConsultaDaTela(this, QStringLiteral("Q_Nota_Saida"), QStringLiteral(
        "SELECT count(*) QTDE FROM MIRVO_MAT.NOTA_SAIDA\n"
        " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND coalesce(SITUACAO, ' ') <> 'C'"));
    Q_VerificaBoletimOcorrencia = ConsultaDaTela(this, QStringLiteral("Q_VerificaBoletimOcorrencia"), QStringLiteral(
        "SELECT ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO FROM MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO\n"
        " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY ID_BOLETIM_OCORRENCIA_DEV"));
    Q_EspecieCobranca = ConsultaDaTela(this, QStringLiteral("Q_EspecieCobranca"), QStringLiteral(
        "SELECT ID_ESPECIE_COBRANCA FROM MIRVO_FIN.REGIAO_ESPECIE_COBRANCA\n"
        " WHERE SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"));
    // Commercial agreements: the order's own rules, then (rede 1) its head office's rules that
    // extend to the chain. A null rule column matches anything; a rule's section matches when
    // equal or when the order has none.
    Q_AcordoComercial = ConsultaDaTela(this, QStringLiteral("Q_AcordoComercial"), QStringLiteral(
        "/*DB# 1325*/\n"
        "SELECT A.* FROM (\n"
        "SELECT 0 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,\n"
        "       CD.ID_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
        "       CASE WHEN coalesce(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN coalesce(CD.DESCONTO_FINANCEIRO, 0)\n"
        "            ELSE coalesce(CD.DESCONTO_INSTRUCAO, 0) END VALOR,\n"
        "       CASE WHEN coalesce(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN coalesce(CD.DESCONTO_FINANCEIRO_ACRESCIDO, 0)\n"
        "            ELSE coalesce(CD.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END ACRESCER\n"
        "  FROM MIRVO_VEN.CONDICAO_DESCONTO CD\n"
        " WHERE (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :codigo_empresa)\n"
        "   AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :codigo_cliente)\n"
        "   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :codigo_representante)\n"
        "   AND (CD.ID_ESPECIE_COBRANCA IS NULL OR CD.ID_ESPECIE_COBRANCA = :seq_especie_cobranca)\n"
        "   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :seq_condicao_pagamento)\n"
        "   AND (CD.ID_SECAO_COMERCIAL IS NULL OR CD.ID_SECAO_COMERCIAL = :id_secao_comercial OR :id_secao_comercial = 0)\n"
        "UNION ALL\n"
        "SELECT 1 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,\n"
        "       CD.ID_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
        "       CASE WHEN coalesce(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN coalesce(CD.DESCONTO_FINANCEIRO, 0)\n"
        "            ELSE coalesce(CD.DESCONTO_INSTRUCAO, 0) END VALOR,\n"
        "       CASE WHEN coalesce(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN coalesce(CD.DESCONTO_FINANCEIRO_ACRESCIDO, 0)\n"
        "            ELSE coalesce(CD.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END ACRESCER\n"
        "  FROM MIRVO_VEN.CONDICAO_DESCONTO CD\n"
        "  JOIN MIRVO_FIN.CLIENTE MATRIZ ON MATRIZ.CODIGO_CLIENTE = CD.CODIGO_CLIENTE\n"
        "  JOIN MIRVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = :codigo_cliente AND MATRIZ.CGC = CLI.CGC_MATRIZ\n"
        " WHERE CD.INCLUIR_REDE = 1\n"
        "   AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :codigo_empresa)\n"
        "   AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :codigo_representante)\n"
        "   AND (CD.ID_ESPECIE_COBRANCA IS NULL OR CD.ID_ESPECIE_COBRANCA = :seq_especie_cobranca)\n"
        "   AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :seq_condicao_pagamento)\n"
        "   AND (CD.ID_SECAO_COMERCIAL IS NULL OR CD.ID_SECAO_COMERCIAL = :id_secao_comercial OR :id_secao_comercial = 0)\n"
        ") A\n"
        "ORDER BY A.REDE, A.CODIGO_EMPRESA DESC, A.CODIGO_CLIENTE DESC, A.CODIGO_REPRESENTANTE DESC,\n"
        "         A.ID_ESPECIE_COBRANCA DESC, A.SEQUENCIAL_CONDICAO_PAGAMENTO DESC"));

    ComboEmpresa = Cria<TDBLookupComboBox>(this, this, QStringLiteral("ComboEmpresa"));
    ComboEmpresa->SetListSource(DsQ_Empresa);
    // The key is the company code that EmpresaSelecionada returns and new orders are stamped with;
    // the list field only supplies the text shown.
    ComboEmpresa->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ComboEmpresa->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    ComboEmpresa->SetDropDownRows(5);
    ComboCampo = Cria<TComboBox>(this, this, QStringLiteral("ComboCampo"));
    // EqpVenda and RegVenda recognise the search column by comparing these captions as text, so a
    // changed caption has to be changed there too. The literals contain accents, hence the
    // decoding from UTF-8.
    for (const char *item : {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente",
                             "Equipe de Venda", "Região de Venda"})
        ComboCampo->Items()->Add(QString::fromUtf8(item));
    ComboCampo->SetItemIndex(0);
    Word_Search = Cria<TEdit>(this, this, QStringLiteral("Word_Search"));
    Data = Cria<TDateEdit>(this, this, QStringLiteral("Data"));
    DataFinal = Cria<TDateEdit>(this, this, QStringLiteral("DataFinal"));
    lblEqpVenda = Cria<TLabel>(this, this, QStringLiteral("lblEqpVenda"));
    lbRegiaoVenda = Cria<TLabel>(this, this, QStringLiteral("lbRegiaoVenda"));
    B_Cancela = CriaBotao(this, ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                          QStringLiteral("Cancela o pedido selecionado"));
    B_MoverPedido = CriaBotao(this, ToolBar1, QStringLiteral("B_MoverPedido"), QStringLiteral("&Mover"),
                              QStringLiteral("Move o pedido para outra empresa"));
    // The list deletes no orders.
    B_Exclui->SetVisible(false);
    Exclui1->SetVisible(false);

    OnCreate = Handler(&TF_DigitacaoPedido::FormCreate);
    OnShow = Handler(&TF_DigitacaoPedido::FormShow);
    OnDestroy = Handler(&TF_DigitacaoPedido::FormDestroy);
    B_Novo->OnClick = Handler(&TF_DigitacaoPedido::B_NovoClick);
    B_Altera->OnClick = Handler(&TF_DigitacaoPedido::B_AlteraClick);
    B_Cancela->OnClick = Handler(&TF_DigitacaoPedido::B_CancelaClick);
    B_MoverPedido->OnClick = Handler(&TF_DigitacaoPedido::B_MoverPedidoClick);
    MainTable->AfterInsert = Handler(&TF_DigitacaoPedido::MainTableAfterInsert);
    MainTable->OnNewRecord = Handler(&TF_DigitacaoPedido::MainTableNewRecord);
    MainTable->BeforeEdit = Handler(&TF_DigitacaoPedido::MainTableBeforeEdit);
    MainTable->BeforePost = Handler(&TF_DigitacaoPedido::MainTableBeforePost);
    MainTable->AfterPost = Handler(&TF_DigitacaoPedido::MainTableAfterPost);
    MainTable->AfterCancel = Handler(&TF_DigitacaoPedido::MainTableAfterCancel);
    Q_Observacoes->AfterPost = Handler(&TF_DigitacaoPedido::Q_ObservacoesAfterPost);
    // FormCreate and FormShow use controls and queries that the lines above do not create, such as
    // B_Carregamento, Q_ItemPedido and Q_Funcionario, so this has to be done by the time those
    // handlers run.
    CriaLista();
}

// Several lists can exist at once and the global points to the one whose FormCreate ran last.
// Clearing it only when it points here keeps a newer list reachable after an older one closes.
TF_DigitacaoPedido::~TF_DigitacaoPedido()
{
    if (F_DigitacaoPedido == this)
        F_DigitacaoPedido = nullptr;
}

void TF_DigitacaoPedido::FormCreate(TObject *Sender)
{
    TF_EntryGrid5::FormCreate(Sender);
    F_DigitacaoPedido = this;
    // Keeps the list's statement as it stands before the screen changes it, so that the text can
    // be rebuilt from this copy.
    MainTableOriginal = MainTable->SQLText();
    Q_Empresa->Open();
    ComboEmpresa->SetKeyValue(EmpresaAtual());
    // The reads that follow, here and in AbreParametros, use the query's current row and not the
    // combo's key, so the cursor is moved to the chosen company first. A null key has nothing to
    // search for.
    if (!VarIsNull(ComboEmpresa->KeyValue()))
        Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), ComboEmpresa->KeyValue());
    ProcessoSimplificadoExpedicaoManual =
        Q_Empresa->FieldByName(QStringLiteral("EXPEDICAO_MANUAL_SIMPLIFICADA"))->AsInteger() != 0;
    F_SEFAZ = TComponent::Create<TF_SEFAZ>(this);
    validarGravacaoPedido = true;
    // Has to come before the next line, which reads the cancel right from the row opened here.
    BuscaPermissaoUsuario();
    B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName(QStringLiteral("CANCELAR_PEDIDO"))->AsInteger() == 1);
    // Depends on the Locate above: it loads the parameters of whichever company row is current.
    AbreParametros();
    // A setting that is absent or not a number converts to 0, which leaves the loading button
    // hidden.
    vGerarRomaneioPedido = ValorConfiguracao(QStringLiteral("gerar_romaneio_pedido")).toInt();
    B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
    // Taken while the item query still has its base text, for the same reason as
    // MainTableOriginal.
    SqlItemPedido = Q_ItemPedido->SQLText();
}

void TF_DigitacaoPedido::FormShow(TObject *Sender)
{
    origem = QStringLiteral("CA");
    Data->SetDate(Hoje());
    // Copied from Data instead of asking for the date again, so both ends of the period are the
    // same day even when the form opens around midnight.
    DataFinal->SetDate(Data->Date());
    TF_EntryGrid5::FormShow(Sender);
    // Uses the combo's key, whereas Q_Parametros was opened from Q_Empresa's row; the list and the
    // parameters match only while both point to the same company.
    MainTable->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(EmpresaSelecionada());
    v_controla_numeracao_pedido = ValorConfiguracao(QStringLiteral("controla_numeracao_pedido")).toInt();
    vCalculoFaturamento = ValorConfiguracao(QStringLiteral("calculo_faturamento")).toString();
    // The query is closed before its parameter changes, since an open dataset keeps the rows it
    // fetched for the previous value.
    Q_Funcionario->Close();
    Q_Funcionario->ParamByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
    Q_Funcionario->Open();
    // Cleared before the panel is possibly hidden; otherwise a user without the right could be
    // left with an active filter and no box to turn it off.
    cb_somente_aguardando_liberacao->SetChecked(false);
    pnl_aguardando_liberacao_preco->SetVisible(
        Q_Funcionario->FieldByName(QStringLiteral("PERMITE_LIBERAR_PRECO_VENDA"))->AsInteger() == 1);
    ChamadaTelaDetalhe = false;
    try {
        // The key is the form's name, including the suffix the constructor may have added, so a
        // second list under the same owner looks up its preferences as F_DigitacaoPedido_1.
        CarregaPreferenciasUsuario(Name(), gbSituacoes);
    } catch (...) {
        // Saved preferences are a convenience: a damaged or missing row leaves the boxes as designed.
    }
}

void TF_DigitacaoPedido::FormDestroy(TObject *Sender)
{
    TF_EntryGrid5::FormDestroy(Sender);
    // The form also owns this object, but it is released here explicitly. Setting the pointer to
    // null makes a repeated call do nothing.
    if (F_SEFAZ) {
        F_SEFAZ->Free();
        F_SEFAZ = nullptr;
    }
}

// Closes and reopens the query so that the current user's rights are read afresh. The row stays
// open afterwards, and callers read the rights directly from Q_VerificaPermissao.
void TF_DigitacaoPedido::BuscaPermissaoUsuario()
{
    Q_VerificaPermissao->Close();
    Q_VerificaPermissao->ParamByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
    Q_VerificaPermissao->Open();
}

// The result can be null when no company is chosen, a case FormCreate tests for before it
// searches.
QVariant TF_DigitacaoPedido::EmpresaSelecionada() const
{
    return ComboEmpresa->KeyValue();
}

// Changing the combo's key is not enough to switch parameters: Q_Empresa must be on the new
// company's row before this is called. It also refreshes vFiltro_digitacao_pedido, which decides
// whether a new order inherits the sales team.
void TF_DigitacaoPedido::AbreParametros()
{
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_Parametros->Open();
    vFiltro_digitacao_pedido = Q_Parametros->FieldByName(QStringLiteral("FILTRO_DIGITACAO_PEDIDO"))->AsString();
}

// Unlike RegVenda, this returns an empty text when the team column is selected and the search word
// is blank, so callers must treat both empty and "0" as no team.
QString TF_DigitacaoPedido::EqpVenda() const
{
    if (ComboCampo->Text() == QStringLiteral("Equipe de Venda"))
        return Word_Search->Text().trimmed();
    return QStringLiteral("0");
}

// An empty word also becomes "0", so the result is never empty. With the region column selected, "
// 12 " gives "12"; with another column selected the same word gives "0".
QString TF_DigitacaoPedido::RegVenda() const
{
    const QString w = Word_Search->Text().trimmed();
    if (ComboCampo->Text() == QStringLiteral("Região de Venda") && !w.isEmpty())
        return w;
    return QStringLiteral("0");
}

// ---- the record's events -----------------------------------------------------------------------

void TF_DigitacaoPedido::MainTableAfterInsert(TDataSet *)
{
    auto f = [this](const char *nome) { return MainTable->FieldByName(QString::fromLatin1(nome)); };
    CodigoIndiceDolar = 0;
    const QVariant empresa = EmpresaSelecionada();
    // Each company may name its own number sequence in its parameters. A missing or blank name
    // falls back to the shared sequence below.
    QString sequencia = BuscaValorCampo(QStringLiteral("MIRVO_VEN.PARAMETROS"), QStringLiteral("SQ_PEDIDO"),
                                        QStringLiteral("CODIGO_EMPRESA"), empresa).toString().trimmed();
    if (sequencia.isEmpty())
        sequencia = QStringLiteral("Mirvo_Ven.SQ_Pedido");
    // Both flags belong to a single order and are reset so that the previous order's values do not
    // carry over.
    vExibirQtdeNegociadaMixProduto = false;
    vQtdeNegociadaPorItem = false;

    // Drawn before the row is filled because the key, the initial order number and the occurrence
    // record below all use this one value.
    const double pedido = ProximoSequencial(sequencia);
    f("SEQUENCIAL_PEDIDO")->SetAsFloat(pedido);
    f("CODIGO_EMPRESA")->SetValue(empresa);
    f("USUARIO_DIGITACAO")->SetAsString(UsuarioBanco());
    // Text that is not a whole number converts to 0, the same value as no region.
    f("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(RegVenda().toInt());

    const QString equipe = EqpVenda();
    // The team is inherited only when the company filters by "E" and the search holds a real team
    // code, which excludes both the empty text and the "0" that EqpVenda can return.
    if (vFiltro_digitacao_pedido == QStringLiteral("E") && !equipe.isEmpty() && equipe != QStringLiteral("0")) {
        f("CODIGO_EQUIPE_VENDA")->SetAsString(equipe);
        f("ID_EQUIPE_VENDA")->SetValue(BuscaValorCampo(QStringLiteral("MIRVO_VEN.EQUIPE_VENDA"),
                                                       QStringLiteral("ID_EQUIPE_VENDA"),
                                                       QStringLiteral("CODIGO_EQUIPE_VENDA"), equipe));
        // The description comes from the label on screen and not from the database, so the label
        // must already belong to the team code typed in the search box.
        f("DESCRICAO_EQUIPE_VENDA")->SetAsString(lblEqpVenda->Caption());
    }

    // The clock is read once, so the arrival date, the creation stamp and the issue date cannot
    // fall on different days.
    const QDateTime agora = DataHoraServidor();
    const QDate hoje = agora.date();
    f("MERCADO")->SetAsString(QStringLiteral("I"));
    f("SITUACAO")->SetAsString(QStringLiteral("A"));
    f("DATA_CHEGADA")->SetValue(QDateTime(hoje, QTime(0, 0)));
    f("CRIACAO")->SetAsString(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    const QDate inicio = Data->Date();
    // Takes the later of today and the filter's start date. If today is the 10th, a start on the
    // 1st gives the 10th and a start on the 15th gives the 15th; without a valid start date it is
    // today. The time is set to midnight so that only the day counts.
    f("DATA_EMISSAO")->SetValue(QDateTime(!inicio.isValid() || hoje >= inicio ? hoje : inicio, QTime(0, 0)));

    f("PERCENTUAL_FATURAMENTO")->SetAsString(QStringLiteral("0"));
    f("PERCENTUAL_RECEBIMENTO")->SetAsString(QStringLiteral("0"));
    // The visible number starts out equal to the internal key; the two are separate fields and may
    // differ later.
    f("NUMERO_PEDIDO")->SetAsString(Numero(pedido));
    f("ORDEM_CARREGAMENTO")->SetAsInteger(0);
    f("REGIAO_VENDA")->SetAsString(lbRegiaoVenda->Caption());
    f("TIPO_FRETE")->SetAsString(QStringLiteral("C"));
    for (const char *nome : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
                             "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO"})
        f(nome)->SetAsInteger(0);
    f("SITUACAO_PED")->SetAsString(QStringLiteral("Incompleto"));
    // Read from Q_Empresa's current row, while CODIGO_EMPRESA above came from the combo's key; if
    // the two differ, the order gets another company's freight modality.
    f("CODIGO_MODALIDADE_FRETE")->SetValue(Q_Empresa->FieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))->Value());
    f("COBRAR_FRETE_VENDA")->SetAsInteger(0);
    f("REENTREGA")->SetAsInteger(0);
    f("DESCRICAO_CARTAO_SITUACAO")->SetAsString(QStringLiteral("Aguardando geração do link."));

    // The number is taken as soon as the order starts, even when it is then abandoned.
    if (ValorConfiguracao(QStringLiteral("controla_numeracao_pedido")).toString().trimmed() == QStringLiteral("1")) {
        // Runs as a statement of its own and does not wait in MainTable's cached updates, so
        // cancelling the insert does not take this row back.
        Consulta(QStringLiteral(
                     "INSERT INTO MIRVO_VEN.OCORRENCIA_PEDIDO (ID_OCORRENCIA_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,\n"
                     "  DATA_ULT_ALTERACAO, STATUS_PEDIDO, USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, DATA_PEDIDO)\n"
                     "VALUES (nextval('mirvo_ven.sq_ocorrencia_pedido'), :SEQUENCIAL_PEDIDO, :CODIGO_EMPRESA,\n"
                     "  sysdate(), 0, session_user, 0, sysdate())"),
                 {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", empresa}}, true);
    }

    // The alerts come last, when the new row already has its key, company and defaults.
    verificaPedidoPedentes();
    verificaPedidoEntregaFutura();
}

void TF_DigitacaoPedido::MainTableNewRecord(TDataSet *)
{
    // A record can also be inserted with no header editor open, and then there is no control to
    // enable.
    if (Editor)
        Editor->Habilita(Controle::DBEdit1, true);
}

void TF_DigitacaoPedido::MainTableBeforeEdit(TDataSet *)
{
    // Starting an edit always ends selection mode, so the later post is treated as a real change
    // and goes through the save rules. Code that only marks rows must set vSelecao after the edit
    // has begun.
    vSelecao = false;
}

void TF_DigitacaoPedido::MainTableAfterCancel(TDataSet *)
{
    // Discards notes still being typed, so they do not outlive the cancelled header. Notes already
    // posted are not undone here, because Q_ObservacoesAfterPost sends them to the database at
    // once.
    if (Q_Observacoes->Active() && (Q_Observacoes->State() == dsEdit || Q_Observacoes->State() == dsInsert))
        Q_Observacoes->Cancel();
}

void TF_DigitacaoPedido::Q_ObservacoesAfterPost(TDataSet *)
{
    // Sends the cached change immediately, so posting the notes is enough to store them. For a new
    // order the header row must be in the database by then, or the UPDATE finds no row to change.
    Q_Observacoes->ApplyUpdates();
}
