/*
 * Maintains the sales parameters, one row per company, in a read-only grid whose changes go
 * through a separate editor. Each button handler creates that editor for a single operation, and a
 * guard publishes it in a global pointer and frees it at the end. The event after posting relies
 * on that pointer to reach the editor's memo, then runs the inherited step and applies the cached
 * changes. New rows get a long set of default values right after the insert. The form also
 * prepares queries that look up other companies' job hours and copy an hour to them; their
 * parameters must be filled by whoever runs them.
 */
#include "U_ParametrosVenda.h"

#include <U_Conversoes.h>
#include <U_Global_Library.h>
#include <U_MIRVO7.h>

#include <core/exceptions.h>
#include <core/formatting.h>
#include <ui/application.h>
#include <ui/dialogs.h>

TF_ParametrosVenda *F_ParametrosVenda = nullptr;
// The editor of the operation in progress, null between operations. EditorDaOperacao sets and
// clears it; MainTableAfterPost reads it, so code that runs after an operation must not count on
// it.
TCF_DetailGridXE *F_ParametrosVendaDetalhe = nullptr;
// Hook through which the editor is supplied, so this form needs no knowledge of its concrete
// class. It is empty until some module assigns it, and the editor it returns is freed by the
// operation that asked for it.
std::function<TCF_DetailGridXE *(TComponent *owner)> CriaParametrosVendaDetalhe;

namespace {

// Creates an editor through the hook. Without one it raises a message the user can read, instead
// of the standard library's error for calling an empty function.
TCF_DetailGridXE *NovoEditor(TComponent *owner)
{
    if (!CriaParametrosVendaDetalhe)
        throw Exception(QStringLiteral("O editor de parâmetros não está disponível neste módulo."));
    return CriaParametrosVendaDetalhe(owner);
}

// Releases the operation's editor however the operation ends.
struct EditorDaOperacao {
    TCF_DetailGridXE *editor;
    // If no editor can be created the exception leaves from here: the global pointer is untouched
    // and the destructor does not run, so there is nothing to undo.
    explicit EditorDaOperacao(TComponent *owner) : editor(NovoEditor(owner))
    {
        F_ParametrosVendaDetalhe = editor;
    }
    ~EditorDaOperacao()
    {
        // The global is cleared before the editor is freed, so it never points to a freed one. The
        // comparison keeps an editor published by a nested operation.
        if (F_ParametrosVendaDetalhe == editor)
            F_ParametrosVendaDetalhe = nullptr;
        editor->Free();
    }
    // A copy would free the same editor a second time, so copying is ruled out.
    EditorDaOperacao(const EditorDaOperacao &) = delete;
    EditorDaOperacao &operator=(const EditorDaOperacao &) = delete;
};

// Creates a query owned by the given object, which destroys it, so callers keep a plain pointer.
// The connection is set only when the global library exists; otherwise the query is created
// without one and cannot be run until it gets one.
TFDQuery *NovaQuery(QObject *owner, const QString &nome, const QStringList &sql)
{
    auto *q = new TFDQuery(owner);
    q->setObjectName(nome);
    if (Global_Library)
        q->SetConnection(Global_Library->DBXConnection);
    q->SetSQL(sql);
    return q;
}

// Propagation of a job kind's hour (and number) to the other companies with its switch on.
QStringList SqlPropagacao(const QString &chave, const QString &hora, const QString &numero)
{
    // The column names are pasted into the text, so callers must pass fixed names and never user
    // input. Each name serves as both column and parameter: for the hour HR_EXECUCAO_MAIOR_ACUMULO
    // the line reads SET HR_EXECUCAO_MAIOR_ACUMULO = :HR_EXECUCAO_MAIOR_ACUMULO. The running code
    // must fill that parameter, the number's if there is one, and CODIGO_EMPRESA.
    QStringList sql{QStringLiteral("BEGIN"),
                    QStringLiteral("  UPDATE MIRVO_VEN.PARAMETROS"),
                    QStringLiteral("     SET %1 = :%1").arg(hora)};
    if (!numero.isEmpty())
        sql << QStringLiteral("       , %1 = :%1").arg(numero);
    // The saved company is left out, and so are companies with the switch off, which keep their
    // own hour and number.
    sql << QStringLiteral("   WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA")
        << QStringLiteral("     AND %1 = 1;").arg(chave) << QStringLiteral("END;");
    return sql;
}

}   // namespace

TF_ParametrosVenda::TF_ParametrosVenda(TComponent *AOwner) : TCF_EntryGridXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVenda"));
    SetCaption(QStringLiteral("Parâmetros Módulo de Vendas"));
    SetWidth(640);
    SetHeight(480);

    MainTable->SetSQL(SqlParametrosVenda());
    // Changes wait in memory after a post until ApplyUpdates sends them, which MainTableAfterPost
    // does at its end.
    MainTable->SetCachedUpdates(true);
    // The rows also carry columns read from other tables, so the table to write and the key that
    // finds the row are named explicitly.
    MainTable->SetUpdateTableName(QStringLiteral("mirvo_ven.parametros"));
    MainTable->SetKeyFields(QStringLiteral("CODIGO_EMPRESA"));
    MainTable->UpdateNonBaseFields = true;
    // Empty required fields are not refused on the client when a row is posted; what the database
    // demands is still checked there.
    MainTable->CheckRequired = false;
    // Both table events are lambdas that hold this form, so the destructor has to detach them.
    MainTable->AfterInsert = [this](TDataSet *ds) { MainTableAfterInsert(ds); };
    MainTable->BeforePost = [this](TDataSet *ds) { MainTableBeforePost(ds); };

    DBGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(dsMainTable);
    // The grid only shows the rows; a double click opens the editor on the current one.
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 80)->SetTitleAlignment(taCenter);
    DBGrid1->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 400)->SetTitleAlignment(taCenter);
    // The two columns share the window's width as it changes.
    DBGrid1->SetAutoWidth(true);
    DBGrid1->OnDblClick = Handler(&TF_ParametrosVenda::DBGrid1DblClick);

    // Filter and print come with the base form but are not offered on this screen.
    btnFiltro->SetVisible(false);
    btnImprime->SetVisible(false);

    // Reads the blocking reason and note from the same table as the main list, as a separate small
    // row that can be changed and saved on its own. It has its own cached updates, so saving the
    // main row does not save this one.
    Q_ObservacaoBloqueioDevolucao = NovaQuery(
        this, QStringLiteral("Q_ObservacaoBloqueioDevolucao"),
        {QStringLiteral("SELECT CODIGO_EMPRESA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, OBSERVACAO"),
         QStringLiteral("  FROM MIRVO_VEN.PARAMETROS"),
         QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    Q_ObservacaoBloqueioDevolucao->SetCachedUpdates(true);
    Q_ObservacaoBloqueioDevolucao->SetUpdateTableName(QStringLiteral("mirvo_ven.parametros"));
    Q_ObservacaoBloqueioDevolucao->SetKeyFields(QStringLiteral("CODIGO_EMPRESA"));
    // The company parameter is filled just before each opening, so callers only open the query and
    // get the row of the company selected at that moment.
    Q_ObservacaoBloqueioDevolucao->BeforeOpen = [this](TDataSet *ds) {
        Q_ObservacaoBloqueioDevolucaoBeforeOpen(ds);
    };
    DS_ObservacaoBloqueioDevolucao = new TDataSource(this);
    DS_ObservacaoBloqueioDevolucao->setObjectName(QStringLiteral("DS_ObservacaoBloqueioDevolucao"));
    DS_ObservacaoBloqueioDevolucao->SetDataSet(Q_ObservacaoBloqueioDevolucao);

    // Kind letter -> switch and hour of the other companies (kind D only those whose default
    // block job runs for the saved company).
    Q_ValidaJob = NovaQuery(this, QStringLiteral("Q_ValidaJob"), {
        QStringLiteral("SELECT P.CODIGO_EMPRESA,"),
        QStringLiteral("       CASE :TIPO WHEN 'N' THEN 1"),
        QStringLiteral("                  WHEN 'P' THEN P.HR_EXECUCAO_JOB_CANCEL_PEDIDO"),
        QStringLiteral("                  WHEN 'T' THEN P.HR_EXECUCAO_JOB_PONTUALIDADE"),
        QStringLiteral("                  WHEN 'I' THEN P.HORA_BLOQUEIO_INATIVIDADE"),
        QStringLiteral("                  WHEN 'D' THEN P.HORA_BLOQUEIO_INADIMPLENCIA"),
        QStringLiteral("                  WHEN 'M' THEN P.HR_EXECUCAO_MAIOR_ACUMULO END HORARIO_JOB,"),
        QStringLiteral("       CASE WHEN :TIPO = 'N' THEN NULL ELSE SUBSTR(MIRVO.CONVERTE_NUMERO_EM_HORAS("),
        QStringLiteral("            CASE :TIPO WHEN 'P' THEN P.HR_EXECUCAO_JOB_CANCEL_PEDIDO"),
        QStringLiteral("                       WHEN 'T' THEN P.HR_EXECUCAO_JOB_PONTUALIDADE"),
        QStringLiteral("                       WHEN 'I' THEN P.HORA_BLOQUEIO_INATIVIDADE"),
        QStringLiteral("                       WHEN 'D' THEN P.HORA_BLOQUEIO_INADIMPLENCIA"),
        QStringLiteral("                       WHEN 'M' THEN P.HR_EXECUCAO_MAIOR_ACUMULO END), 1, 10)"),
        QStringLiteral("       END DESC_HR_EXECUCAO_CANCEL_PED"),
        QStringLiteral("  FROM MIRVO_VEN.PARAMETROS P"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA <> :CODIGO_EMPRESA"),
        QStringLiteral("   AND ((:TIPO = 'N' AND P.NOTIFICAR_TITULO_VENCENDO = 1)"),
        QStringLiteral("     OR (:TIPO = 'P' AND P.CANCELAR_AUT_PEDIDOS = 1)"),
        QStringLiteral("     OR (:TIPO = 'T' AND P.ATIVA_POLITICA_PONTUALIDADE = 1)"),
        QStringLiteral("     OR (:TIPO = 'I' AND P.PROCESSA_BLOQUEIO_INATIVIDADE = 1)"),
        QStringLiteral("     OR (:TIPO = 'M' AND P.PROCESSA_MAIOR_ACUMULO = 1)"),
        QStringLiteral("     OR (:TIPO = 'D' AND P.PROCESSA_BLOQUEIO_AUTOMATICO = 1"),
        QStringLiteral("         AND EXISTS (SELECT 1 FROM DBA_JOBS J"),
        QStringLiteral("                      WHERE J.JOB = P.NUMERO_JOB_INADIMPLENCIA"),
        QStringLiteral("                        AND MIRVO.SO_NUMERO(J.WHAT) = CAST(CAST(:CODIGO_EMPRESA AS NUMERIC) AS TEXT))))"),
        QStringLiteral(" ORDER BY P.CODIGO_EMPRESA"),
    });

    // This kind has no job number, so the empty third argument leaves that line out and only the
    // hour is copied.
    Q_AtualizaParametrosNotificacao =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametrosNotificacao"),
                  SqlPropagacao(QStringLiteral("NOTIFICAR_TITULO_VENCENDO"),
                                QStringLiteral("HORA_NOTIFICACAO_LEMBRETE_TIT"), QString()));
    // With a number column given, the statement sets two columns. Here it updates
    // HR_EXECUCAO_JOB_CANCEL_PEDIDO and NUMERO_JOB_CANCEL_PEDIDO together in the other companies
    // where CANCELAR_AUT_PEDIDOS is 1. The four queries after it follow the same pattern for their
    // own switch, hour and number.
    Q_AtualizaParametrosCancelamento =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametrosCancelamento"),
                  SqlPropagacao(QStringLiteral("CANCELAR_AUT_PEDIDOS"),
                                QStringLiteral("HR_EXECUCAO_JOB_CANCEL_PEDIDO"),
                                QStringLiteral("NUMERO_JOB_CANCEL_PEDIDO")));
    Q_AtualizaParametroPontualidade =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametroPontualidade"),
                  SqlPropagacao(QStringLiteral("ATIVA_POLITICA_PONTUALIDADE"),
                                QStringLiteral("HR_EXECUCAO_JOB_PONTUALIDADE"),
                                QStringLiteral("NUMERO_JOB_PONTUALIDADE")));
    Q_AtualizaParametroInatividade =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametroInatividade"),
                  SqlPropagacao(QStringLiteral("PROCESSA_BLOQUEIO_INATIVIDADE"),
                                QStringLiteral("HORA_BLOQUEIO_INATIVIDADE"),
                                QStringLiteral("NUMERO_JOB_INATIVIDADE")));
    Q_AtualizaParametroInadimplencia =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametroInadimplencia"),
                  SqlPropagacao(QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO"),
                                QStringLiteral("HORA_BLOQUEIO_INADIMPLENCIA"),
                                QStringLiteral("NUMERO_JOB_INADIMPLENCIA")));
    Q_AtualizaParametroMaiorAcumulo =
        NovaQuery(this, QStringLiteral("Q_AtualizaParametroMaiorAcumulo"),
                  SqlPropagacao(QStringLiteral("PROCESSA_MAIOR_ACUMULO"),
                                QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"),
                                QStringLiteral("NUMERO_JOB_MAIOR_ACUMULO")));

    // Showing the form triggers the search button, so the list is loaded without the user asking
    // for it.
    OnShow = Handler(&TF_ParametrosVenda::FormShow);
    btnLocaliza->OnClick = Handler(&TF_ParametrosVenda::btnLocalizaClick);
    btnNovo->OnClick = Handler(&TF_ParametrosVenda::btnNovoClick);
    btnAltera->OnClick = Handler(&TF_ParametrosVenda::btnAlteraClick);
    btnExclui->OnClick = Handler(&TF_ParametrosVenda::btnExcluiClick);
}

TF_ParametrosVenda::~TF_ParametrosVenda()
{
    // The tables can outlive this destructor's body, since the base class and the owner release
    // them later. Without these resets an event fired during that time would call into a form
    // already taken apart.
    MainTable->AfterInsert = nullptr;
    MainTable->BeforePost = nullptr;
    Q_ObservacaoBloqueioDevolucao->BeforeOpen = nullptr;
    if (F_ParametrosVenda == this)
        F_ParametrosVenda = nullptr;
}

// ---- screen events --------------------------------------------------------------------------

void TF_ParametrosVenda::FormShow(TObject *)
{
    // Goes through the button, so the first load and a search by the user follow the same path.
    btnLocaliza->Click();
}

void TF_ParametrosVenda::btnLocalizaClick(TObject *)
{
    // Closing first forces a new read from the database and drops rows or changes still held in
    // memory.
    MainTable->Close();
    MainTable->Open();
}

void TF_ParametrosVenda::btnNovoClick(TObject *)
{
    // The editor lives inside the try block, so it is already freed when the catch block or the
    // lines after it reopen the table. No editor is then attached to the rows being replaced.
    try {
        EditorDaOperacao operacao(this);
        operacao.editor->NovoRegistro(MainTable);
    } catch (...) {
        // After a failure the table may hold a half-entered row. Reading it again restores what is
        // stored, and the rethrow lets the user still see the error.
        MainTable->Close();
        MainTable->Open();
        throw;
    }
    MainTable->Close();
    MainTable->Open();
}

void TF_ParametrosVenda::btnAlteraClick(TObject *)
{
    try {
        // Owned by the application here and not by this form, yet the guard frees it all the same
        // when the operation ends.
        EditorDaOperacao operacao(Application);
        operacao.editor->AlteraRegistro(MainTable);
    } catch (...) {
        // Discards the failed edit by reading the list again, then passes the error on.
        btnLocaliza->Click();
        throw;
    }
    // Also shows changes made by other users since the last read, not just the row edited here.
    btnLocaliza->Click();
}

void TF_ParametrosVenda::DBGrid1DblClick(TObject *Sender)
{
    // Calls the handler directly, so a double click does exactly what the change button does.
    btnAlteraClick(Sender);
}

void TF_ParametrosVenda::btnExcluiClick(TObject *)
{
    // Deletion also goes through an editor, which is freed at the end of the handler. The list is
    // not read again here, unlike after an insert or a change.
    EditorDaOperacao operacao(this);
    operacao.editor->ExcluiRegistro(MainTable, true, mrNone);
}

void TF_ParametrosVenda::MainTableAfterOpen(TDataSet *DataSet)
{
    // The inherited step comes first and the settings below follow on the fields of the open
    // table. They are applied after every opening, since the buttons close and reopen the table.
    TCF_EntryGridXE::MainTableAfterOpen(DataSet);
    // Only the key finds the row; the columns read from other tables are never written.
    SetFlagKey(MainTable, {QStringLiteral("CODIGO_EMPRESA")});
    // Empty provider flags keep these columns out of both the update and the search for the row.
    // Writing them would name columns that mirvo_ven.parametros need not have.
    SetFlagField(MainTable, CamposSomenteLeitura(), TFDProviderFlags());
    // Applies one mask to several fields and skips names the query does not return, so a column
    // removed from the SQL does not stop the form from opening.
    auto formato = [this](const QStringList &campos, const QString &mascara) {
        for (const QString &c : campos)
            if (TField *f = MainTable->FindField(c))
                f->SetDisplayFormat(mascara);
    };
    // Percentages and temperatures show two decimals: 12.5 appears with a trailing zero, and 0
    // still shows its digits. The masks change the display only, not the stored value.
    formato({QStringLiteral("PERCENTUAL_LIMITE_TROCA"), QStringLiteral("RETENCAO_ICMS_FRETE_ALIQUOTA"),
             QStringLiteral("TEMPERATURA_MINIMA"), QStringLiteral("TEMPERATURA_MAXIMA")},
            QStringLiteral("##0.00"));
    // Amounts of money carry the currency sign, thousands separators and two decimals.
    formato({QStringLiteral("VALOR_MINIMO_BOLETO"), QStringLiteral("TAXA_ADICIONAL")},
            QStringLiteral("R$###,###,##0.00"));
    formato({QStringLiteral("VALOR_PAUTA_FIS")}, QStringLiteral(",0.00"));
    // Scale limits are shown as whole numbers, so a fraction stored in one of them is rounded on
    // screen only.
    formato({QStringLiteral("PESO_MINIMO_BALANCAO"), QStringLiteral("PESO_MAXIMO_BALANCAO"),
             QStringLiteral("TARA_MINIMA_BALANCAO"), QStringLiteral("TARA_MAXIMA_BALANCAO")},
            QStringLiteral("###,###,##0"));
    // Average weights and the loss limit keep three decimals, so 0.125 is shown in full where the
    // whole-number mask above would show 0.
    formato({QStringLiteral("PESO_MEDIO_GANCHO"), QStringLiteral("PESO_MEDIO_PALLET"),
             QStringLiteral("LIMITE_QUEBRA_PESO")},
            QStringLiteral("###,###,##0.000"));
}

void TF_ParametrosVenda::Q_ObservacaoBloqueioDevolucaoBeforeOpen(TDataSet *)
{
    // Needs the main table open and on a row, since the company comes from its current record.
    Q_ObservacaoBloqueioDevolucao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetAsFloat(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
}

// Tells whether the general configuration selects this billing method. The comparison is made in
// the SQL, so finding any row means yes; an empty table, a null or another value means no.
bool TF_ParametrosVenda::Fn_CalculoFaturamentoMetodoM()
{
    // A local query, closed and released on return, so each call reads the current setting and
    // nothing is cached.
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT CALCULO_FATURAMENTO FROM MIRVO.CONFIG_MIRVO"),
              QStringLiteral(" WHERE CALCULO_FATURAMENTO = 'METODO_M'")});
    q.Open();
    return !q.IsEmpty();
}

// ---- insert defaults ------------------------------------------------------------------------

void TF_ParametrosVenda::MainTableAfterInsert(TDataSet *)
{
    // Split once, at the first insert, and reused after that. The space that ends each quoted
    // piece is needed: adjacent literals are joined as they stand, so without it two names would
    // merge into one unknown name and both columns would silently miss their default.
    static const QStringList zero = QStringLiteral(
        "BLOQUEIO_CLIENTE_NOVO PROCESSA_BLOQUEIO_AUTOMATICO PERCENTUAL_LIMITE_TROCA "
        "PROCESSA_AUTO_DESBLOQUEIO VISUALIZAR_TIPO_AGENTE DIAS_MAXIMO_ENTREGA BLOQUEIO_CLIENTE_ALTERA "
        "PEDIDO_TROCA_ROMANEIO VERIFICA_ESTOQUE UTILIZA_PESO_MINIMO IMPRIME_TIPO_NOTA "
        "IMPORTA_PESOS_PEDIDO DESBLOQUEIO_REDE BLOQUEIO_REDE IMPRIME_IPI_NOTA UTILIZA_CUSTO_TABELA "
        "CONSULTA_SINTEGRA ALTERA_COMISSAO_ITEM_PEDIDO DESCONTO_FRETE_ITEM IMPRIME_PESO_BRUTO_ROMANEIO "
        "PERCENTUAL_FRETE_PEDIDO ABATIMENTO_TITULO_DEVOLUCAO UTILIZA_FRETE_PEDIDO "
        "IMPRESSAO_ETIQUETA_AUTOMATICO ATUALIZA_TOTAIS_NOTA_FISCAL EXIBE_OBS_DO_CLIENTE_PEDIDO FRETE_RPA "
        "CONSULTA_SINTEGRA_MARCHANT CONTROLA_NUMERACAO_NOTA VALOR_PAUTA_FIS TRAVA_DATA_VALIDADE_EXPEDICAO "
        "LIMITE_DIAS_ENTREGA HABILITA_CRITERIO_FATURAMENTO UTILIZA_PESO_BRUTO OBRIGATORIO_ORDEM_COMPRA "
        "OBRIGATORIO_DOCUMENTO DESCONTO_ABATIMENTO_BOLETO EXPEDE_PRODUTO_TERCEIRO "
        "ATUALIZA_PRECO_MARGEM_COMISSAO FECHAMENTO_FRETE_FATURAMENTO BLOQUEIO_TABELA_PRECO "
        "UTILIZA_ETIQUETA_RAST TRAVAR_FAT_VALOR_DIVERGENTE ATUALIZA_CUSTO_PEDIDO_FATURADO "
        "INCLUIR_NOTA_DEV_REG_ENTRADA UTILIZA_CONTROLE_CSN INFORMAR_NUMERO_SIF PESO_BRUTO_NOTA_FRETE "
        "UTILIZA_LIMITE_CREDITO_RPL VALIDAR_TIPO_FRETE_ROMANEIO CALCULA_FRETE_AUTOMATICO "
        "PALLETIZA_AUTOMATICO_RECEPCAO IMP_DT_PROD_VAL_TP_CONSERVACAO IMPRIME_ICMS_FRETE_NOTA "
        "VALIDAR_EXISTENCIA_TITULOS_VEN IMPRIME_NOTA_AVULSA_PAPEL IMPRIME_DACTE_CONFERENCIA UTILIZA_CTE "
        "DIAS_ALERTA_PEPS DIAS_BLOQUEIO_PEPS SERIE_CTE GRAVA_PRECO_LIBERADO_TABELA "
        "VALIDAR_SEXO_PRODUTO_EXPEDICAO DESAB_ESTABILIZACAO_PESAGEM UTILIZA_DATA_ABATE_RECEPCAO "
        "UTILIZA_REMESSA_ARMAZENAGEM UTILIZA_PAUTA_TRANSFERENCIA GERA_ESTOQUE_IMPORTACAO_NOTA "
        "IMPRIMIR_DATA_ABATE_ETIQUETA VALIDA_CANHOTO_FRETE VALIDA_CLIENTE_DEV_ROMANEIO "
        "GERAR_TITULO_RECEBER_SEPARADO UTILIZA_FATURAMENTO_COTA VENCIMENTO_TITULO_DATA_ENTREGA "
        "SOLICITA_DATA_ABATE INSERE_PRODUTO_BASE EXCLUI_PRODUTO_BASE CORTE_AUTOMATICO_PEDIDO "
        "UTILIZA_DATA_VALIDADE_RECEPCAO PESO_MINIMO_BALANCAO PESO_MAXIMO_BALANCAO TARA_MINIMA_BALANCAO "
        "TARA_MAXIMA_BALANCAO PESO_MEDIO_GANCHO PESO_MEDIO_PALLET UTILIZA_NUMERO_LOTE_RECEPCAO "
        "OBRIGA_NUMERO_LOTE_RECEPCAO OBRIGA_DATA_VALIDADE_RECEPCAO SOLICITA_SIF_COMPRA_PRODUTOS "
        "OBRIGA_SIF_COMPRA_PRODUTOS IMP_RASTREAB_COMPROV_ENTREGA UTILIZA_LEITURA_ETQ_FORNECEDOR "
        "RELACIONAR_ESTOQUE_TABELA FORMA_DEVOLUCAO_PALLET MONTAR_PALLET_DEVOLUCAO UTILIZA_SELO_FISCAL "
        "UTILIZA_CALCULO_ICMS_FRETE OBRIGATORIO_MOTORISTA_CTE OBRIGATORIO_VEICULO_CTE "
        "SOLICITA_PECUARISTA_RECEPCAO NFE_TARJA_CANCELADA CONFIRMAR_PESO_TRANSFERENCIA "
        "CONFIRMA_PESO_EXPEDICAO_TENDAL GERAR_RECEBER_FRETE_TERCEIRO IMPRIME_CANHOTO_PENDENTE_FAT "
        "CANHOTO_PENDENTE_DIAS OBRIG_INF_ADIC_PRE_CADASTRO ICMS_PAGO_TOMADOR IMPRIME_DOCUMENTO_PDF "
        "INCLUIR_LINHA_DIGITAVEL_DANFE OBRIG_INF_TRANSP_RECEPCAO UTILIZA_ALMOX_PADRAO_RECEPCAO "
        "VALIDA_DOC_REC_TRANSF_PRODUTO UTILIZA_TRANSF_PROD_RASTREADO LIBERAR_PRECO_ACORDO_QTDE_NEG "
        "RASTREABILIDADE_REFATURAMENTO PERMITE_NFE_NAO_AUTORIZADA_DEV EXIBE_PROD_EXPEDICAO "
        "PERMITE_DESCONTO VENDA_LIBERADA PERMITE_ALTERAR_PRECO_VENDA SOBCONSULTA "
        "FORMA_APURACAO_VOLUME_VENDIDO OCULTA_VALOR_FATURAMENTO_WEB VISUALIZA_POPUP_ITENS "
        "PERMITE_PESAGEM_MULT_ROMANEIO BLOQ_ALTERACAO_UND_PEDIDOWEB DEDUZIR_PED_CARTEIRA_COTA_DIA "
        "RETENCAO_ICMS_FRETE UTILIZA_MONITORAMENTO_VIAGEM ATUALIZAR_COORDENADAS_CLIENTE "
        "NOTIFICAR_TITULO_VENCENDO INF_NUMERO_LOTE_PRODUTO CANCELAR_AUT_PEDIDOS DIAS_CANCELAMENTO_PEDIDO "
        "EMITIR_ALERTA_PEDIDO_PENDENTE PED_EXIBIR_OBS_CORPO EMITIR_ALERT_PEDIDO_DT_FUTURA "
        "VALIDAR_DATA_ENTREGA_PEDIDO QTDE_INICIAL_SOB_CONSULTA INTEGRA_SAFE_TRACE ATRIBUIR_MOD_FRETE "
        "QTDE_FINAL_SOB_CONSULTA EXIBE_PROD_PAI_COMPOSICAO NAO_ENVIAR_TRANSP_OP_INTERMUN "
        "NAO_IMPRIMIR_INF_COMP_IMPOSTOS VALIDA_LINHA_PROD_PEDIDO_WEB NAO_UTILIZA_CONTA_ESPECPADRAO "
        "GERA_DESC_TIT_ACORDO_COMERCIAL PROCESSA_BLOQUEIO_INATIVIDADE ALTERAR_SITUACAO_BLOQUEIO_AUT "
        "ALTERAR_SITUACAO_BLOQUEIO_INA ALTERAR_SITUACAO_DESBLOQUEIO ATIVAR_CONTROLE_ANALI_CREDITO "
        "BUSCA_ESPECIE_COBRANCA_VENDA PROCESSA_MAIOR_ACUMULO TAXA_ENTREGA_SETOR "
        "EXPEDIR_COM_UMA_DEV_PENDENTE ATUALIZA_STATUS_PEDIDO_JCOM UTILIZA_CONTA_CORRENTE_ACORDO "
        "OBRIGA_EMAIL_PRECADASTRO COTA_FATURAMENTO_ATE UTILIZA_WORKFLOW_TABELA_PRECO "
        "INTEGRACAO_CLIENTE_JCOM ATIVA_HORARIO_PEDIDOS ITEM_PEDIDO_ABAIXO_TABELA "
        "UTILIZA_NOTIFICACAO_LIB_PRECO LIMITE_QUEBRA_PESO REALIZA_RECEPCAO_AUTO "
        "OBRIGA_INF_HORARIO_RECEBIMENTO OBRIGA_DATA_ABATE_RECEPCAO OBRIGA_DATA_PRODUCAO_RECEPCAO "
        "OBRIGA_QTDE_PECAS_RECEPCAO UTILIZA_QTDE_PECAS_RECEPCAO UTILIZA_DATA_PRODUCAO_RECEPCAO "
        "UTILIZA_CONTROLE_VIDA_RECEP LIMITA_DATA_ROMANEIO ATIVA_CONTROLE_LOG_ETIQUETA "
        "UTILIZA_AREA_SEPARACAO DIVIDIR_PROCESSO_SEPARACAO UTILIZA_ETIQUETA_VEICULO "
        "TIPO_TAMANHO_CARRINHO TIPO_TAMANHO_ETIQUETA_LOTE FORMA_CONFERENCIA_EMBARQUE "
        "PERMITE_REC_PROD_PESO_PADRAO PERMIT_LIBERAR_OR_SEM_CHAVE_NF ATIVAR_CONTROLE_DT_FATURAMENTO "
        "ALCADA_APROVAR_AVFINANCEIRA HORA_SAIDA_FATURAMENTO APROVAR_DESBLOQ_INADIMPLENTE "
        "APROVAR_DESBLOQUEIO_INATIVOS FIFO_DESCONTAR_QTD_RESERVADA ATIVA_BLOQUEIO_DEVOLUCAO "
        "SEPARACAO_PRODUTOS_POR_LOTE CONTA_CORRENTE_FLEX_UTILIZA DIVIDIR_SEPARACAO_POR_GRUPO "
        "PREENCHER_CEP_AUTOMATICAMENTE CONSISTE_EXPED_PESO_LIQUIDO ATIVAR_INTEGRACAO_MULTI_CTE "
        "ADD_BO_INFORM_ADICIONAIS_NFE GERAR_CONTRIBUICAO_FUNDEINFRA DESCONSIDERA_FRETE_BASE_IPI "
        "PROCESSA_MAIOR_EXPOSICAO UTILIZA_ESTOQUE_RESERVADO ROTEIRIZACAO_CROSSDOCKING")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Columns that start at 1, built the same way as the list of zeros. A column belongs in one of
    // the two, because the list applied last would win.
    static const QStringList um = QStringLiteral(
        "EXIBE_OPCAO_NAO_ACEITA_ENCERRA SOLICITA_PLACA_EXPEDICAO CREDITA_ICMS_FRETE SCANNER_RECEPCAO "
        "SOLICITA_PLACA_RECEPCAO VALIDAR_GRUPO_ICMS_PEDIDO TABELA_PRECO_DESCENTRALIZADA "
        "VALIDAR_PRODUCAO_EXPEDICAO INCLUIR_FRETES ARREDONDA_PESO_GANCHEIRA IDENTIFICACAO_AMBIENTE_NFE "
        "FORMATO_IMPRESSAO_DANFE UTILIZA_NFE IMPRIME_DANFE_CONFERENCIA TIPO_EMISSOR CONTROLA_CTRC_EMPRESA "
        "INCLUIR_DEVOLUCAO_PEPS EXIBIR_ICMS_ANTECIPADO_DANFE INCLUI_ICMS_ANTECIPADO_RECEBER "
        "PESQUISA_AUTOMATICA_ROMANEIO LAYOUT_EXPORTACAO_DADOS CLIENTES_BLOQUEADOS_PEDIDOWEB "
        "IMPRIME_RECIBO_PGTO_ENTREGA REVALIDAR_VALOR_PEDIDO_MIN_EXP AGRUPA_PEDIDOS "
        "BLOQUEIA_FORMA_EXPEDICAO PERMITE_CONTIGENCIA_FSDA")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Sets one value in every named field the table has. An unknown name is skipped without an
    // error, so a misspelt column shows up only as a missing default.
    auto poe = [this](const QStringList &campos, const QVariant &valor) {
        for (const QString &c : campos)
            if (TField *f = MainTable->FindField(c))
                f->SetValue(valor);
    };
    // The calls run from top to bottom, so a later one overrides an earlier one for the same
    // field. The values are starting points: the event runs right after the insert, before the
    // user has typed anything.
    poe(zero, 0);
    poe(um, 1);
    poe({QStringLiteral("FILTRO_CATEGORIA_PEDIDO"), QStringLiteral("IDENTIFICACAO_AMBIENTE_CTE"),
         QStringLiteral("CASA_DECIMAL_PESO_NFE")}, 2);
    poe({QStringLiteral("CASA_DECIMAL_QUANTIDADE_NFE"), QStringLiteral("VALIDAR_DUPLICIDADE_PEDIDO")}, 4);
    poe({QStringLiteral("PESO_MAXIMO_EXPEDICAO")}, 40);
    poe({QStringLiteral("PESO_MINIMO_EXPEDICAO")}, 60);
    poe({QStringLiteral("PESO_LIMITE_EXPEDICAO")}, 100);
    // The hour columns hold numbers, not text. Q_ValidaJob turns HR_EXECUCAO_JOB_CANCEL_PEDIDO
    // into readable hours with a database function, so a default has to stay numeric.
    poe({QStringLiteral("HORA_NOTIFICACAO_LEMBRETE_TIT"), QStringLiteral("HR_EXECUCAO_JOB_CANCEL_PEDIDO")}, 0.25);
    poe({QStringLiteral("ESPECIE"), QStringLiteral("ESPECIE_MATERIA_PRIMA"),
         QStringLiteral("ESPECIE_DEVOLUCAO_ENTRADA"), QStringLiteral("ESPECIE_DEVOLUCAO_SAIDA"),
         QStringLiteral("ESPECIE_DEV_MATERIA_PRIMA"), QStringLiteral("ESPECIE_NFE_ENT_PRODUTOR_RURAL"),
         QStringLiteral("ESPECIE_NFE_SAI_PRODUTOR_RURAL")}, QStringLiteral("NF"));
    // The series is text, hence the quoted 1, in contrast to the numeric 1 given to the columns
    // above.
    poe({QStringLiteral("SERIE_MATERIA_PRIMA"), QStringLiteral("SERIE_DEVOLUCAO_ENTRADA"),
         QStringLiteral("SERIE_DEVOLUCAO_SAIDA"), QStringLiteral("SERIE_DEV_MATERIA_PRIMA"),
         QStringLiteral("SERIE"), QStringLiteral("SERIE_NFE_ENT_PRODUTOR_RURAL"),
         QStringLiteral("SERIE_NFE_SAI_PRODUTOR_RURAL")}, QStringLiteral("1"));
    poe({QStringLiteral("FILTRO_DIGITACAO_PEDIDO"), QStringLiteral("COTA_ESTOQUE_SEGMENTAR"),
         QStringLiteral("LAYOUT_INTEGRACAO"), QStringLiteral("TIPO_VALIDACAO_DATA_ENTREGA")}, QStringLiteral("R"));
    poe({QStringLiteral("ROTEIRIZAR_PEDIDOS"), QStringLiteral("ROTEIRIZAR_PEDIDOS_FILTRO"),
         QStringLiteral("DATA_EMISSAO_IMPOSTOS"), QStringLiteral("TIPO_NOME_CLIENTE")}, QStringLiteral("F"));
    poe({QStringLiteral("DISTRIBUICAO_MARCHANT"), QStringLiteral("CONDICAO_DESCONTO")}, QStringLiteral("D"));
    poe({QStringLiteral("SERIE_NOTA_FRETE"), QStringLiteral("TIPO_VALIDACAO_COTA")}, QStringLiteral("U"));
    poe({QStringLiteral("FRETE_PADRAO"), QStringLiteral("TIPO_DIAS_MAXIMO_ENTREGA")}, QStringLiteral("C"));
    poe({QStringLiteral("DEVOLUCAO_MERCADORIA")}, QStringLiteral("P"));
    // A zero given as text, which is why this column is not in the list of numeric zeros.
    poe({QStringLiteral("EXIBIR_PEDIDO_NOTA_AVULSA")}, QStringLiteral("0"));
    poe({QStringLiteral("ESPECIE_NOTA_FRETE")}, QStringLiteral("CTRC"));
    poe({QStringLiteral("TIPO_BALANCA_EXPEDICAO")}, QStringLiteral("T"));
    poe({QStringLiteral("FECHAMENTO_EXPEDICAO")}, QStringLiteral("E"));
    poe({QStringLiteral("TIPO_EXPEDICAO")}, QStringLiteral("L"));
    poe({QStringLiteral("TARA_RECEPCAO")}, QStringLiteral("B"));
    poe({QStringLiteral("IMPRIME_ETQ_CLIENTE_EXPEDICAO")}, QStringLiteral("N"));
    poe({QStringLiteral("TIPO_MONITORAMENTO")}, QStringLiteral("DRI"));
    poe({QStringLiteral("RECOLHIMENTO_FUNDEINFRA")}, QStringLiteral("A"));
    // Explicitly null and not 0: RETENCAO_ICMS_FRETE starts at 0, and its rate and CFOP start
    // without any value.
    poe({QStringLiteral("RETENCAO_ICMS_FRETE_ALIQUOTA"), QStringLiteral("RETENCAO_ICMS_FRETE_CFOP")}, QVariant());
}

// ---- after save -----------------------------------------------------------------------------

void TF_ParametrosVenda::MainTableAfterPost(TDataSet *DataSet)
{
    // The editor's DANFE text, as its memo holds it, lines joined with CR LF; the field's own
    // value when no memo shows it (an editor without the memo must not wipe the stored text).
    QString dados;
    // Null in three cases: no editor is active, it has no component of that name, or that
    // component is not a control. The field's own value is then used.
    auto *memo = F_ParametrosVendaDetalhe
                     ? dynamic_cast<TControl *>(F_ParametrosVendaDetalhe->FindComponent(QStringLiteral("mmDados")))
                     : nullptr;
    // Makes every line end in exactly one CR LF. A text with bare LF is split there and joined
    // with CR LF. A text that already has CR LF keeps its CR through the split, which gives CR CR
    // LF after the join, and the final replace reduces that to CR LF again. An emptied memo is
    // stored as empty text.
    if (memo)
        dados = memo->Text().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")).replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    else if (TField *f = MainTable->FindField(QStringLiteral("DADOS_ADICIONAIS_DANFE")))
        dados = f->AsString();
    // No commit here: the save's one transaction covers the row, this text, the jobs and the
    // steps after, so a failing apply leaves none of them behind.
    TFDQuery q;
    // Uses the module's connection, and the query is local, so it is released when the event ends.
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("BEGIN"),
              QStringLiteral("  UPDATE MIRVO_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = :DADOS"),
              QStringLiteral("   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA;"),
              QStringLiteral("END;")});
    // Passed as a memo parameter because the text can be long and hold line breaks; it never
    // becomes part of the SQL itself.
    q.ParamByName(QStringLiteral("DADOS"))->SetAsMemo(dados);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetAsFloat(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
    q.ExecSQL();
    TCF_EntryGridXE::MainTableAfterPost(DataSet);
    // Because updates are cached, posting alone writes nothing to the table; this call sends the
    // pending changes. It comes after the inherited step, and the caller still has to commit.
    MainTable->ApplyUpdates(-1);
}
