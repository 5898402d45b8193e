/*
 * Turns form edits and dataset fields into the cell texts the layouts print, and runs the queries
 * they share: the edible check, the company name for one sender, and the stamp of document kind
 * and number on entry batches. The SQL builders return only text; the functions beside them bind
 * the parameters and run it. Statements over several orders read them from MIRVO.CLAUSULA_IN under
 * key 0, so those rows must be in place first. Where no product is found, a message is shown and
 * Abort ends the caller's run.
 */
#include "CertificadoComum.h"

#include "ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/formatting.h>
#include <ui/dialogs.h>
#include <ui/services.h>

#include <cmath>
#include <memory>

namespace certificado {

// Two indexes close in from both ends: "  AB " gives a = 2 and b = 4, so two characters are kept.
// In a text of blanks alone, a reaches b, the second loop does not run and the result is empty. A
// non-breaking space (U+00A0) is above the limit and stays.
QString Trim(const QString &texto)
{
    qsizetype a = 0;
    qsizetype b = texto.size();
    while (a < b && texto.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && texto.at(b - 1).unicode() <= 0x20)
        --b;
    return texto.mid(a, b - a);
}

bool Preenchido(const TCustomEdit *edit) { return !edit->Text().isEmpty(); }

bool NaoBranco(const TCustomEdit *edit) { return !Trim(edit->Text()).isEmpty(); }

QString CelulaPeso(double peso, int largura)
{
    // The comma in the mask turns on thousands separators and the zeros fix three decimals, so
    // 1234.5 takes nine characters and gets six blanks in front at width 15.
    return PreencheEsquerda(FormatFloat(QStringLiteral(",0.000"), peso), largura);
}

QString CelulaQuantidade(double quantidade, int largura)
{
    return PreencheEsquerda(FormatFloat(QStringLiteral(",0.00"), quantidade), largura);
}

QString CelulaVias(const TF_CertificadoInspecao &form, bool sempre)
{
    const double vias = form.edVias->Value();
    // With sempre, a count of 0 still prints as "00". Without it the empty text tells the caller
    // to leave the cell out; 3 gives "03" either way.
    if (!sempre && !(vias > 0))
        return QString();
    return FormatFloat(QStringLiteral("00"), vias);
}

QString CelulaTemperatura(const TF_CertificadoInspecao &form)
{
    return form.edGrau1->Text() + QLatin1Char(' ') + form.edGrau2->Text();
}

QString CelulaHoraLacre(const TF_CertificadoInspecao &form)
{
    const QTime t = form.AdrockDateTimeEdit3->AsTime();
    if (!t.isValid())
        return QString();
    // 30/12/1899 is day zero of the date-time count, so it only carries the time; the "tt" mask
    // prints no date.
    return FormatDateTime(QStringLiteral("tt"), QDateTime(QDate(1899, 12, 30), t));
}

CelulasData DataEmCelulas(const QDateTime &data, bool anoCurto)
{
    CelulasData c;
    c.Dia = FormatDateTime(QStringLiteral("dd"), data);
    c.Mes = NomeMes(DecodificaDataHora(data).Mes);
    c.Ano = FormatDateTime(anoCurto ? QStringLiteral("yy") : QStringLiteral("yyyy"), data);
    return c;
}

QDateTime Hoje() { return QDateTime(Now().date(), QTime(0, 0)); }

QDateTime DataDeDias(double dias)
{
    // The cast drops the time of day: 45292.75 becomes day 45292, which is 01/01/2024 at midnight.
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(dias)), QTime(0, 0));
}

namespace {

const QString semProdutos = QStringLiteral("Não há produtos para imprimir!");

// Opens the query and gives the field of its first row. The field belongs to q, so callers must
// read it while their query object is alive. Abort throws, so an empty result never reaches the
// return.
TField *primeiroComestivel(TQuery &q)
{
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(semProdutos, mtError, mbOK);
        Abort();
    }
    return q.FieldByName(QStringLiteral("COMESTIVEL"));
}

// Both markers and the restriction become part of the SQL text and are not bound as parameters, so
// pass fixed text. The restriction ends the WHERE clause and may bring parameters of its own,
// which the caller must then bind. An empty marker leaves a plain SELECT or UPDATE.
QString loteEntradaBloco(const QString &marcadorFor, const QString &marcadorUpdate,
                         const QString &restricao)
{
    const QString select = marcadorFor.isEmpty() ? QStringLiteral("SELECT")
                                                 : QStringLiteral("SELECT ") + marcadorFor;
    const QString update = marcadorUpdate.isEmpty()
                               ? QStringLiteral("   UPDATE MIRVO_PCP.LOTE_ENTRADA")
                               : QStringLiteral("   UPDATE ") + marcadorUpdate +
                                     QStringLiteral(" MIRVO_PCP.LOTE_ENTRADA");
    // The loop collects the batch ids through the order's items and updates them one by one. The
    // company is joined for its SIF: a batch whose CODIGO_SIF differs from that of the order's
    // company is not stamped.
    return QStringLiteral("DECLARE\n"
                          "  REG RECORD;\n"
                          "BEGIN\n"
                          "  FOR REG IN (") +
           select +
           QStringLiteral(" LE.ID_LOTE_ENTRADA\n"
                          "                FROM MIRVO_FIS.EMPRESA E, MIRVO_VEN.PEDIDO P,\n"
                          "                     MIRVO_VEN.ITEM_PEDIDO IP, MIRVO_VEN.ITEM_PEDIDO_LOTE IPL,\n"
                          "                     MIRVO_PCP.LOTE_ENTRADA LE\n"
                          "               WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                          "                 AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
                          "                 AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                          "                 AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
                          "                 AND E.SIF::text = LE.CODIGO_SIF\n"
                          "                 AND ") +
           restricao +
           QStringLiteral(") LOOP\n") + update +
           QStringLiteral("\n"
                          "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
                          "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
                          "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
                          "  END LOOP;\n"
                          "END;");
}

}  // namespace

void ExigeProdutos(TDataSet *produtos)
{
    // Tests the dataset as it stands and opens nothing, unlike primeiroComestivel, so the caller
    // must have opened it before.
    if (produtos->IsEmpty()) {
        MessageDlg(semProdutos, mtError, mbOK);
        Abort();
    }
}

// Over all products of the document: one edible product gives the edible geometry, whatever
// order the server returns the rows in.
QString SqlProdutoComestivelPedido()
{
    // NVL counts a product without the flag as 0. It also keeps the ordering right: nulls sort
    // first in a descending order and would otherwise come ahead of a 1.
    return QStringLiteral(
        "SELECT DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL\n"
        "  FROM MIRVO_MAT.NOTA_SAIDA NOTA, MIRVO_VEN.ITEM_SAIDA_PRODUTO ITEM, MIRVO_VEN.PRODUTO PROD\n"
        " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
        "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\n"
        "   AND NOTA.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " ORDER BY COMESTIVEL DESC");
}

QString SqlProdutoComestivelDocumento(const QString &marcador)
{
    return QStringLiteral("SELECT DISTINCT ") + (marcador.isEmpty() ? QString() : marcador + QLatin1Char(' ')) +
           QStringLiteral(
               "NVL(PROD.COMESTIVEL, 0) COMESTIVEL\n"
               "  FROM MIRVO_MAT.NOTA_SAIDA NOTA, MIRVO_VEN.ITEM_SAIDA_PRODUTO ITEM, MIRVO_VEN.PRODUTO PROD\n"
               " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
               "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\n"
               "   AND NOTA.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 0)\n"
               " ORDER BY COMESTIVEL DESC");
}

bool VerificaProdutoComestivelPedido(int sequencialPedido)
{
    auto q = NovaConsulta(SqlProdutoComestivelPedido());
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsInteger(sequencialPedido);
    // Only a value of exactly 1 counts as edible; with rows 1 and 0 the first one is 1, so a mixed
    // order is edible.
    return primeiroComestivel(*q)->AsFloat() == 1.0;
}

bool VerificaProdutoComestivelDocumento(const QString &marcador)
{
    return ComestivelDocumento(marcador) == 1;
}

int ComestivelDocumento(const QString &marcador)
{
    auto q = NovaConsulta(SqlProdutoComestivelDocumento(marcador));
    return primeiroComestivel(*q)->AsInteger();
}

QString SqlLoteEntradaLinha(const QString &marcadorFor, const QString &marcadorUpdate)
{
    // The filter goes by product and not by item, so when an order has the same product on two
    // items, the batches of both are stamped in one call.
    return loteEntradaBloco(marcadorFor, marcadorUpdate,
                            QStringLiteral("IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                                           "                 AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
}

QString SqlLoteEntradaDocumento(const QString &marcadorFor)
{
    return loteEntradaBloco(
        marcadorFor, QString(),
        QStringLiteral("IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 0)"));
}

void AtualizaLoteEntradaDocumentoLinha(const QString &tipoDocumento, int numeroDocumento,
                                       int sequencialPedido, int sequencialProduto,
                                       const QString &marcadorFor, const QString &marcadorUpdate)
{
    // The parameter names set below must match those in the block's text and in the row
    // restriction; a renamed one has to change in both places.
    auto q = NovaConsulta(SqlLoteEntradaLinha(marcadorFor, marcadorUpdate));
    q->ParamByName(QStringLiteral("TIPO_DOCUMENTO"))->SetAsString(tipoDocumento);
    q->ParamByName(QStringLiteral("NUMERO_DOCUMENTO"))->SetAsInteger(numeroDocumento);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsInteger(sequencialPedido);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetAsInteger(sequencialProduto);
    q->ExecSQL();
}

void AtualizaLoteEntradaDocumento(const QString &tipoDocumento, int numeroDocumento,
                                  const QString &marcadorFor)
{
    auto q = NovaConsulta(SqlLoteEntradaDocumento(marcadorFor));
    q->ParamByName(QStringLiteral("TIPO_DOCUMENTO"))->SetAsString(tipoDocumento);
    q->ParamByName(QStringLiteral("NUMERO_DOCUMENTO"))->SetAsInteger(numeroDocumento);
    q->ExecSQL();
}

QString SqlLoteEntradaItens(const QString &marcadorFor, const QString &marcadorUpdate)
{
    const QString update = marcadorUpdate.isEmpty() ? QStringLiteral("UPDATE MIRVO_PCP.LOTE_ENTRADA")
                                                    : QStringLiteral("UPDATE ") + marcadorUpdate +
                                                          QStringLiteral(" MIRVO_PCP.LOTE_ENTRADA");
    const QString select = marcadorFor.isEmpty() ? QStringLiteral("SELECT") : QStringLiteral("SELECT ") + marcadorFor;
    // The pairs travel in one text parameter, so the statement stays the same for any number of
    // rows. "120:7,121:9" is split at the commas, then at the colons, into (120, 7) and (121, 9).
    // Comparing whole pairs keeps product 9 of order 120 out, which two separate lists would let
    // in.
    return update + QStringLiteral(
                        "\n"
                        "   SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
                        "       NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
                        " WHERE ID_LOTE_ENTRADA IN (") +
           select +
           QStringLiteral(" LE.ID_LOTE_ENTRADA\n"
                          "          FROM MIRVO_FIS.EMPRESA E, MIRVO_VEN.PEDIDO P,\n"
                          "               MIRVO_VEN.ITEM_PEDIDO IP, MIRVO_VEN.ITEM_PEDIDO_LOTE IPL,\n"
                          "               MIRVO_PCP.LOTE_ENTRADA LE\n"
                          "         WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                          "           AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
                          "           AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                          "           AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
                          "           AND E.SIF::text = LE.CODIGO_SIF\n"
                          "           AND (IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_PRODUTO) IN\n"
                          "               (SELECT SPLIT_PART(K, ':', 1)::numeric, SPLIT_PART(K, ':', 2)::numeric\n"
                          "                  FROM UNNEST(STRING_TO_ARRAY(:ITENS, ',')) K))");
}

void AtualizaLoteEntradaItens(const QString &tipoDocumento, int numeroDocumento, const QStringList &itens,
                              const QString &marcadorFor, const QString &marcadorUpdate)
{
    if (itens.isEmpty())
        return;
    auto q = NovaConsulta(SqlLoteEntradaItens(marcadorFor, marcadorUpdate));
    q->ParamByName(QStringLiteral("TIPO_DOCUMENTO"))->SetAsString(tipoDocumento);
    q->ParamByName(QStringLiteral("NUMERO_DOCUMENTO"))->SetAsInteger(numeroDocumento);
    // A pair that occurs twice does no harm, since IN still updates each batch once.
    q->ParamByName(QStringLiteral("ITENS"))->SetAsString(itens.join(QLatin1Char(',')));
    q->ExecSQL();
}

QString ItemLoteEntrada(TDataSet *relatorio)
{
    // Plain digits without separators matter here, because the statement splits the text at ":"
    // and ",". An empty dataset gives "0:0".
    return QString::number(Inteiro(relatorio, QStringLiteral("SEQUENCIAL_PEDIDO"))) + QLatin1Char(':') +
           QString::number(Inteiro(relatorio, QStringLiteral("SEQUENCIAL_PRODUTO")));
}

QString CelulaEstabelecimentoOrigem(const TF_CertificadoInspecao &form)
{
    const QString estabelecimento = Texto(form.Q_Relatorio, QStringLiteral("ESTABELECIMENTO_ORIGEM"));
    // Only an empty field falls back to the brand and SIF; a field holding just blanks is printed
    // as it is.
    if (!estabelecimento.isEmpty())
        return estabelecimento;
    return Texto(form.Q_Relatorio, QStringLiteral("MARCA")) + QStringLiteral(" - S.I.F ") +
           Texto(form.Q_Relatorio, QStringLiteral("SIF"));
}

QString CelulaTransporte(const TF_CertificadoInspecao &form)
{
    return QStringLiteral("RODOVIARIO - ") + Texto(form.Q_Relatorio, QStringLiteral("PLACA_VEICULO"));
}

void ListaSIF(TF_CertificadoInspecao &form, TRDprint *printer, int linha, int coluna)
{
    // Reopening runs the query again, so the list does not reuse rows left from an earlier call.
    form.Q_SIF->Close();
    form.Q_SIF->Open();
    if (form.Q_SIF->IsEmpty())
        return;
    const qint32 margem = form.MargemColuna;
    try {
        for (form.Q_SIF->First(); !form.Q_SIF->Eof(); form.Q_SIF->Next()) {
            printer->ImpF(linha, form.MargemColuna + coluna,
                          QLatin1Char(' ') + form.Q_SIF->FieldByName(QStringLiteral("SIF"))->AsString(), comp17,
                          clNone);
            // The form's own margin serves as the running offset: with a margin of 0 and coluna
            // 10, the numbers go to columns 10, 15 and 20.
            form.MargemColuna += 5;
        }
    } catch (...) {
        // The margin is shared by the whole form, so it must be restored on a failure too, or
        // later printing that uses it would be shifted.
        form.MargemColuna = margem;
        throw;
    }
    form.MargemColuna = margem;
}

bool MetodoC()
{
    return LidoUmaVezPorImpressao([] {
        // The comparison is exact, so other letter case or added blanks give false.
        return ValorConfiguracao(QStringLiteral("calculo_faturamento")).toString() == QLatin1String("METODO_C");
    });
}

void RemetenteEmbarcadorNimbrel(const TF_CertificadoInspecao &form, bool comEdicao, QString &remetente,
                                QString &embarcador)
{
    const QString remetenteLinha = Texto(form.Q_Relatorio, QStringLiteral("REMETENTE"));
    // For this sender the edits are ignored, even with comEdicao.
    if (remetenteLinha != QLatin1String("MORVELU")) {
        // Each edit decides for itself: filling in only the sender leaves the shipper from the
        // row. Blanks count only in the test; the text is printed as typed.
        remetente = comEdicao && NaoBranco(form.edit_remetente) ? form.edit_remetente->Text() : remetenteLinha;
        embarcador = comEdicao && NaoBranco(form.edit_embarcador) ? form.edit_embarcador->Text()
                                                                  : Texto(form.Q_Relatorio, QStringLiteral("EMBARCADOR"));
        return;
    }
    auto q = NovaConsulta(QStringList{QStringLiteral("SELECT RAZAO_SOCIAL"), QStringLiteral("  FROM MIRVO_FIS.EMPRESA"),
                                      QStringLiteral(" WHERE CODIGO_EMPRESA = 3")});
    q->Open();
    remetente = q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
    embarcador = QStringLiteral("FRIGORIFICO NIMBREL LTDA");
}

QString NumeroSimples(double v)
{
    // Whole numbers below 1e15 fit qint64 exactly and print all their digits. The rest go through
    // the general format with 15 significant digits: 12.5 becomes "12,5" where the decimal
    // separator is a comma, and 1e15 itself prints as "1e+15".
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
}

QString Texto(TDataSet *ds, const QString &campo)
{
    // The field is looked up before the empty test, so a wrong column name shows up even when
    // there are no rows.
    TField *f = ds->FieldByName(campo);
    return ds->IsEmpty() ? QString() : f->AsString();
}

double Numero(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FieldByName(campo);
    // Returning 0 for an empty dataset lets callers add the value to page totals without a test of
    // their own.
    return ds->IsEmpty() ? 0.0 : f->AsFloat();
}

int Inteiro(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FieldByName(campo);
    // A 0 from an empty dataset looks the same as a stored 0, so callers that must tell them apart
    // have to test the dataset first.
    return ds->IsEmpty() ? 0 : f->AsInteger();
}

}  // namespace certificado
