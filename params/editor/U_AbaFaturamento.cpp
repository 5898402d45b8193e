/*
 * Builds the billing parameters tab as one vertical grid whose rows are bound to columns of the
 * parameter record, and keeps dependent rows in step with their switches. The constructor creates
 * the rows, then attaches the handlers to them. Mostra reapplies the switch rules when a record is
 * shown, and AbreListas opens or closes the two lookup lists. Button rows share one search and
 * validation scheme, set up by LigaPesquisa, which writes a key and its description to the record.
 * MarcaEdicaoFaturamento is the state they share: "N" lets a typed text be checked, "S" holds the
 * check back after a rejection.
 */
#include "U_AbaFaturamento.h"

#include <U_Global_Library.h>

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>
#include <ui/services.h>

#include <QDate>

namespace {

// These column names double as row names: the constructor adds the rows under them, and the
// handlers and show rules find the rows and read the record with the same constants. Each switch
// here is followed by the column or columns that depend on it or belong to its group.
const QString kCanhoto = QStringLiteral("IMPRIME_CANHOTO_PENDENTE_FAT");
const QString kCanhotoDias = QStringLiteral("CANHOTO_PENDENTE_DIAS");
const QString kControleData = QStringLiteral("ATIVAR_CONTROLE_DT_FATURAMENTO");
const QString kControleDataInicio = QStringLiteral("DATA_INICIO_CONTROLE_FAT");
const QString kCota = QStringLiteral("UTILIZA_FATURAMENTO_COTA");
const QString kCotaEspecie = QStringLiteral("NAO_UTILIZA_CONTA_ESPECPADRAO");
const QString kCotaAte = QStringLiteral("COTA_FATURAMENTO_ATE");
const QString kCotaDias = QStringLiteral("COTA_QUANTIDADE_DIAS");

// The billing method of the configuration allows typing the departure hour only for "M".
bool FaturamentoMetodoM()
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT CALCULO_FATURAMENTO FROM MIRVO.CONFIG_MIRVO"),
              QStringLiteral(" WHERE CALCULO_FATURAMENTO = 'METODO_M'")});
    // The method is filtered in the SQL, so the presence of a row is the whole answer. An empty
    // configuration table, a null method or another method all give false.
    q.Open();
    return !q.IsEmpty();
}

}  // namespace

// Order matters here: rows must exist before Linha can attach handlers or set states on them, so
// the wiring comes after the last AddRow. The handlers capture this and outlive the constructor,
// while the small row-building lambdas capture locals by reference and must not be kept.
TAbaFaturamento::TAbaFaturamento(TForm *editor, TConstrutorAbas &abas, TWinControl *pagina, TDataSource *fonte)
    : editor_(editor), abas_(abas), fonte_(fonte)
{
    // Only the SQL is set here; AbreListas opens the query. The quoted aliases are the field names
    // the lookup rows use below in SetKeyField and SetListFields, so an alias changed here must be
    // changed there too.
    Qr_TipoCarga = new TFDQuery(editor);
    Qr_TipoCarga->setObjectName(QStringLiteral("Qr_TipoCarga"));
    Qr_TipoCarga->SetConnection(ConexaoModulo());
    Qr_TipoCarga->SetSQL({QStringLiteral("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM MIRVO_FIS.V_TIPO_CARGA ORDER BY CODIGO")});
    dsTipoCarga = new TDataSource(editor);
    dsTipoCarga->SetDataSet(Qr_TipoCarga);
    Qr_ProdutoPredominante = new TFDQuery(editor);
    Qr_ProdutoPredominante->setObjectName(QStringLiteral("Qr_ProdutoPredominante"));
    Qr_ProdutoPredominante->SetConnection(ConexaoModulo());
    Qr_ProdutoPredominante->SetSQL({QStringLiteral("SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\", SEQUENCIAL_PRODUTO"),
                                    QStringLiteral("  FROM MIRVO_VEN.V_PRODUTO WHERE ATIVO = 'D'")});
    dsProdutoPredominante = new TDataSource(editor);
    dsProdutoPredominante->SetDataSet(Qr_ProdutoPredominante);

    auto *g = DBVerticalGrid_Faturamento = new TcxDBVerticalGrid(editor, pagina);
    g->SetName(QStringLiteral("DBVerticalGrid_Faturamento"));
    g->SetDataSource(fonte);
    g->SetRowHeaderWidth(420);
    g->SetBounds(8, 8, 880, 330);

    TVerticalGridRow *cat = g->AddCategory(QStringLiteral("Parâmetros Faturamento"));
    // The lambdas capture cat by reference, so each row goes under the category cat points to at
    // the time of the call. Reassigning cat further down is what moves later rows to the next
    // category.
    auto radio = [&](const QString &coluna, const QString &titulo, const QStringList &itens, const QStringList &valores) {
        TVerticalGridRow *r = g->AddRow(coluna, titulo, veRadio, cat);
        // Captions and stored values are paired by position, so both lists need the same length
        // and order: in the first radio below, "Manual" is third and stores "M".
        r->SetItems(itens, valores);
        return r;
    };
    auto chave = [&](const QString &coluna, const QString &titulo) { return g->AddRow(coluna, titulo, veSwitch, cat); };
    // Day counts are limited to 0 through 99999 in the editor, so a negative number of days cannot
    // be entered through the row.
    auto dias = [&](const QString &coluna, const QString &titulo) {
        TVerticalGridRow *r = g->AddRow(coluna, titulo, veSpin, cat);
        r->SetRange(0, 99999);
        return r;
    };
    radio(QStringLiteral("DISTRIBUICAO_MARCHANT"), QStringLiteral("Distribuição de Marchant"),
          {QStringLiteral("Antes da Expedição"), QStringLiteral("Depois da Expedição"), QStringLiteral("Manual")},
          {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("M")});
    radio(QStringLiteral("DEVOLUCAO_MERCADORIA"), QStringLiteral("Devolução Mercadoria"), {QStringLiteral("Pedido"), QStringLiteral("Nota Saída")},
          {QStringLiteral("P"), QStringLiteral("N")});
    // "Entrada" has a value of its own: sharing "Ambas"'s "3" would make the two choices one.
    radio(QStringLiteral("IMPRIME_TIPO_NOTA"), QStringLiteral("ImprimeTipo Nota"),
          {QStringLiteral("Branco"), QStringLiteral("Saída"), QStringLiteral("Entrada"), QStringLiteral("Ambas")},
          {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    chave(QStringLiteral("VENCIMENTO_TITULO_DATA_ENTREGA"), QStringLiteral("Calcular Vencimento Titulo pela Data Entrega do Pedido Venda"));
    chave(QStringLiteral("IMPORTA_PESOS_PEDIDO"), QStringLiteral("Importa Pesos do Pedido no Fechamento de Romaneios sem Leitor"));
    chave(QStringLiteral("UTILIZA_PAUTA_TRANSFERENCIA"),
          QStringLiteral("Faturar Pedido de Categ.  dos Tipos Transf. e  Outras Operações pela Pauta Fiscal"));
    chave(QStringLiteral("ATUALIZA_CUSTO_PEDIDO_FATURADO"), QStringLiteral("Atualizar Custo do Pedido à partir do Custo Médio"));
    chave(QStringLiteral("ATUALIZA_TOTAIS_NOTA_FISCAL"), QStringLiteral("Atualiza os Totais na Nota Fiscal de Saída"));
    chave(QStringLiteral("TRAVAR_FAT_VALOR_DIVERGENTE"), QStringLiteral("Travar Faturamento com Valores Divergentes"));
    chave(QStringLiteral("IMP_RASTREAB_COMPROV_ENTREGA"), QStringLiteral("Imprimir Inf. Rastreabilidade no Comprovante de Entrega"));
    chave(kCanhoto, QStringLiteral("Imprimir Relação de Canhotos Pendentes por Cliente"));
    dias(kCanhotoDias, QStringLiteral("Com quantos dias "));
    chave(kControleData, QStringLiteral("Ativar Controle Data Faturamento e validar Notas"));
    g->AddRow(kControleDataInicio, QStringLiteral("A partir da data"), veDate, cat);
    chave(QStringLiteral("EXIBIR_PEDIDO_NOTA_AVULSA"), QStringLiteral("Informar Pedido na Nota Avulsa"));
    chave(QStringLiteral("IMPRIME_IPI_NOTA"), QStringLiteral("Imprime IPI Nota"));
    chave(kCota, QStringLiteral("Utiliza Faturamento por Cota"));
    chave(kCotaEspecie, QStringLiteral("NÃO utilizar cota para Espécie Cobrança preferencial do cliente"));
    chave(kCotaAte, QStringLiteral("Limitar Cota de Faturamento até"));
    dias(kCotaDias, QStringLiteral("A partir de quantos dias:  "));
    chave(QStringLiteral("UTILIZA_PESO_BRUTO"), QStringLiteral("Imprime Peso Bruto"));
    chave(QStringLiteral("INF_NUMERO_LOTE_PRODUTO"), QStringLiteral("Informar Número do Lote de Produto"))
        ->SetHint(QStringLiteral("Habilita na tela de Fechamento do Romaneio o campo para informar o número do lote do produto para que seja "
                                 "impresso na Nota Fiscal"));
    chave(QStringLiteral("IMPRIME_RECIBO_PGTO_ENTREGA"), QStringLiteral("Imprime Recibo de Pgto no Comprovante de Entrega"));
    chave(QStringLiteral("UTILIZA_SELO_FISCAL"), QStringLiteral("Utiliza Selo Fiscal"));
    chave(QStringLiteral("PESQUISA_AUTOMATICA_ROMANEIO"), QStringLiteral("Pesquisa automática de Romaneio no Faturamento"));
    // The row shows the description, while the key goes to ID_DOCUMENTO_TERMO_COMPROMISSO, which
    // has no row of its own. The LigaPesquisa call below ties the two columns together.
    g->AddRow(QStringLiteral("DESCRICAO_TERMO_COMPROMISSO"), QStringLiteral("Termo Compromisso"), veButton, cat);
    g->AddRow(QStringLiteral("CODIGO_ESPECIE_MEIA_NOTA"), QStringLiteral("Espécie Titulo"), veButton, cat);
    g->AddRow(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), QStringLiteral("Espécie Cobrança"), veButton, cat);
    g->AddRow(QStringLiteral("VALOR_PAUTA_FIS"), QStringLiteral("Valor Pauta FIS"), veCurrency, cat)->SetDisplayFormat(QStringLiteral("0.00; ,0.00"));
    radio(QStringLiteral("DATA_EMISSAO_IMPOSTOS"), QStringLiteral("Data Emissão dos Títulos a Pagar de Impostos por data de"),
          {QStringLiteral("Faturamento do Romaneio"), QStringLiteral("Emissão da Nota")}, {QStringLiteral("F"), QStringLiteral("N")});
    g->AddRow(QStringLiteral("HORA_INICIO_FATURAMENTO"), QStringLiteral("Hora Início Faturamento"), veTime, cat);
    g->AddRow(QStringLiteral("CASA_DECIMAL_PESO_NFE"), QStringLiteral("Casas Decimais Peso na Nota"), veDropDown, cat)
        ->SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    g->AddRow(QStringLiteral("CASA_DECIMAL_QUANTIDADE_NFE"), QStringLiteral("Casas Decimais Quantidade da Nota"), veDropDown, cat)
        ->SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // The stored "1" is the manual choice that the change handler below tests for, and "0" is the
    // value it falls back to.
    radio(QStringLiteral("HORA_SAIDA_FATURAMENTO"), QStringLiteral("Hora de Saída Romaneio"),
          {QStringLiteral("Gerar automaticamente"), QStringLiteral("SEMPRE Informar manualmente")}, {QStringLiteral("0"), QStringLiteral("1")});

    cat = g->AddCategory(QStringLiteral("Produto Predominante"));
    TVerticalGridRow *carga = g->AddRow(QStringLiteral("TIPO_CARGA"), QStringLiteral("Tipo da Carga"), veLookupCombo, cat);
    carga->SetListSource(dsTipoCarga);
    carga->SetKeyField(QStringLiteral("Código"));
    carga->SetListFields(QStringLiteral("Descrição;Código"));
    // The record stores SEQUENCIAL_PRODUTO, while the user sees the description and the product
    // code. The code in the list is therefore not the value saved.
    TVerticalGridRow *produto = g->AddRow(QStringLiteral("SEQ_PRODUTO_PREDOMINANTE"), QStringLiteral("Produto Predominante"), veLookupCombo, cat);
    produto->SetListSource(dsProdutoPredominante);
    produto->SetKeyField(QStringLiteral("SEQUENCIAL_PRODUTO"));
    produto->SetListFields(QStringLiteral("Descrição;Código"));
    // Belongs to the "Produto Predominante" category, because cat was reassigned before this call.
    chave(QStringLiteral("PREENCHER_CEP_AUTOMATICAMENTE"), QStringLiteral("Preencher CEP Inicial e Final automaticamente"));
    cat = g->AddCategory(QStringLiteral("Fechamento Pedidos Expedição Manual"));
    chave(QStringLiteral("CONSISTE_EXPED_PESO_LIQUIDO"), QStringLiteral("Ativar Consistência Peso Líquido x Quantidade e Peso Expedido"));

    // The switches and their dependent rows.
    // Turning the report on starts its days afresh; turning it off keeps them, greyed.
    Linha(kCanhoto)->OnEditValueChanged = [this](TVerticalGridRow *) {
        const bool ligado = Inteiro(kCanhoto) != 0;
        Estado(Linha(kCanhotoDias), ligado);
        if (ligado)
            Limpa(kCanhotoDias);
    };
    // Turning the control on proposes a start date only when none is stored: ten days back at
    // midnight, so on 15 March it writes 5 March 00:00. A date already present is kept. Turning it
    // off clears the date.
    Linha(kControleData)->OnEditValueChanged = [this](TVerticalGridRow *) {
        const bool ligado = Inteiro(kControleData) != 0;
        Estado(Linha(kControleDataInicio), ligado);
        if (ligado && Registro()->FieldByName(kControleDataInicio)->IsNull())
            TConstrutorAbas::Grava(Registro(), kControleDataInicio, QDateTime(Now().date().addDays(-10), QTime(0, 0)));
        else if (!ligado)
            Limpa(kControleDataInicio);
    };
    // Turning the quota off stores 0 in the dependent switch rather than leaving its old choice
    // behind the greyed row. Turning it on only makes that row editable.
    Linha(kCota)->OnEditValueChanged = [this](TVerticalGridRow *) {
        const bool ligado = Inteiro(kCota) != 0;
        Estado(Linha(kCotaEspecie), ligado);
        if (!ligado)
            Limpa(kCotaEspecie, 0);
    };
    Linha(kCotaAte)->OnEditValueChanged = [this](TVerticalGridRow *) { HabilitaCotaFaturamentoDias(Inteiro(kCotaAte) != 0); };
    Linha(QStringLiteral("HORA_SAIDA_FATURAMENTO"))->OnEditValueChanged = [this](TVerticalGridRow *) {
        // The test for 1 comes first, so the configuration is queried only when the manual option
        // is chosen.
        if (Inteiro(QStringLiteral("HORA_SAIDA_FATURAMENTO")) == 1 && !FaturamentoMetodoM()) {
            MessageDlg(QStringLiteral("Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\""),
                       mtWarning, mbOK, 0);
            // The automatic option is written back before Abort, since nothing after Abort runs.
            // If this write raises the change event again, the value 0 fails the test above and
            // the warning is not repeated.
            TConstrutorAbas::Grava(Registro(), QStringLiteral("HORA_SAIDA_FATURAMENTO"), 0);
            Abort();
        }
    };

    // Only document models that have a SEQUENCIAL_ROMANEIO parameter are offered. The last
    // condition repeats that restriction for the description lookup made after a choice, so the
    // list and the lookup should be changed together.
    LigaPesquisa({QStringLiteral("DESCRICAO_TERMO_COMPROMISSO"), QStringLiteral("ID_DOCUMENTO_TERMO_COMPROMISSO"),
                  QStringLiteral("DESCRICAO_TERMO_COMPROMISSO"),
                  QStringLiteral("SELECT M.ID_MODELO_DOCUMENTO Código, M.DESCRICAO Descrição\n"
                                 "  FROM MIRVO.MODELO_DOCUMENTO M\n"
                                 " WHERE EXISTS (SELECT 1 FROM MIRVO.MODELO_DOCUMENTO_PARAMETRO P\n"
                                 "                WHERE P.ID_MODELO_DOCUMENTO = M.ID_MODELO_DOCUMENTO AND P.NOME = 'SEQUENCIAL_ROMANEIO')\n"
                                 " ORDER BY M.ID_MODELO_DOCUMENTO"),
                  1, 1, 2, QStringLiteral("MIRVO.MODELO_DOCUMENTO"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_MODELO_DOCUMENTO"),
                  QStringLiteral("DESCRICAO"),
                  QStringLiteral("ID_MODELO_DOCUMENTO IN (SELECT ID_MODELO_DOCUMENTO FROM MIRVO.MODELO_DOCUMENTO_PARAMETRO"
                                 " WHERE NOME = 'SEQUENCIAL_ROMANEIO')"),
                  QStringLiteral("Termo Compromisso não cadastrado !")});
    // Here the row's column is also the key column, so the user types the code itself and the
    // validated text stays a code. The description goes to DESCRICAO_ESPECIE_MEIA_NOTA. No extra
    // condition applies, hence the empty string.
    LigaPesquisa({QStringLiteral("CODIGO_ESPECIE_MEIA_NOTA"), QStringLiteral("CODIGO_ESPECIE_MEIA_NOTA"),
                  QStringLiteral("DESCRICAO_ESPECIE_MEIA_NOTA"),
                  QStringLiteral("SELECT CODIGO_ESPECIE \"espécie titulo\", DESCRICAO Descrição\n  FROM MIRVO_FIN.ESPECIE_TITULO"), 1, 1, 2,
                  QStringLiteral("MIRVO_FIN.ESPECIE_TITULO"), QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("CODIGO_ESPECIE"),
                  QStringLiteral("DESCRICAO"), QString(), QStringLiteral("Espécie Titulo não cadastrado !")});
    // Typing here searches by description, but the key saved is ID_ESPECIE_COBRANCA: a text that
    // matches a description regardless of case stores that row's id in ESPECIE_COBRANCA_MEIA_NOTA.
    LigaPesquisa({QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"), QStringLiteral("ESPECIE_COBRANCA_MEIA_NOTA"),
                  QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"),
                  QStringLiteral("SELECT DESCRICAO Descrição, ID_ESPECIE_COBRANCA Código\n  FROM MIRVO_FIN.ESPECIE_COBRANCA"), 2, 1, 1,
                  QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_ESPECIE_COBRANCA"),
                  QStringLiteral("DESCRICAO"), QString(), QStringLiteral("Espécie Cobrança não cadastrado !")});

    // Until the record is shown, the day rows are greyed and the quota kind row shows grey.
    Estado(Linha(kCanhotoDias), false);
    Estado(Linha(kControleDataInicio), false);
    Estado(Linha(kCotaDias), false);
    // Sets the grey look only, unlike the Estado calls above; the editable and read-only flags
    // stay as they are until Mostra or the quota switch applies Estado.
    Linha(kCotaEspecie)->SetGreyed(true);
}

// Asked from the data source at each use instead of being stored, so a data set exchanged on the
// source is picked up. The result can be null, which Editando and Inteiro check for.
TDataSet *TAbaFaturamento::Registro() const
{
    return fonte_->DataSet();
}

// Guards the writes made by Limpa and by the typed-text validation, so merely showing a record in
// browse state does not alter it. No data set counts as not editing.
bool TAbaFaturamento::Editando() const
{
    TDataSet *r = Registro();
    return r && (r->State() == dsEdit || r->State() == dsInsert);
}

// Reads a column as a whole number and gives 0 for anything unusable: no data set, no such column,
// null, or text that is not an integer. " 1 " gives 1, while "S" and "1.5" give 0, so a switch
// never set reads as off.
int TAbaFaturamento::Inteiro(const QString &coluna) const
{
    TField *f = Registro() ? Registro()->FindField(coluna) : nullptr;
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsString().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Editable, read-only and greyed are changed together so that a row's look matches whether it
// accepts input. This touches the row only; the value in the record is cleared separately through
// Limpa.
void TAbaFaturamento::Estado(TVerticalGridRow *linha, bool editavel)
{
    linha->SetEditable(editavel);
    linha->SetReadOnly(!editavel);
    linha->SetGreyed(!editavel);
}

void TAbaFaturamento::Limpa(const QString &coluna, const QVariant &valor)
{
    if (Editando())
        Registro()->FieldByName(coluna)->SetValue(valor);
}

// Mostra uses this to bring the days row in line with the stored switch. With status false the
// days are also cleared, but only if the record is being edited; the switch's own handler does its
// own clearing.
void TAbaFaturamento::habilitaQuantidadeDiasPendentes(bool status)
{
    Estado(Linha(kCanhotoDias), status);
    if (!status)
        Limpa(kCanhotoDias);
}

// Shared by the limit switch's handler and by Mostra, so both apply one rule: off greys the days
// and, while editing, clears them; on leaves the stored number as it is.
void TAbaFaturamento::HabilitaCotaFaturamentoDias(bool status)
{
    Estado(Linha(kCotaDias), status);
    if (!status)
        Limpa(kCotaDias);
}

// Sets the row state only and writes nothing, so it can run on show in any record state. Storing 0
// when the quota is turned off is left to the switch's handler.
void TAbaFaturamento::HabilitaFaturamentoCota()
{
    Estado(Linha(kCotaEspecie), Inteiro(kCota) != 0);
}

void TAbaFaturamento::HabilitaControleDataFaturamento()
{
    Estado(Linha(kControleDataInicio), Inteiro(kControleData) != 0);
}

// Expects the record to be loaded already, since the rules read the switches from it. The first
// two rules change row states only; the day rules may also clear values, and run only for an
// existing record. Otherwise the day rows keep the state they had, such as the grey set by the
// constructor.
void TAbaFaturamento::Mostra(bool existente)
{
    HabilitaFaturamentoCota();
    HabilitaControleDataFaturamento();
    if (existente) {
        habilitaQuantidadeDiasPendentes(Inteiro(kCanhoto) == 1);
        HabilitaCotaFaturamentoDias(Inteiro(kCotaAte) == 1);
    }
    // Starts the record with "N" so that a rejection left from an earlier one does not hold back
    // the first check.
    MarcaEdicaoFaturamento = QStringLiteral("N");
}

// Can be called repeatedly with the same argument: a query already in the wanted state is skipped,
// so an open list is not reread. To refresh the lists, close them first and open them again.
void TAbaFaturamento::AbreListas(bool abertas)
{
    for (TFDQuery *q : {Qr_TipoCarga, Qr_ProdutoPredominante}) {
        if (abertas && !q->Active())
            q->Open();
        else if (!abertas && q->Active())
            q->Close();
    }
}

// Attaches three handlers to one button row. The search button and typed text are two ways to the
// same result, the key in p.chave and the description in p.descricao. p is captured by value
// because the handlers run long after the caller's temporary is gone.
void TAbaFaturamento::LigaPesquisa(const Pesquisa &p)
{
    TVerticalGridRow *linha = Linha(p.coluna);
    linha->OnButtonClick = [this, p](TVerticalGridRow *) {
        const QVariant escolha = abas_.Servicos().Pesquisa(p.sql, p.resultado, p.colunaPadrao, p.operador);
        // A null choice means nothing was picked, and the record keeps its current key and
        // description.
        if (escolha.isNull())
            return;
        TDataSet *reg = Registro();
        TConstrutorAbas::Grava(reg, p.chave, escolha);
        // The search returns a single value, the key, so the description is looked up again by
        // that key to keep the two columns a matching pair.
        TConstrutorAbas::Grava(reg, p.descricao,
                               abas_.Servicos().BuscaValorCampo(p.tabela, p.colunaDescricao, p.colunaChaveTabela, escolha, p.condicao));
        MarcaEdicaoFaturamento = QStringLiteral("N");
    };
    // Any change of text reopens the check, which is what ends the "S" state set after a
    // rejection.
    linha->OnChange = [this](TVerticalGridRow *, const QString &) { MarcaEdicaoFaturamento = QStringLiteral("N"); };
    // Resolves typed text to a key and description. Empty text and a match end normally; no match
    // warns and sets erro.
    linha->OnValidate = [this, p](TVerticalGridRow *, QString &texto, bool &erro, QString &) {
        if (MarcaEdicaoFaturamento != QLatin1String("N") || !Editando())
            return;
        TDataSet *reg = Registro();
        // Emptying the row is a valid way to remove the choice: key and description are cleared
        // together, with no query and no error.
        if (texto.trimmed().isEmpty()) {
            reg->FieldByName(p.chave)->Clear();
            reg->FieldByName(p.descricao)->Clear();
            return;
        }
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        // Table and column names come from the Pesquisa entry, while the typed text goes in as the
        // TEXTO parameter. UPPER on both sides ignores case. The select order matters: Fields(0)
        // is read below as the key and Fields(1) as the description.
        q.SetSQL({QStringLiteral("SELECT %1, %2 FROM %3 WHERE UPPER(%4) = UPPER(:TEXTO)")
                      .arg(p.colunaChaveTabela, p.colunaDescricao, p.tabela, p.colunaBusca)});
        q.ParamByName(QStringLiteral("TEXTO"))->SetAsString(texto.trimmed());
        q.Open();
        if (q.IsEmpty()) {
            MessageDlg(p.aviso, mtWarning, mbOK, 0);
            // Not checked again until the text changes.
            MarcaEdicaoFaturamento = QStringLiteral("S");
            reg->FieldByName(p.chave)->Clear();
            erro = true;
            return;
        }
        // Only the first row found is used, so if several share the searched text, the database's
        // order decides which key is stored.
        reg->FieldByName(p.chave)->SetValue(q.Fields(0)->Value());
        reg->FieldByName(p.descricao)->SetValue(q.Fields(1)->Value());
        // The row keeps the table's own spelling.
        texto = p.coluna == p.chave ? q.Fields(0)->AsString() : q.Fields(1)->AsString();
    };
}
