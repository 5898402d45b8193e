/*
 * Lists the stations of one company that hold one of two permissions, and lets the user add or
 * remove them with immediate effect. v_caixaria selects the permission and is read on show, on
 * every reopen and on adding, so it has to be set before the form is shown. The add button
 * searches for stations still without that permission, posts a row carrying just that flag and
 * reopens the list. The company is fixed when the form is constructed.
 */
#include "U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"

#include <db/field.h>

#include <U_Global_Library.h>

TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(
    TComponent *AOwner, TServicosEditor servicos, int empresa)
    : TCF_DetailGridXE(AOwner), servicos_(std::move(servicos)), empresa_(empresa)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheEstacoesTrabalhoExpedicao"));
    SetCaption(QStringLiteral("Estações de Trabalho - Expedição"));
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 560, 400);
    // Each add posts and each removal deletes straight away, which leaves nothing for the base's
    // new and save buttons to do.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    Q_ParametrosEstacao = new TFDQuery(this);
    Q_ParametrosEstacao->setObjectName(QStringLiteral("Q_ParametrosEstacao"));
    Q_ParametrosEstacao->SetConnection(ConexaoModulo());
    // Each kind has a pair of parameters: a FILTRA switch and the value wanted. A switch other
    // than 1 makes its whole condition true, so one statement serves both lists. The inner join
    // supplies the station names and drops rows whose PARAMETRO_BALANCA record is gone.
    Q_ParametrosEstacao->SetSQL({QStringLiteral("SELECT E.ID_PARAMETRO_ESTACAO_EXPEDICAO, E.ID_PARAMETRO_BALANCA, E.CODIGO_EMPRESA,"),
                                 QStringLiteral("       E.PERMITE_CARNE_COM_OSSO, E.PERMITE_CAIXARIA, B.ESTACAO, B.NOME_ALIAS"),
                                 QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_ESTACAO_EXPEDICAO E"),
                                 QStringLiteral("  JOIN MIRVO_PCP.PARAMETRO_BALANCA B ON B.ID_PARAMETRO_BALANCA = E.ID_PARAMETRO_BALANCA"),
                                 QStringLiteral(" WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                 QStringLiteral("   AND (:FILTRA_CARNE_OSSO <> 1 OR E.PERMITE_CARNE_COM_OSSO = :PERMITE_CARNE_COM_OSSO)"),
                                 QStringLiteral("   AND (:FILTRA_CAIXARIA <> 1 OR E.PERMITE_CAIXARIA = :PERMITE_CAIXARIA)"),
                                 QStringLiteral(" ORDER BY B.ESTACAO")});
    Q_ParametrosEstacao->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_ESTACAO_EXPEDICAO"));
    Q_ParametrosEstacao->SetKeyFields(QStringLiteral("ID_PARAMETRO_ESTACAO_EXPEDICAO"));
    // ESTACAO and NOME_ALIAS come from the joined table. With empty provider flags they stay out
    // of the statements generated for PARAMETROS_ESTACAO_EXPEDICAO, which has to be written
    // without them.
    Q_ParametrosEstacao->SetProviderFlags(QStringLiteral("ESTACAO"), {});
    Q_ParametrosEstacao->SetProviderFlags(QStringLiteral("NOME_ALIAS"), {});
    // Fills the key and the company as soon as a row is started, so the add handler has only the
    // station and the flags left to set.
    Q_ParametrosEstacao->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa_);
        ds->FieldByName(QStringLiteral("ID_PARAMETRO_ESTACAO_EXPEDICAO"))
            ->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_PARAMETRO_ESTACAO_EXPEDICAO")));
    };
    dsParametrosEstacao = new TDataSource(this);
    dsParametrosEstacao->SetDataSet(Q_ParametrosEstacao);

    CriaBarraIncluiExclui(QStringLiteral("Inclui Estação de Trabalho"), QStringLiteral("Exclui Estação de Trabalho"),
                          btnAdicionarProduto, btnExcluirProduto);
    btnAdicionarProduto->OnClick = Handler(&TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick);
    btnExcluirProduto->OnClick = Handler(&TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick);

    grdEstacoes = new TDBGrid(this, this);
    grdEstacoes->SetName(QStringLiteral("grdEstacoes"));
    grdEstacoes->SetAlign(alClient);
    grdEstacoes->SetReadOnly(true);
    grdEstacoes->SetDataSource(dsParametrosEstacao);
    grdEstacoes->AddColumn(QStringLiteral("ESTACAO"), QStringLiteral("Nome Computador"), 220);
    grdEstacoes->AddColumn(QStringLiteral("NOME_ALIAS"), QStringLiteral("Estação de Trabalho"), 260);
}

// The caption and the contents both depend on v_caixaria, so they are settled here and not in the
// constructor, where the caller has had no chance to set it.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::FormShow(TObject *Sender)
{
    TCF_DetailGridXE::FormShow(Sender);
    SetCaption(v_caixaria == 1 ? QStringLiteral("Estações de Trabalho Permitidas - Caixaria")
                               : QStringLiteral("Estações de Trabalho Permitidas - Carne com Osso"));
    Reabre();
}

// Exactly one filter is switched on. With v_caixaria = 1 the caixaria pair is 1/1 and the carne
// pair 0/0: the carne condition passes through 0 <> 1 and only rows with PERMITE_CAIXARIA = 1
// remain. Any other value swaps the pairs. The query is closed first so that the new parameters
// take effect on opening.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Reabre()
{
    const bool caixaria = v_caixaria == 1;
    TFDQuery *q = Q_ParametrosEstacao;
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa_);
    q->ParamByName(QStringLiteral("FILTRA_CAIXARIA"))->SetValue(caixaria ? 1 : 0);
    q->ParamByName(QStringLiteral("PERMITE_CAIXARIA"))->SetValue(caixaria ? 1 : 0);
    q->ParamByName(QStringLiteral("FILTRA_CARNE_OSSO"))->SetValue(caixaria ? 0 : 1);
    q->ParamByName(QStringLiteral("PERMITE_CARNE_COM_OSSO"))->SetValue(caixaria ? 0 : 1);
    q->Open();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick(TObject *)
{
    // A column name cannot be a bound parameter, so it is put into the search text as %2. It is
    // one of these two fixed names, and the same variable later picks the field to set.
    const QString flag = v_caixaria == 1 ? QStringLiteral("PERMITE_CAIXARIA") : QStringLiteral("PERMITE_CARNE_COM_OSSO");
    // NOT EXISTS looks at the chosen flag alone, so a station that already has a row for the other
    // kind is still offered and then gets a second row.
    const QVariant id = servicos_.Pesquisa(
        QStringLiteral("SELECT B.ESTACAO \"nome computador\", B.NOME_ALIAS \"estação de trabalho\", B.ID_PARAMETRO_BALANCA Id\n"
                       "  FROM MIRVO_PCP.PARAMETRO_BALANCA B\n"
                       " WHERE B.CODIGO_EMPRESA = %1\n"
                       "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_ESTACAO_EXPEDICAO E\n"
                       "                    WHERE E.ID_PARAMETRO_BALANCA = B.ID_PARAMETRO_BALANCA\n"
                       "                      AND E.%2 = 1)\n"
                       " ORDER BY B.NOME_ALIAS").arg(empresa_).arg(flag),
        3, 2, 1);
    // A null result counts as no choice; as no row has been started yet, there is nothing to
    // cancel.
    if (id.isNull())
        return;
    TFDQuery *q = Q_ParametrosEstacao;
    q->Insert();
    q->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA"))->SetValue(id);
    // Both flags are cleared before the chosen one is set, and this order matters: for bone-in
    // meat they go 0, 0 and then PERMITE_CARNE_COM_OSSO = 1. Clearing last would wipe the choice.
    q->FieldByName(QStringLiteral("PERMITE_CAIXARIA"))->SetValue(0);
    q->FieldByName(QStringLiteral("PERMITE_CARNE_COM_OSSO"))->SetValue(0);
    q->FieldByName(flag)->SetValue(1);
    q->Post();
    // The posted row has no station names, since they come from the join; reopening fetches them
    // and puts the row in its sorted place.
    Reabre();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick(TObject *)
{
    // Delete needs a current row, so a closed or empty list is left alone. The row goes without a
    // question, and no reopen is needed because the dataset drops it itself.
    if (Q_ParametrosEstacao->Active() && !Q_ParametrosEstacao->IsEmpty())
        Q_ParametrosEstacao->Delete();
}
