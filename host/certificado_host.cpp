/*
 * Runs one print of a certificate or guide through a function exported by the module.
 * AmbienteImpressao::Imprime looks the entry up in a table, creates the matching form, has it open
 * its queries, copies the user's fields onto it, resets it with PreparaChamada and calls the
 * function through Chama, which outputs or drops the job by the returned code. For the load-list
 * form the chosen orders travel through MIRVO.CLAUSULA_IN under key 0, so they must be stored
 * there before the report queries open. PreparaDocumento has to come before PreparaChamada, which
 * rewinds the data it opened.
 */
#include "certificado_host.h"

#include "print_export.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <db/db.h>
#include <ui/application.h>

#include <QVariant>

#include <algorithm>

#include <libpq-fe.h>

namespace host {

// The table is generated by including LayoutsImpressao.def with both line macros defined to give
// the same initializer: the exported name as text, the description and the printer. The procedure
// argument is dropped. The vector is static and constant, so pointers to its elements stay valid
// for the whole run.
const std::vector<EntradaImpressao> &EntradasImpressao()
{
    using I = ImpressoraCertificado;
    // The module's layout lines, as the host lists them.
    static const std::vector<EntradaImpressao> entradas = {
#define ERP_LAYOUT_CERTIFICADO(exportacao, procedimento, descricao, impressora) {#exportacao, descricao, I::impressora},
#define ERP_LAYOUT_AVULSO ERP_LAYOUT_CERTIFICADO
#include <LayoutsImpressao.def>
#undef ERP_LAYOUT_AVULSO
#undef ERP_LAYOUT_CERTIFICADO
    };
    return entradas;
}

// The match is exact, including upper and lower case; an unknown name gives nullptr, which callers
// must test.
const EntradaImpressao *EntradaImpressaoPorNome(const QString &exportacao)
{
    for (const EntradaImpressao &e : EntradasImpressao())
        if (exportacao == QLatin1String(e.exportacao))
            return &e;
    return nullptr;
}

// The design is 136 x 44 at 17 cpi, six lines an inch; the full and framed layouts write cells
// up to column 154, so the width grows to 160 (rows beyond the page length are kept anyway).
void GeometriaRDprint1(TRDprint *printer)
{
    printer->TamanhoQteColunas = 160;
    printer->TamanhoQteLinhas = 44;
    printer->FonteTamanhoPadrao = S17cpp;
    printer->TamanhoQteLPP = Seis;
}

// The design is 92 x 50 at 10 cpi; the compact layouts write cells up to column 132.
void GeometriaRDprint2(TRDprint *printer)
{
    printer->TamanhoQteColunas = 136;
    printer->TamanhoQteLinhas = 50;
    printer->FonteTamanhoPadrao = S10cpp;
    printer->TamanhoQteLPP = Seis;
}

// ---- certificate form -------------------------------------------------------------------------

THostCertificadoInspecao::THostCertificadoInspecao(TComponent *AOwner) : TF_CertificadoInspecao(AOwner)
{
    // Only names, geometry and SQL texts are set here. No query is opened until PreparaDocumento
    // has bound the parameters and stored the order keys.
    RDprint1->SetName(QStringLiteral("RDprint1"));
    RDprint2->SetName(QStringLiteral("RDprint2"));
    GeometriaRDprint1(RDprint1);
    GeometriaRDprint2(RDprint2);
    Q_Empresa->SetSQLText(QStringLiteral(
        "SELECT E.CIDADE || ' - ' || E.UF AS CIDADE, E.RAZAO_SOCIAL AS NOME_EMPRESA\n"
        "  FROM MIRVO_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The fixed order matters because PreparaDocumento selects grid rows by their position in this
    // result.
    Q_Pedidos->SetSQLText(QStringLiteral(
        "SELECT P.SEQUENCIAL_PEDIDO, P.OBSERVACAO_CERTIFICADO\n"
        "  FROM MIRVO_VEN.PEDIDO P\n"
        " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
        " ORDER BY P.SEQUENCIAL_PEDIDO"));
    // NVL turns a setting that was never filled in into 0.
    Q_Verifica_Imprime_Dados->SetSQLText(QStringLiteral(
        "SELECT NVL(P.IMPRIME_DADOS_CERTIFICADO, 0) AS IMPRIME_DADOS_CERTIFICADO,\n"
        "       NVL(P.SOMA_FRETE_NOTA, 0) AS SOMA_FRETE_NOTA\n"
        "  FROM MIRVO_VEN.PARAMETROS P\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Orders of several companies can give several rows, one for each different SIF. The company
    // comes from the orders, not from a parameter.
    Q_SIF->SetSQLText(QStringLiteral(
        "SELECT DISTINCT E.SIF\n"
        "  FROM MIRVO_VEN.PEDIDO P\n"
        "  JOIN MIRVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 0)\n"
        " ORDER BY E.SIF"));
    Q_Relatorio->SetSQLText(SqlRelatorio());
}

// One row per order and product of the orders under key 0, from their issued invoices, with the
// header columns of the order's company, customer and load list on every row.
QString THostCertificadoInspecao::SqlRelatorio()
{
    // An order and product found on invoices 101, 103 and 105 shows "101 a 105" in NOTAS, while a
    // single invoice shows just its number. "DIVERSOS" appears when the invoices behind one row
    // have more than one customer or city. CONCAT_WS skips missing trailer plates, and the vehicle
    // description drops out when null, leaving "PLACA: " and the plate. A column added without an
    // aggregate must also go into GROUP BY. The final "1" sorts by the first column, the
    // description.
    return QStringLiteral(
        "SELECT COALESCE(PR.DESCRICAO_CERTIFICADO, PR.DESCRICAO_FATURAMENTO) AS DESCRICAO,\n"
        "       SUM(I.PESO) AS PESO, SUM(I.QUANTIDADE) AS QUANTIDADE,\n"
        "       MAX(PR.ESPECIE_VOLUME) AS NATUREZA_VOLUME,\n"
        "       CASE WHEN MIN(N.NOTA_SAIDA) = MAX(N.NOTA_SAIDA) THEN MIN(N.NOTA_SAIDA)::varchar\n"
        "            ELSE MIN(N.NOTA_SAIDA) || ' a ' || MAX(N.NOTA_SAIDA) END AS NOTAS,\n"
        "       CASE WHEN COUNT(DISTINCT N.CODIGO_CLIENTE) > 1 THEN 'DIVERSOS' ELSE MAX(C.RAZAO_SOCIAL) END AS CONSIGNATARIO,\n"
        "       CASE WHEN COUNT(DISTINCT C.CIDADE || C.UF) > 1 THEN 'DIVERSOS' ELSE MAX(C.CIDADE || ' - ' || C.UF) END AS DESTINO,\n"
        "       E.RAZAO_SOCIAL AS REMETENTE, E.RAZAO_SOCIAL AS EMBARCADOR,\n"
        "       E.CIDADE || ' - ' || E.UF AS PONTO_EMBARQUE, MAX(N.MARCA) AS MARCA,\n"
        "       E.ESTABELECIMENTO_ORIGEM, E.SIF::varchar AS SIF, E.SIF::varchar AS SIF_EMPRESA,\n"
        "       E.NOME_FANTASIA, E.CIDADE, E.CODIGO_EMPRESA,\n"
        "       TRIM(COALESCE(MIRVO_FRO.DESCRICAO_EQUIPAMENTO(R.CODIGO_VEICULO) || ' ', '') || 'PLACA: ' ||\n"
        "            COALESCE(R.PLACA_VEICULO, '')) AS MEIO_TRANSPORTE,\n"
        "       R.PLACA_VEICULO,\n"
        "       CONCAT_WS('/', R.PLACA_VEICULO, R.PLACA_CARRETA, R.PLACA_CARRETA2) AS PLACAS,\n"
        "       R.NUMERO_LACRE, TO_CHAR(R.DATA_SAIDA, 'HH24:MI') AS HORA_LACRE,\n"
        "       MAX(N.DATA_EMISSAO) AS DATA_EMISSAO, P.OBSERVACAO_CERTIFICADO,\n"
        "       SUM(I.QUANTIDADE) AS NUMERO_VOLUMES, MAX(PR.ESPECIE_VOLUME) AS EMBALAGEM,\n"
        "       COUNT(*) AS QTDE_ITEM_NOTA, ''::varchar AS PRODUCAO_VALIDADE_PRODUTO,\n"
        "       P.SEQUENCIAL_PEDIDO, PR.SEQUENCIAL_PRODUTO\n"
        "  FROM MIRVO_MAT.NOTA_SAIDA N\n"
        "  JOIN MIRVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
        "  JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
        "  JOIN MIRVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "  LEFT JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
        "  LEFT JOIN MIRVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
        " WHERE N.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 0)\n"
        " GROUP BY P.SEQUENCIAL_PEDIDO, P.OBSERVACAO_CERTIFICADO, PR.SEQUENCIAL_PRODUTO,\n"
        "          PR.DESCRICAO_CERTIFICADO, PR.DESCRICAO_FATURAMENTO, E.CODIGO_EMPRESA, E.RAZAO_SOCIAL,\n"
        "          E.CIDADE, E.UF, E.ESTABELECIMENTO_ORIGEM, E.SIF, E.NOME_FANTASIA, R.CODIGO_VEICULO,\n"
        "          R.PLACA_VEICULO, R.PLACA_CARRETA, R.PLACA_CARRETA2, R.NUMERO_LACRE, R.DATA_SAIDA\n"
        " ORDER BY P.SEQUENCIAL_PEDIDO, 1");
}

// Returns how many orders were stored under key 0; 0 means that the load list is empty or that
// none of the requested orders belongs to it.
int THostCertificadoInspecao::PreparaDocumento(int romaneio, const std::vector<int> &pedidos, int empresa)
{
    // Everything is closed first so that each Open below runs its query again with the new
    // parameters and keys.
    for (TQuery *q : {Q_Pedidos, Q_Relatorio, Q_Empresa, Q_Verifica_Imprime_Dados, Q_SIF})
        q->Close();
    Q_Pedidos->ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->SetAsInteger(romaneio);
    Q_Pedidos->Open();

    // The orders chosen (or else every order of the load list) go under key 0 and are the rows
    // selected in the grid, which the layouts that list the orders themselves read.
    LimpaClausulaIn(0);
    DBGrid2->ClearSelection();
    int listados = 0;
    int linha = 0;
    QList<double> chaves;
    // The row counter advances in the loop header, so it keeps step with the dataset even when an
    // order is skipped. With orders 10, 11 and 12 and only 11 requested, row 0 is passed over, row
    // 1 is selected, the key list is {11} and the result is 1.
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next(), ++linha) {
        const int pedido = Q_Pedidos->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger();
        // Only orders found in the load list can get through, so a requested number from elsewhere
        // is ignored without an error.
        if (!pedidos.empty() && std::find(pedidos.begin(), pedidos.end(), pedido) == pedidos.end())
            continue;
        chaves.append(pedido);
        DBGrid2->SelectRow(linha);
        ++listados;
    }
    // Has to happen before Q_SIF and Q_Relatorio open, since both filter on the keys stored here.
    GravaClausulaIn(0, chaves);
    // The loop left the dataset past its last row; the layouts need it back on the first.
    Q_Pedidos->First();

    // These two queries use the company passed in by the caller, whereas the report takes its
    // company columns from each order.
    Q_Empresa->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(empresa);
    Q_Empresa->Open();
    Q_Verifica_Imprime_Dados->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(empresa);
    Q_Verifica_Imprime_Dados->Open();
    Q_SIF->Open();
    Q_Relatorio->Open();
    return listados;
}

void THostCertificadoInspecao::PreparaChamada(int numeroDocumento)
{
    // A layout that sets its own geometry leaves it on the printer object: every print starts
    // from the host's.
    GeometriaRDprint1(RDprint1);
    GeometriaRDprint2(RDprint2);
    // The consignee and destination read below come from the current row, so the rewind must
    // precede them.
    Q_Relatorio->First();
    NumeroDocumento = numeroDocumento;
    QuantidadeRegistros = Q_Relatorio->RecordCount();
    MargemColuna = 0;
    LayoutAlternativo = 0;
    // "DIVERSOS" is decided anew for each document, against its first row: a document whose rows
    // all share one consignee and destination prints them.
    DiversosVerificado = false;
    ConsignatarioDestinoDiversos = false;
    // With no rows there is no field value to read, so both texts start empty.
    const QString consignatario = Q_Relatorio->IsEmpty()
        ? QString() : Q_Relatorio->FieldByName(QStringLiteral("CONSIGNATARIO"))->AsString();
    const QString destino = Q_Relatorio->IsEmpty()
        ? QString() : Q_Relatorio->FieldByName(QStringLiteral("DESTINO"))->AsString();
    // Previous, current and last value all start as the first row's, so no difference exists until
    // a later row brings one.
    ConsignatarioAnterior = ConsignatarioAtual = UltimoConsignatario = consignatario;
    DestinoAnterior = DestinoAtual = UltimoDestino = destino;
    // The totals belong to one document and would otherwise carry over into the next print on the
    // same form.
    TotalQuantidade = TotalPeso = TotalQuantidadeAnterior = TotalPesoAnterior = 0;
}

// ---- standalone form --------------------------------------------------------------------------

THostCertificadoInspecaoAvulsa::THostCertificadoInspecaoAvulsa(TComponent *AOwner)
    : TF_CertificadoInspecaoAvulsa(AOwner)
{
    RDprint1->SetName(QStringLiteral("RDprint1"));
    GeometriaRDprint1(RDprint1);
    // There is no filter or parameter: every row of the table goes on the certificate.
    Q_Certificado_Avulsa->SetSQLText(QStringLiteral(
        "SELECT T.DESCRICAO, T.PESO, T.VOLUME, T.NATUREZA\n"
        "  FROM MIRVO_VEN.TEMP_CERTIFICADO_AVULSA T"));
    Q_Empresa->SetSQLText(QStringLiteral(
        "SELECT E.CIDADE || ' - ' || E.UF AS DESCRICAO_CIDADE\n"
        "  FROM MIRVO_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
}

void THostCertificadoInspecaoAvulsa::PreparaDocumento(int empresa)
{
    // Closing first makes the reopened query pick up items typed since the last print.
    Q_Certificado_Avulsa->Close();
    Q_Empresa->Close();
    Q_Certificado_Avulsa->Open();
    Q_Empresa->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(empresa);
    Q_Empresa->Open();
}

void THostCertificadoInspecaoAvulsa::PreparaChamada()
{
    // Same rule as for the other form: geometry restored and data rewound before each call, with
    // the queries already open.
    GeometriaRDprint1(RDprint1);
    Q_Certificado_Avulsa->First();
}

// ---- the fields of the print form -------------------------------------------------------------

bool CamposImpressao::Define(const QString &nome, const QString &valor)
{
    // The name is first resolved to the member it stands for, then the value is checked and only
    // then stored, so a refused value leaves the earlier one in place. An empty value is accepted
    // for every known name and clears the field.
    QString *campo = nullptr;
    if (nome == QLatin1String("serie")) campo = &serie;
    else if (nome == QLatin1String("vias")) campo = &vias;
    else if (nome == QLatin1String("hora-lacre")) campo = &horaLacre;
    else if (nome == QLatin1String("graus")) campo = &graus;
    else if (nome == QLatin1String("unidade")) campo = &unidadeGraus;
    else if (nome == QLatin1String("notas")) campo = &notas;
    else if (nome == QLatin1String("consignatario")) campo = &consignatario;
    else if (nome == QLatin1String("destino")) campo = &destino;
    else if (nome == QLatin1String("remetente")) campo = &remetente;
    else if (nome == QLatin1String("embarcador")) campo = &embarcador;
    else if (nome == QLatin1String("sif")) campo = &sif;
    else if (nome == QLatin1String("obs-geral")) campo = &observacaoGeral;
    else if (nome == QLatin1String("memo")) campo = &memo;
    else if (nome == QLatin1String("data-emissao")) campo = &dataEmissao;
    if (!campo)
        return false;
    // Must be a whole number, as Aplica converts it later: "2" is taken, "2a" is refused.
    if (campo == &vias && !valor.isEmpty()) {
        bool ok = false;
        valor.toInt(&ok);
        if (!ok)
            return false;
    }
    // "23:59" passes and "24:00" does not.
    if (campo == &horaLacre && !valor.isEmpty() && !QTime::fromString(valor, QStringLiteral("HH:mm")).isValid())
        return false;
    // The date must exist in the calendar, so 31/02/2024 is refused. In Qt formats MM is the month
    // and mm the minutes.
    if (campo == &dataEmissao && !valor.isEmpty() && !QDate::fromString(valor, QStringLiteral("dd/MM/yyyy")).isValid())
        return false;
    *campo = valor;
    return true;
}

void CamposImpressao::Aplica(TF_CertificadoInspecao &form) const
{
    // Empty values are skipped, which is what keeps the form's own default in the control.
    auto texto = [](TCustomEdit *edit, const QString &valor) {
        if (!valor.isEmpty())
            edit->SetText(valor);
    };
    texto(form.edSerie, serie);
    // The conversions of copies, time and date rely on the checks in Define; code that fills the
    // members directly has to keep to the same formats.
    if (!vias.isEmpty())
        form.edVias->SetValue(vias.toInt());
    if (!horaLacre.isEmpty())
        form.AdrockDateTimeEdit3->SetTime(QTime::fromString(horaLacre, QStringLiteral("HH:mm")));
    texto(form.edGrau1, graus);
    texto(form.edGrau2, unidadeGraus);
    texto(form.edit_notas, notas);
    texto(form.edit_consignatario, consignatario);
    texto(form.edit_destino, destino);
    texto(form.edit_remetente, remetente);
    texto(form.edit_embarcador, embarcador);
    texto(form.EdtSIF, sif);
    // The general remark is the one text put in capitals here; an empty one stays empty and is
    // skipped.
    texto(form.edObsGeral, observacaoGeral.toUpper());
    if (!memo.isEmpty())
        form.Memo1->SetText(memo);
    if (!dataEmissao.isEmpty())
        form.edit_data_emissao->SetDate(QDate::fromString(dataEmissao, QStringLiteral("dd/MM/yyyy")));
}

// This form receives no SIF, general remark or issue date, so values given for those three have no
// effect on a standalone certificate.
void CamposImpressao::Aplica(TF_CertificadoInspecaoAvulsa &form) const
{
    auto texto = [](TCustomEdit *edit, const QString &valor) {
        if (!valor.isEmpty())
            edit->SetText(valor);
    };
    texto(form.Edit9, serie);
    // The copies go in as text padded to two digits: "2" becomes "02" and "12" stays. The empty
    // test comes first because an empty text would otherwise convert to "00" and replace the
    // default.
    texto(form.Edit7, vias.isEmpty() ? QString() : QStringLiteral("%1").arg(vias.toInt(), 2, 10, QLatin1Char('0')));
    // The edit takes seconds as well, so "14:30" becomes "14:30:00".
    texto(form.Edit5, horaLacre.isEmpty() ? QString() : horaLacre + QStringLiteral(":00"));
    texto(form.Edit10, graus);
    texto(form.Edit11, unidadeGraus);
    texto(form.Edit8, notas);
    texto(form.Edit2, consignatario);
    texto(form.Edit4, destino);
    texto(form.Edit13, remetente);
    texto(form.Edit15, embarcador);
    if (!memo.isEmpty())
        form.Memo1->SetText(memo);
}

// ---- print run --------------------------------------------------------------------------------

AmbienteImpressao::AmbienteImpressao(void *conexao)
{
    // An application object that already exists is used as it is. aplicacao_ is then left null, so
    // the destructor deletes only an object created here.
    if (!Application)
        aplicacao_ = new TApplication();
    banco_ = std::make_unique<TDatabase>();
    banco_->SetDatabaseName(NomeBancoDados);
    // The caller must pass a PostgreSQL connection handle, as the cast from void * cannot check
    // it. The forms' queries then run on that existing session.
    banco_->AdoptHandle(static_cast<PGconnHandle>(conexao));
}

AmbienteImpressao::~AmbienteImpressao()
{
    // Released by hand because members are destroyed after this body: the database would otherwise
    // outlive the application object.
    banco_.reset();
    delete aplicacao_;
}

namespace {

// Calls one exported function on an open job. The form type decides the function's signature, so
// callers pass a pointer to the shared TF_ base class, not to the host's derived class.
template <class Form>
ResultadoImpressaoHost Chama(void *entrada, Form *form, TRDprint *printer, const QString &titulo,
                             bool preview)
{
    using Entrada = int32_t (*)(Form *&);
    ResultadoImpressaoHost r;
    // The page length comes from the printer's current line count, so PreparaChamada must have
    // restored the geometry by now: 44 lines for RDprint1, 50 for RDprint2.
    printer->Abrir(titulo, preview, printer->TamanhoQteLinhas);
    // The function takes the pointer by reference and could change it; a local copy keeps the
    // caller's pointer, and so the form's ownership, untouched.
    Form *referencia = form;
    int32_t resultado = ImpressaoFalhou;
    try {
        // Nothing verifies the signature at run time: the exported function must take a form
        // pointer by reference and return a 32-bit integer.
        resultado = reinterpret_cast<Entrada>(entrada)(referencia);
    } catch (...) {
        // The module keeps its exceptions; this is only a guard for an older library.
        resultado = ImpressaoFalhou;
    }
    // Only this code outputs the job. An interruption is reported as such, and any other value
    // counts as a failure; in both cases the page count stays 0.
    if (resultado == ImpressaoConcluida) {
        r.situacao = ResultadoImpressaoHost::Impressa;
        // The pages are counted while the job is still open.
        r.paginas = printer->QuantidadePaginas();
        printer->Fechar();
    } else {
        // Stopped or failed: what was written is dropped, nothing reaches the printer.
        r.situacao = resultado == ImpressaoInterrompida ? ResultadoImpressaoHost::Interrompida
                                                        : ResultadoImpressaoHost::Falhou;
        printer->Abortar();
    }
    return r;
}

}  // namespace

ResultadoImpressaoHost AmbienteImpressao::Imprime(const std::function<void *(const char *)> &symbol,
                                                  const QString &exportacao, int romaneio,
                                                  const std::vector<int> &pedidos, int empresa,
                                                  bool preview, const CamposImpressao &campos)
{
    ResultadoImpressaoHost r;
    const EntradaImpressao *entrada = EntradaImpressaoPorNome(exportacao);
    // The lookup uses the name stored in the table, so a name outside the table never reaches
    // symbol.
    void *funcao = entrada ? symbol(entrada->exportacao) : nullptr;
    // An unknown entry and one that the library does not export end the same way, before a form is
    // created or a query runs.
    if (!funcao) {
        r.mensagem = QStringLiteral("O módulo não imprime \"%1\".").arg(exportacao);
        return r;
    }
    const QString titulo = QString::fromUtf8(entrada->descricao);
    try {
        if (entrada->impressora == ImpressoraCertificado::Avulsa) {
            // The form has no owner component, so the unique_ptr alone deletes it, also when an
            // exception leaves the block.
            std::unique_ptr<THostCertificadoInspecaoAvulsa> form(new THostCertificadoInspecaoAvulsa(nullptr));
            form->PreparaDocumento(empresa);
            campos.Aplica(*form);
            form->PreparaChamada();
            r = Chama(funcao, static_cast<TF_CertificadoInspecaoAvulsa *>(form.get()), form->RDprint1,
                      titulo, preview);
        } else {
            std::unique_ptr<THostCertificadoInspecao> form(new THostCertificadoInspecao(nullptr));
            // Without orders the run ends before a job is opened, and the status stays
            // NaoExecutada.
            if (form->PreparaDocumento(romaneio, pedidos, empresa) == 0) {
                r.mensagem = QStringLiteral("O romaneio %1 não tem pedidos.").arg(romaneio);
                return r;
            }
            // The radio group follows the exported name: one containing "Guia" or "guia" selects
            // item 0, any other item 1.
            form->AdrockRadioGroup1->SetItemIndex(exportacao.contains(QLatin1String("Guia")) ||
                                                          exportacao.contains(QLatin1String("guia"))
                                                      ? 0 : 1);
            campos.Aplica(*form);
            // The load list's number serves as the document number.
            form->PreparaChamada(romaneio);
            // Standalone entries were handled above, so whatever is not RDprint2 here belongs to
            // RDprint1.
            TRDprint *printer = entrada->impressora == ImpressoraCertificado::RDprint2 ? form->RDprint2
                                                                                       : form->RDprint1;
            r = Chama(funcao, static_cast<TF_CertificadoInspecao *>(form.get()), printer, titulo, preview);
        }
    } catch (const std::exception &e) {
        // Reached by failures of the host's own steps, such as creating the form or opening a
        // query; exceptions from the exported function are already turned into a failed result in
        // Chama.
        r.situacao = ResultadoImpressaoHost::NaoExecutada;
        r.mensagem = QString::fromUtf8(e.what());
    }
    return r;
}

}  // namespace host
