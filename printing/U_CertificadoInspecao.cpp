/*
 * Builds the two certificate forms with their printer sizes and starting texts, and derives from
 * their controls the values a print needs. The constructors wire controls to queries without
 * opening any query here. For the order form, the print loop calls the consignee check repeatedly:
 * it refreshes the current names at every call but settles the "several consignees" answer once,
 * keeping it in form fields. The remaining methods turn edit texts and selections into times, day
 * counts and document letters, with null or 0 standing for "not given".
 */
#include "U_CertificadoInspecao.h"

#include "certificates/CertificadoComum.h"
#include "certificates/ImpressaoProtegida.h"

#include <RotinasBanco.h>

TAdrockDateTimeEdit::TAdrockDateTimeEdit(TComponent *AOwner, TWinControl *AParent)
    : TCustomEdit(AOwner, AParent)
{
}

// Tries the full form with seconds first, then hours and minutes: "7:05" fails the first pattern
// and is read by the second as 07:05:00. Unreadable text gives the same null time as an empty
// field, so callers can't tell the two apart.
QTime TAdrockDateTimeEdit::AsTime() const
{
    const QString text = Text().trimmed();
    if (text.isEmpty())
        return QTime();
    QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("H:mm"));
    // Midnight counts as "not set", so a field left at "00:00:00" gives no time.
    if (!t.isValid() || t == QTime(0, 0))
        return QTime();
    return t;
}

double TAdrockDateTimeEdit::Time() const
{
    const QTime t = AsTime();
    // Milliseconds of the day over 86400000: 06:00 is 21600000, giving 0.25. The null check is
    // needed because a null QTime has no meaningful position in the day.
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

// A null time empties the field. Midnight is written as "00:00:00", which AsTime() then reads back
// as null.
void TAdrockDateTimeEdit::SetTime(const QTime &time)
{
    SetText(time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString());
}

TF_CertificadoInspecao::TF_CertificadoInspecao(TComponent *AOwner) : TF_Print_Form5(AOwner)
{
    SetName(QStringLiteral("F_CertificadoInspecao"));
    SetCaption(QStringLiteral("Certificado de Inspeção"));

    Q_Empresa = ConsultaDaTela(this, QStringLiteral("Q_Empresa"));
    RDprint1 = new TRDprint(this);
    RDprint1->TamanhoQteColunas = 136;
    RDprint1->TamanhoQteLinhas = 44;
    RDprint1->FonteTamanhoPadrao = S17cpp;
    RDprint1->TamanhoQteLPP = Seis;
    Q_Relatorio = ConsultaDaTela(this, QStringLiteral("Q_Relatorio"));
    Q_Pedidos = ConsultaDaTela(this, QStringLiteral("Q_Pedidos"));
    DS_Pedidos = new TDataSource(this);
    DS_Pedidos->SetDataSet(Q_Pedidos);
    DBGrid2 = new TDBGrid(this, this);
    DBGrid2->SetDataSource(DS_Pedidos);
    // Adds multi-selection to the grid's existing options; assigning the flag alone would drop the
    // others.
    DBGrid2->SetOptions(DBGrid2->Options() | dgMultiSelect);
    Q_Verifica_Imprime_Dados = ConsultaDaTela(this, QStringLiteral("Q_Verifica_Imprime_Dados"));
    Q_SIF = ConsultaDaTela(this, QStringLiteral("Q_SIF"));
    RDprint2 = new TRDprint(this);
    RDprint2->TamanhoQteColunas = 92;
    RDprint2->TamanhoQteLinhas = 50;
    RDprint2->FonteTamanhoPadrao = S10cpp;
    RDprint2->TamanhoQteLPP = Seis;

    AdrockRadioGroup1 = new TRadioGroup(this, this);
    AdrockRadioGroup1->Items()->Add(QStringLiteral("Guia de Trânsito"));
    AdrockRadioGroup1->Items()->Add(QStringLiteral("Certificado Sanitário"));
    AdrockRadioGroup1->Items()->Add(QStringLiteral("Certificado Adicional"));
    // Starts on the sanitary certificate, so TipoDocumento() gives "C" until the user picks the
    // guide.
    AdrockRadioGroup1->SetItemIndex(1);
    edSerie = new TEdit(this, this);
    edGrau2 = new TEdit(this, this);
    edGrau2->SetText(QStringLiteral("GRAUS"));
    edVias = new TNumEdit(this, this);
    edGrau1 = new TEdit(this, this);
    edGrau1->SetText(QStringLiteral("0"));
    edit_notas = new TEdit(this, this);
    edit_consignatario = new TEdit(this, this);
    edit_destino = new TEdit(this, this);
    CheckBox1 = new TCheckBox(this, this);
    CheckBox1->SetCaption(QStringLiteral("Imprime Data de Validade"));
    AdrockDateTimeEdit3 = new TAdrockDateTimeEdit(this, this);
    edtPontoEmbarque = new TEdit(this, this);
    edtMarca = new TEdit(this, this);
    edtEstabelecimentoOrigem = new TEdit(this, this);
    edtRemetente = new TEdit(this, this);
    edtEmbarcador = new TEdit(this, this);
    CheckBox2 = new TCheckBox(this, this);
    CheckBox2->SetCaption(QStringLiteral("Com Desdobramento de Transferência"));
    EdtSIF = new TEdit(this, this);
    DBMemo1 = new TDBMemo(this, this);
    DBMemo1->SetDataSource(DS_Pedidos);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO_CERTIFICADO"));
    Memo1 = new TMemo(this, this);
    edObsGeral = new TEdit(this, this);
    edObsGeral->SetCharCase(ecUpperCase);
    edit_embarcador = new TEdit(this, this);
    edit_remetente = new TEdit(this, this);
    edit_data_emissao = new TDateEdit(this, this);
}

TF_CertificadoInspecao::~TF_CertificadoInspecao() = default;

// Works on whatever row Q_Relatorio stands on. The two current names are read before the early
// return, so they follow the rows even after the decision has been made; moving the return up
// would freeze them at the first row checked.
void TF_CertificadoInspecao::VerificaConsignatarioDestinoDiversos()
{
    // Under the "METODO_C" billing method the values the framed bodies handed over are the
    // baseline; otherwise whatever the print started from (its first item row).
    if (certificado::MetodoC()) {
        ConsignatarioAnterior = UltimoConsignatario;
        DestinoAnterior = UltimoDestino;
    }
    ConsignatarioAtual = Q_Relatorio->FieldByName(QStringLiteral("CONSIGNATARIO"))->AsString();
    DestinoAtual = Q_Relatorio->FieldByName(QStringLiteral("DESTINO"))->AsString();
    if (DiversosVerificado)
        return;
    // Decided once, over every item row of the print: comparing two neighbouring rows only
    // could pair one customer's consignee with another's destination.
    ConsignatarioDestinoDiversos = QuantidadeRegistros > 1 && certificado::ConsignatarioEDestinoVariam(Q_Relatorio);
    DiversosVerificado = true;
}

// Replaces character by character, so a CR LF pair becomes two blanks: "A", CR, LF, "B" stays four
// characters long. Code that has already cut the text to a column width can therefore call it
// without the width changing.
static QString removeQuebras(const QString &texto)
{
    QString s = texto;
    for (QChar &c : s)
        if (c == QChar(13) || c == QChar(10))
            c = QLatin1Char(' ');
    return s;
}

QString TF_CertificadoInspecao::RemoveQuebrasLinha(const QString &texto) const
{
    return removeQuebras(texto);
}

// 01/01/1900 gives 2. An empty or invalid date gives 0, the same as 30/12/1899 itself, and earlier
// dates are negative, so only a positive result means a usable issue date.
double TF_CertificadoInspecao::DataEmissao() const
{
    const QDate d = edit_data_emissao->Date();
    if (!d.isValid())
        return 0;
    // Day count from 30/12/1899, as the date edits of the host hold it.
    return double(QDate(1899, 12, 30).daysTo(d));
}

// Items 1 and 2 both give "C", and so does a radio group with nothing selected.
QString TF_CertificadoInspecao::TipoDocumento() const
{
    return AdrockRadioGroup1->ItemIndex() == 0 ? QStringLiteral("G") : QStringLiteral("C");
}

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(TComponent *AOwner)
    : TF_Print_Form5(AOwner)
{
    SetName(QStringLiteral("F_CertificadoInspecaoAvulsa"));
    // Creates an edit owned by and placed on this form, with its starting text. The prints send
    // these texts to paper as they stand, so a preset such as "PLACA: " appears even when the user
    // adds nothing to it.
    auto edit = [this](const QString &text) {
        auto *e = new TEdit(this, this);
        e->SetText(text);
        return e;
    };
    Edit2 = edit(QString());
    Edit3 = edit(QStringLiteral("PLACA: "));
    Edit4 = edit(QString());
    Edit5 = edit(QStringLiteral("00:00:00"));
    Edit6 = edit(QString());
    Edit7 = edit(QStringLiteral("03"));
    Q_Certificado_Avulsa = ConsultaDaTela(this, QStringLiteral("Q_Certificado_Avulsa"));
    RDprint1 = new TRDprint(this);
    RDprint1->TamanhoQteColunas = 136;
    RDprint1->TamanhoQteLinhas = 44;
    RDprint1->FonteTamanhoPadrao = S17cpp;
    Edit9 = edit(QStringLiteral("1"));
    Edit8 = edit(QString());
    Q_Empresa = ConsultaDaTela(this, QStringLiteral("Q_Empresa"));
    Edit10 = edit(QStringLiteral("0"));
    Edit11 = edit(QStringLiteral("GRAUS"));
    Edit12 = edit(QString());
    Edit13 = edit(QString());
    Edit14 = edit(QString());
    Edit15 = edit(QString());
    Memo1 = new TMemo(this, this);
}

TF_CertificadoInspecaoAvulsa::~TF_CertificadoInspecaoAvulsa() = default;

QString TF_CertificadoInspecaoAvulsa::RemoveQuebrasLinha(const QString &texto) const
{
    return removeQuebras(texto);
}
