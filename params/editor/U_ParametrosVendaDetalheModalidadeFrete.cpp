/*
 * Lays out the three data-bound controls that edit one freight modality. They all work on the data
 * source passed by the caller, so the form creates no query of its own and follows that source's
 * current record. Nothing in this code loads or saves; that is left to the inherited record
 * editor.
 */
#include "U_ParametrosVendaDetalheModalidadeFrete.h"

TF_ParametrosVendaDetalheModalidadeFrete::TF_ParametrosVendaDetalheModalidadeFrete(TComponent *AOwner, TDataSource *fonte)
    : TCF_DetailGridXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheModalidadeFrete"));
    SetCaption(QStringLiteral("Detalhes Modalidade Frete"));
    SetBounds(0, 0, 480, 200);
    auto *painel = new TPanel(this, this);
    painel->SetAlign(alClient);
    auto rotulo = [&](const char *nome, const QString &texto, int y) {
        auto *l = new TLabel(this, painel);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(8, y, 90, 18);
    };
    rotulo("lbCodigo", QStringLiteral("Código"), 12);
    edCodigo = new TDBEdit(this, painel);
    edCodigo->SetName(QStringLiteral("edCodigo"));
    edCodigo->SetDataSource(fonte);
    edCodigo->SetDataField(QStringLiteral("CODIGO_MODALIDADE_FRETE"));
    edCodigo->SetBounds(100, 8, 80, 24);
    rotulo("lbDescricao", QStringLiteral("Descrição"), 44);
    edDescricao = new TDBEdit(this, painel);
    edDescricao->SetName(QStringLiteral("edDescricao"));
    edDescricao->SetDataSource(fonte);
    edDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    edDescricao->SetBounds(100, 40, 360, 24);
    rgTipoTransporte = new TDBRadioGroup(this, painel);
    rgTipoTransporte->SetName(QStringLiteral("rgTipoTransporte"));
    rgTipoTransporte->SetCaption(QStringLiteral("Tipo Transporte"));
    // Captions and stored values pair up by position, so both lists must keep the same length and
    // order: choosing "Terceiro", the second, stores "T". The captions are read as UTF-8 because
    // of the accent in the first one.
    for (const char *t : {"Próprio", "Terceiro", "-"})
        rgTipoTransporte->Items()->Add(QString::fromUtf8(t));
    for (const char *v : {"P", "T", "X"})
        rgTipoTransporte->Values()->Add(QString::fromLatin1(v));
    rgTipoTransporte->SetColumns(3);
    rgTipoTransporte->SetDataSource(fonte);
    rgTipoTransporte->SetDataField(QStringLiteral("TIPO_TRANSPORTE"));
    rgTipoTransporte->SetBounds(8, 76, 452, 58);
    FirstTabField = edCodigo;
}
