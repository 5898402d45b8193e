// The host's certificate forms as the print procedures read them.
//
// The host owns the screens from which the user prints a sanitary certificate or a transit
// guide: TF_CertificadoInspecao (the orders of a load list, their item rows and a set of
// override fields) and TF_CertificadoInspecaoAvulsa (items typed by hand). Host and module share
// these declarations: the host derives its screens from them (adding its own controls, query
// texts and handlers) and hands a reference to its variable holding the form to an export; the
// module only reads and writes the members below and never creates or frees such a form.
//
// Before calling a print procedure the host has:
//   1. opened the print job of the printer object the layout uses (RDprint1 or RDprint2);
//   2. listed the orders to print under key 0 of MIRVO.CLAUSULA_IN;
//   3. opened Q_Relatorio (item rows with the columns the layout reads), Q_Empresa,
//      Q_Verifica_Imprime_Dados and Q_Pedidos;
//   4. set NumeroDocumento, QuantidadeRegistros, MargemColuna and LayoutAlternativo.
// After the call it closes the job (print or preview), also when the procedure raised.
#pragma once

#include <C_NumEdit.h>
#include <C_Print_Form5.h>
#include <db/db.h>
#include <print/rdprint.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <QDateTime>
#include <QString>

// Time edit of the seal time: the text "hh:nn:ss". Time() is 0 when no time is set (an empty
// text, or midnight) and otherwise the fraction of the day.
class TAdrockDateTimeEdit : public TCustomEdit {
public:
    explicit TAdrockDateTimeEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    double Time() const;
    QTime AsTime() const;   // null when Time() is 0
    void SetTime(const QTime &time);
};

class TF_CertificadoInspecao : public TF_Print_Form5 {
public:
    explicit TF_CertificadoInspecao(TComponent *AOwner);
    ~TF_CertificadoInspecao() override;

    // Published components, in the order the prints know them.
    TQuery *Q_Empresa;                   // issuing company: CIDADE, NOME_EMPRESA
    TRDprint *RDprint1;                  // full and framed layouts: 136 x 44, S17cpp, Seis
    TQuery *Q_Relatorio;                 // the item rows, open when a print is called
    TDataSource *DS_Pedidos;
    TDBGrid *DBGrid2;                    // the load list's orders, multi-selection
    TQuery *Q_Pedidos;                   // SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO
    TQuery *Q_Verifica_Imprime_Dados;    // IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA
    TQuery *Q_SIF;                       // distinct SIF of the orders under key 0
    TRDprint *RDprint2;                  // compact layouts: 92 x 50, S10cpp
    TRadioGroup *AdrockRadioGroup1;      // 0 "Guia de Trânsito", 1 "Certificado Sanitário", 2 ...
    TEdit *edSerie;
    TEdit *edGrau2;                      // temperature unit, "GRAUS"
    TNumEdit *edVias;                    // copies
    TEdit *edGrau1;                      // temperature value, "0"
    TEdit *edit_notas;
    TEdit *edit_consignatario;
    TEdit *edit_destino;
    TCheckBox *CheckBox1;                // "Imprime Data de Validade"
    TAdrockDateTimeEdit *AdrockDateTimeEdit3;   // seal time
    TEdit *edtPontoEmbarque;
    TEdit *edtMarca;
    TEdit *edtEstabelecimentoOrigem;
    TEdit *edtRemetente;
    TEdit *edtEmbarcador;
    TCheckBox *CheckBox2;                // "Com Desdobramento de Transferência"
    TEdit *EdtSIF;
    TDBMemo *DBMemo1;                    // OBSERVACAO_CERTIFICADO of the current order
    TMemo *Memo1;                        // "Observações Corpo"
    TEdit *edObsGeral;                   // "Observação Geral", upper case
    TEdit *edit_embarcador;
    TEdit *edit_remetente;
    TDateEdit *edit_data_emissao;        // issue date; empty = no date

    // Plain fields.
    qint32 MargemColuna = 0;
    bool ConsignatarioDestinoDiversos = false;
    bool DiversosVerificado = false;
    QString ConsignatarioAnterior;
    QString ConsignatarioAtual;
    QString DestinoAnterior;
    QString DestinoAtual;
    double TotalQuantidadeAnterior = 0;
    double TotalPesoAnterior = 0;
    QString UltimoConsignatario;
    QString UltimoDestino;
    double TotalQuantidade = 0;
    double TotalPeso = 0;
    qint32 NumeroDocumento = 0;
    qint32 QuantidadeRegistros = 0;
    qint32 LayoutAlternativo = 0;

    // Decides ConsignatarioDestinoDiversos once (until DiversosVerificado is cleared); called
    // after each printed item row, with Q_Relatorio already on the next row.
    void VerificaConsignatarioDestinoDiversos();
    // Every carriage return and line feed becomes one blank; the length is unchanged.
    QString RemoveQuebrasLinha(const QString &texto) const;

    // Page frames written as form methods: each reads only the form and prints one frame, every
    // column counted from MargemColuna. The certificate's is defined with the certificate
    // layouts, the guides' with the guide layouts.
    void ImprimeMolduraCertificadoFenzolo();
    void ImprimeMolduraGuiaVarusi();
    void ImprimeMolduraGuiaFenzolo();
    void ImprimeMolduraGuiaDadosCertificado();
    void ImprimeMolduraGuiaCaldeo();

    // The issue date as a day count: 0 or less when none was given.
    double DataEmissao() const;
    // "G" for a transit guide (item 0), "C" for every other kind.
    QString TipoDocumento() const;
};

class TF_CertificadoInspecaoAvulsa : public TF_Print_Form5 {
public:
    explicit TF_CertificadoInspecaoAvulsa(TComponent *AOwner);
    ~TF_CertificadoInspecaoAvulsa() override;

    TEdit *Edit2;                 // "Consignatário:"
    TEdit *Edit3;                 // "Meio de Transporte:", "PLACA: "
    TEdit *Edit4;                 // "Destino:"
    TEdit *Edit5;                 // "Hora de Lacração do veículo:", "00:00:00"
    TEdit *Edit6;                 // "Nº dop Lacre:"
    TEdit *Edit7;                 // "Quantidade de via(s):", "03"
    TQuery *Q_Certificado_Avulsa; // DESCRICAO, PESO, VOLUME, NATUREZA
    TRDprint *RDprint1;           // 136 x 44, S17cpp
    TEdit *Edit9;                 // "Série", "1"
    TEdit *Edit8;                 // "Nota Fiscal Nº"
    TQuery *Q_Empresa;            // DESCRICAO_CIDADE
    TEdit *Edit10;                // "Graus", "0"
    TEdit *Edit11;                // unit, "GRAUS"
    TEdit *Edit12;                // "Ponto de Embarque:"
    TEdit *Edit13;                // "Remetente:"
    TEdit *Edit14;                // "Estabelecimento de Origem:"
    TEdit *Edit15;                // "Embarcador:"
    TMemo *Memo1;                 // "Observação"

    QString RemoveQuebrasLinha(const QString &texto) const;
};
