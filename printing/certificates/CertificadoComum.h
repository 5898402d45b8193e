// Rules that several certificate and guide layouts share: the override tests of the form's
// edits, the number, date, copies, temperature and seal-time cells, the edible check of the
// printed orders and the stamp of the printed document on the entry batches.
#pragma once

#include "../U_CertificadoInspecao.h"

#include <core/exceptions.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace certificado {

// Trim as the layouts know it: every character up to U+0020 goes at both ends.
QString Trim(const QString &texto);

// Override tests: *filled* (the text as typed is not empty; blanks pass) and *non-blank* (the
// trimmed text is not empty).
bool Preenchido(const TCustomEdit *edit);
bool NaoBranco(const TCustomEdit *edit);

// PESO with ",0.000" and QUANTIDADE with ",0.00", right-aligned in the width (never cut).
QString CelulaPeso(double peso, int largura);
QString CelulaQuantidade(double quantidade, int largura);

// The copies of edVias formatted "00"; empty when sempre is false and the value is not above 0.
QString CelulaVias(const TF_CertificadoInspecao &form, bool sempre);
// edGrau1, one blank, edGrau2.
QString CelulaTemperatura(const TF_CertificadoInspecao &form);
// The seal time in the long time format; empty when the time is 0.
QString CelulaHoraLacre(const TF_CertificadoInspecao &form);

// The three date cells: day "DD", month name, year "YY" or "YYYY".
struct CelulasData {
    QString Dia;
    QString Mes;
    QString Ano;
};
CelulasData DataEmCelulas(const QDateTime &data, bool anoCurto);

// The workstation's date (through the module's clock) as a date-time at midnight.
QDateTime Hoje();
// A day count (from 30/12/1899) as a date-time.
QDateTime DataDeDias(double dias);

// Edible check of one order (order form): shows "Não há produtos para imprimir!" and aborts
// silently (EAbort) when the order has no invoiced product; otherwise true when the first row's
// COMESTIVEL is 1.
bool VerificaProdutoComestivelPedido(int sequencialPedido);
// Edible check over the orders under key 0 (document form), with the layout's marker.
bool VerificaProdutoComestivelDocumento(const QString &marcador);
// The same check giving the first row's COMESTIVEL as read (0 for null).
int ComestivelDocumento(const QString &marcador);
// A document needs at least one product row: without one, "Não há produtos para imprimir!" and
// a silent abort before the first cell (a blank page is never reported as printed).
void ExigeProdutos(TDataSet *produtos);
// The statement of each form (for the layouts and for tests of their markers).
QString SqlProdutoComestivelPedido();
QString SqlProdutoComestivelDocumento(const QString &marcador);

// Entry-batch stamp. Row form: the batches of one order's product; document form: those of the
// orders under key 0. marcadorFor goes after SELECT in the FOR line; marcadorUpdate, when given,
// after UPDATE. Runs in the session's transaction, without commit.
QString SqlLoteEntradaLinha(const QString &marcadorFor, const QString &marcadorUpdate = QString());
QString SqlLoteEntradaDocumento(const QString &marcadorFor);
void AtualizaLoteEntradaDocumentoLinha(const QString &tipoDocumento, int numeroDocumento,
                                       int sequencialPedido, int sequencialProduto,
                                       const QString &marcadorFor,
                                       const QString &marcadorUpdate = QString());
void AtualizaLoteEntradaDocumento(const QString &tipoDocumento, int numeroDocumento,
                                  const QString &marcadorFor);
// The row form for every printed item row at once: one statement over the order and product
// pairs ("pedido:produto"), with the same markers; nothing runs for an empty list.
QString SqlLoteEntradaItens(const QString &marcadorFor, const QString &marcadorUpdate = QString());
void AtualizaLoteEntradaItens(const QString &tipoDocumento, int numeroDocumento, const QStringList &itens,
                              const QString &marcadorFor, const QString &marcadorUpdate = QString());
// "pedido:produto" of the current row of Q_Relatorio, for the list above.
QString ItemLoteEntrada(TDataSet *relatorio);

// Page-frame cells: the origin establishment (ESTABELECIMENTO_ORIGEM, else MARCA " - S.I.F " SIF)
// and the transport ("RODOVIARIO - " PLACA_VEICULO) of the current row of Q_Relatorio.
QString CelulaEstabelecimentoOrigem(const TF_CertificadoInspecao &form);
QString CelulaTransporte(const TF_CertificadoInspecao &form);
// The SIF list: Q_SIF closed and reopened, each number (after a blank) at the row and the column
// counted from MargemColuna, the next 5 columns further; MargemColuna is back when it returns.
void ListaSIF(TF_CertificadoInspecao &form, TRDprint *printer, int linha, int coluna);
// The form a layout's entry prints from; "Formulário do certificado não informado." without one.
template <class Formulario>
Formulario &FormularioInformado(Formulario *form)
{
    if (!form)
        throw Exception(QStringLiteral("Formulário do certificado não informado."));
    return *form;
}

// Sender and shipper of the Nimbrel layouts: the plant "MORVELU" ships in the name of company 3
// ("" when there is none) and of the Nimbrel packing house; any other sender prints REMETENTE and
// EMBARCADOR of the current row of Q_Relatorio, or, with comEdicao, the non-blank edits instead.
void RemetenteEmbarcadorNimbrel(const TF_CertificadoInspecao &form, bool comEdicao, QString &remetente,
                                QString &embarcador);
// A number as plain digits (no thousands separator), as the invoice number prints.
QString NumeroSimples(double v);

// "calculo_faturamento" is "METODO_C".
bool MetodoC();

// A field of the dataset's current row as text or number; an empty dataset reads "" and 0.
QString Texto(TDataSet *ds, const QString &campo);
double Numero(TDataSet *ds, const QString &campo);
int Inteiro(TDataSet *ds, const QString &campo);

}  // namespace certificado
