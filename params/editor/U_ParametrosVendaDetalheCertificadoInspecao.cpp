/*
 * Builds a form around one row of the data source handed in, showing its key as plain text and its
 * two observation texts as memos, with key handling that steps aside while a memo has the focus.
 */
#include "U_ParametrosVendaDetalheCertificadoInspecao.h"

// The three bound controls share `fonte`, so they follow whichever row its dataset stands on.
// Nothing here opens, positions or posts that dataset; this is left to the caller.
TF_ParametrosVendaDetalheCertificadoInspecao::TF_ParametrosVendaDetalheCertificadoInspecao(TComponent *AOwner,
                                                                                           TDataSource *fonte)
    : TCF_DetailGridXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheCertificadoInspecao"));
    SetCaption(QStringLiteral("Detalhes Observação Certificado Inspeção Sanitária"));
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 640, 420);
    auto *painel = new TPanel(this, this);
    painel->SetAlign(alClient);
    // Captions are 300 wide unless changed. The one for the code is cut to 104, so it ends at 8 +
    // 104 = 112, just before txCodigo at 120; at full width it would run across the value.
    auto rotulo = [&](const char *nome, const QString &texto, int y) {
        auto *l = new TLabel(this, painel);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(8, y, 300, 18);
        return l;
    };
    // The code's value stands on the caption's row.
    rotulo("lbCodigo", QStringLiteral("Código"), 8)->SetWidth(104);
    txCodigo = new TDBText(this, painel);
    txCodigo->SetName(QStringLiteral("txCodigo"));
    txCodigo->SetDataSource(fonte);
    txCodigo->SetDataField(QStringLiteral("ID_PARAMETROS_OBS_CERTIFICADO"));
    txCodigo->SetBounds(120, 8, 120, 18);
    rotulo("lbObservacaoGeral", QStringLiteral("Observação Geral"), 34);
    mmObservacaoGeral = new TDBMemo(this, painel);
    mmObservacaoGeral->SetName(QStringLiteral("mmObservacaoGeral"));
    mmObservacaoGeral->SetDataSource(fonte);
    mmObservacaoGeral->SetDataField(QStringLiteral("OBSERVACAO_GERAL"));
    mmObservacaoGeral->SetScrollBars(ssVertical);
    mmObservacaoGeral->SetBounds(8, 54, 600, 110);
    rotulo("lbObservacaoCorpo", QStringLiteral("Observação Corpo"), 172);
    mmObservacaoCorpo = new TDBMemo(this, painel);
    mmObservacaoCorpo->SetName(QStringLiteral("mmObservacaoCorpo"));
    mmObservacaoCorpo->SetDataSource(fonte);
    mmObservacaoCorpo->SetDataField(QStringLiteral("OBSERVACAO_CORPO"));
    mmObservacaoCorpo->SetScrollBars(ssVertical);
    mmObservacaoCorpo->SetBounds(8, 192, 600, 150);
    FirstTabField = mmObservacaoGeral;
}

void TF_ParametrosVendaDetalheCertificadoInspecao::FormKeyPress(TObject *Sender, QChar &Key)
{
    // With a memo focused, the base handler is skipped for every key, not only Enter. Other
    // controls keep the base behaviour.
    if (dynamic_cast<TDBMemo *>(ActiveControl()))
        return;
    TCF_DetailGridXE::FormKeyPress(Sender, Key);
}
