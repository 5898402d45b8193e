/*
 * Maintains the list of products exempted for one company, writing each addition and removal at
 * once. AbreProdutos has to be called first: it stores the company that the list, the search and
 * every new row then use. Adding starts a row, asks for a product, translates its code into the
 * internal key, posts and reopens; giving up the search cancels the row.
 */
#include "U_ParametrosVendaDetalheExcecoes.h"

#include <db/field.h>

#include <U_Global_Library.h>

TF_ParametrosVendaDetalheExcecoes::TF_ParametrosVendaDetalheExcecoes(TComponent *AOwner, TServicosEditor servicos)
    : TCF_DetailGridXE(AOwner), servicos_(std::move(servicos))
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheExcecoes"));
    SetCaption(QStringLiteral("Confirmação de Peso na Expedição de Tendal - Exceções"));
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 560, 400);
    // There is no separate save step here, so the base's new and save buttons are hidden and the
    // two toolbar buttons do all the work.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    Q_ParametrosProdutoExpedicao = new TFDQuery(this);
    Q_ParametrosProdutoExpedicao->setObjectName(QStringLiteral("Q_ParametrosProdutoExpedicao"));
    Q_ParametrosProdutoExpedicao->SetConnection(ConexaoModulo());
    Q_ParametrosProdutoExpedicao->SetSQL({QStringLiteral("SELECT P.CODIGO_PRODUTO, P.DESCRICAO, T.CODIGO_EMPRESA, T.SEQUENCIAL_PRODUTO,"),
                                          QStringLiteral("       T.ID_PARAMETRO_EXPEDICAO_TENDAL"),
                                          QStringLiteral("  FROM MIRVO_VEN.PARAMETRO_EXPEDICAO_TENDAL T"),
                                          QStringLiteral("  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"),
                                          QStringLiteral(" WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                          QStringLiteral(" ORDER BY P.CODIGO_PRODUTO")});
    // Not cached: every post and delete reaches the table at once; the product's columns are
    // only shown.
    Q_ParametrosProdutoExpedicao->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETRO_EXPEDICAO_TENDAL"));
    Q_ParametrosProdutoExpedicao->SetKeyFields(QStringLiteral("ID_PARAMETRO_EXPEDICAO_TENDAL"));
    Q_ParametrosProdutoExpedicao->SetProviderFlags(QStringLiteral("CODIGO_PRODUTO"), {});
    Q_ParametrosProdutoExpedicao->SetProviderFlags(QStringLiteral("DESCRICAO"), {});
    // Runs inside Insert, before the product search opens. It takes empresa_ as it stands, which
    // is 0 until AbreProdutos has been called, so rows may be added only after that call.
    Q_ParametrosProdutoExpedicao->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa_);
        ds->FieldByName(QStringLiteral("ID_PARAMETRO_EXPEDICAO_TENDAL"))
            ->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_PARAMETRO_EXPEDICAO_TENDAL")));
    };
    dsParametrosProdutoExpedicao = new TDataSource(this);
    dsParametrosProdutoExpedicao->SetDataSet(Q_ParametrosProdutoExpedicao);

    CriaBarraIncluiExclui(QStringLiteral("Inclui Matéria-Prima"), QStringLiteral("Exclui Matéria-Prima"),
                          btnAdicionarProduto, btnExcluirProduto);
    btnAdicionarProduto->OnClick = Handler(&TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick);
    btnExcluirProduto->OnClick = Handler(&TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick);

    grdProdutos = new TDBGrid(this, this);
    grdProdutos->SetName(QStringLiteral("grdProdutos"));
    grdProdutos->SetAlign(alClient);
    // The grid only displays; rows enter and leave through the two buttons, which keeps the
    // product search from being bypassed.
    grdProdutos->SetReadOnly(true);
    grdProdutos->SetDataSource(dsParametrosProdutoExpedicao);
    grdProdutos->AddColumn(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90);
    grdProdutos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380);
}

// Also serves as the refresh after an add, called with the stored company. The query is closed
// before the parameter changes so that Open runs it again for the new value.
void TF_ParametrosVendaDetalheExcecoes::AbreProdutos(int empresa)
{
    empresa_ = empresa;
    Q_ParametrosProdutoExpedicao->Close();
    Q_ParametrosProdutoExpedicao->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_ParametrosProdutoExpedicao->Open();
}

void TF_ParametrosVendaDetalheExcecoes::btnAdicionarProdutoClick(TObject *)
{
    TFDQuery *q = Q_ParametrosProdutoExpedicao;
    // The row is already in insert state while the search is open, so each way out of this method
    // has to end in Post or Cancel.
    q->Insert();
    // Products already listed for this company are left out, which is what prevents duplicates
    // here. The test includes the company, so a product exempted for company 1 is still offered
    // for company 2.
    const QVariant codigo = servicos_.Pesquisa(
        QStringLiteral("SELECT P.CODIGO_PRODUTO Código, P.DESCRICAO Descrição\n"
                       "  FROM MIRVO_VEN.PRODUTO P\n"
                       " WHERE P.TIPO_CLASSIFICACAO = 'CCO'\n"
                       "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETRO_EXPEDICAO_TENDAL T\n"
                       "                    WHERE T.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
                       "                      AND T.CODIGO_EMPRESA = %1)\n"
                       " ORDER BY P.DESCRICAO").arg(empresa_),
        1, 2, 1);
    // Without this Cancel the dataset would stay in insert state with a half-filled row holding
    // just its key and company.
    if (codigo.isNull()) {
        q->Cancel();
        return;
    }
    // The search gives back the visible CODIGO_PRODUTO, but the table refers to products by
    // SEQUENCIAL_PRODUTO, so the code is looked up before posting.
    q->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))
        ->SetValue(servicos_.BuscaValorCampo(QStringLiteral("MIRVO_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                             QStringLiteral("CODIGO_PRODUTO"), codigo, QString()));
    q->Post();
    // CODIGO_PRODUTO and DESCRICAO were never filled in the new row; they appear once the join is
    // read again, which also restores the order by code.
    AbreProdutos(empresa_);
}

void TF_ParametrosVendaDetalheExcecoes::btnExcluirProdutoClick(TObject *)
{
    // Guards Delete against a list that is closed or has no current row. The deletion goes
    // straight to the table, without a confirmation.
    if (Q_ParametrosProdutoExpedicao->Active() && !Q_ParametrosProdutoExpedicao->IsEmpty())
        Q_ParametrosProdutoExpedicao->Delete();
}
