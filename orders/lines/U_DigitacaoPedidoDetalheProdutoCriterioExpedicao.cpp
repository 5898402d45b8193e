/*
 * Edits one record of the dataset held by the caller's criteria object, with the inputs bound to
 * that object's data source. Showing the form reads the object's production and validity radios to
 * turn the date panel on or off. Saving then takes that panel's visibility as the sign of which
 * inputs are mandatory, so it relies on the show having run first. The base class's save is
 * reached only when the checks pass.
 */
#include "U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <C_CriaComponente.h>
#include <core/exceptions.h>
#include <ui/application.h>
#include <ui/dialogs.h>

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;

namespace {

}   // namespace

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TComponent *AOwner, TCriteriosExpedicao &criterios)
    : TF_DetailGrid5(AOwner), Criterios(criterios)
{
    SetName(QStringLiteral("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"));
    SetCaption(QStringLiteral("Detalhes Critério Expedição"));
    SetBounds(0, 0, 380, 220);
    F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = this;
    ClearOnDestroy(&F_DigitacaoPedidoDetalheProdutoCriterioExpedicao);
    TDataSource *ds = criterios.DS_CriterioExpedicao;

    pnlData = new TPanel(this, this);
    pnlData->SetName(QStringLiteral("pnlData"));
    pnlData->SetBevelOuter(bvNone);
    pnlData->SetBounds(0, 40, 380, 56);
    Rotulo(this, pnlData, "Label1", QStringLiteral("Data Inicial"), 8, 4, 110);
    Rotulo(this, pnlData, "Label2", QStringLiteral("Data Final"), 190, 4, 110);
    // Both date edits are placed relative to pnlData, so hiding the panel hides them and their
    // captions together.
    auto campoData = [&](const char *nome, const char *campo, int x) {
        auto *e = new TDBDateEdit(this, pnlData);
        e->SetName(QString::fromLatin1(nome));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(campo));
        e->SetBounds(x, 24, 110, 22);
        return e;
    };
    AdrockDBDateTimeEdit1 = campoData("AdrockDBDateTimeEdit1", "DATA_INICIAL", 8);
    AdrockDBDateTimeEdit2 = campoData("AdrockDBDateTimeEdit2", "DATA_FINAL", 190);

    pnlNumeroLote = new TPanel(this, this);
    pnlNumeroLote->SetName(QStringLiteral("pnlNumeroLote"));
    pnlNumeroLote->SetBevelOuter(bvNone);
    pnlNumeroLote->SetBounds(0, 98, 380, 52);
    Rotulo(this, pnlNumeroLote, "Label3", QStringLiteral("Número Lote"), 8, 4, 110);
    DBEdit1 = new TDBEdit(this, pnlNumeroLote);
    DBEdit1->SetName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(ds);
    DBEdit1->SetDataField(QStringLiteral("NUMERO_LOTE"));
    DBEdit1->SetBounds(8, 24, 170, 22);

    Rotulo(this, this, "Label4", QStringLiteral("Quantidade"), 8, 154, 110);
    DBEdit4 = new TDBEdit(this, this);
    DBEdit4->SetName(QStringLiteral("DBEdit4"));
    DBEdit4->SetDataSource(ds);
    DBEdit4->SetDataField(QStringLiteral("QUANTIDADE"));
    DBEdit4->SetBounds(8, 174, 110, 22);
    FirstTabField = AdrockDBDateTimeEdit1;
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() = default;

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(TObject *Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Criterios.criterio = 1;
    // Only a new record gets default dates; opening an existing one keeps what it has. Both fields
    // are filled whatever the criterion, because this runs before the radios are read.
    if (MainTable && MainTable->State() == dsInsert) {
        // The workstation's day, through the layer's clock.
        const QDateTime hoje(Now().date(), QTime(0, 0));
        MainTable->FieldByName(QStringLiteral("DATA_INICIAL"))->SetValue(hoje);
        MainTable->FieldByName(QStringLiteral("DATA_FINAL"))->SetValue(hoje);
    }
    // This visibility is also the mode flag that B_GravaClick tests.
    pnlData->SetVisible(Criterios.RBDataProducao->Checked() || Criterios.RbDataValidade->Checked());
    pnlNumeroLote->Show();
    // The cast gives both branches of the conditional a common pointer type. Focus must start on
    // the lot number when the date edits are hidden.
    FirstTabField = pnlData->Visible() ? static_cast<TWinControl *>(AdrockDBDateTimeEdit1) : DBEdit1;
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(TObject *Sender)
{
    // Leaves by exception, so a failed check stops the later checks and the base save. The message
    // comes first, then focus goes to the offending input if it can take it.
    auto recusa = [](const QString &texto, TWinControl *campo) {
        MessageDlg(texto, mtInformation, mbOK);
        if (campo->CanFocus())
            campo->SetFocus();
        throw EAbort();
    };
    if (pnlData->Visible()) {
        // A date typed only in part reads as no date.
        const QDate inicial = AdrockDBDateTimeEdit1->Date(), final_ = AdrockDBDateTimeEdit2->Date();
        if (!inicial.isValid())
            recusa(QStringLiteral("Data Inicial Deve Ser Preenchida."), AdrockDBDateTimeEdit1);
        if (!final_.isValid())
            recusa(QStringLiteral("Data Final Deve Ser Preenchida."), AdrockDBDateTimeEdit2);
        // Equal dates pass, so the same-day range given to a new record is valid: the 10th to the
        // 10th is accepted, the 10th to the 9th is refused.
        if (final_ < inicial)
            recusa(QStringLiteral("Data Inicial Deve Ser Menor Que a Data Final"), AdrockDBDateTimeEdit1);
    } else if (DBEdit1->Text().trimmed().isEmpty()) {
        // The text is trimmed, so a lot number made only of spaces counts as empty.
        recusa(QStringLiteral("Número do Lote dev ser Preenchido."), DBEdit1);
    }
    TF_DetailGrid5::B_GravaClick(Sender);
}
