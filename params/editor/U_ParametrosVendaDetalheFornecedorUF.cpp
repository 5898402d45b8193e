/*
 * Keeps one supplier per state (UF) for the current company. The company comes from a callback,
 * asked again on each show, search and insert, so a form that stays alive follows the record being
 * edited. Adding searches the suppliers whose state is still free, checks that the chosen one is
 * active, copies its state into the row and posts; the before-post handler then checks the row
 * against the database. Updates are cached, but each add or removal applies them at once, so no
 * changes are meant to wait in the cache between clicks.
 */
#include "U_ParametrosVendaDetalheFornecedorUF.h"

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>

#include <U_Global_Library.h>

// `empresa` is stored as a function, not a value, and may return null when there is no company
// yet; each use below handles that case.
TF_ParametrosVendaDetalheFornecedorUF::TF_ParametrosVendaDetalheFornecedorUF(TComponent *AOwner, TServicosEditor servicos,
                                                                           std::function<QVariant()> empresa)
    : TF_Print_FormXE(AOwner), servicos_(std::move(servicos)), empresa_(std::move(empresa))
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheFornecedorUF"));
    SetCaption(QStringLiteral("Fornecedores por UF"));
    SetBounds(0, 0, 600, 400);

    Q_parametros_uf = new TFDQuery(this);
    Q_parametros_uf->setObjectName(QStringLiteral("Q_parametros_uf"));
    Q_parametros_uf->SetConnection(ConexaoModulo());
    Q_parametros_uf->SetSQL({QStringLiteral("SELECT P.ID_PARAMETROS_FORNECEDOR_UF, P.CODIGO_EMPRESA, P.UF, P.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL"),
                             QStringLiteral("  FROM MIRVO_VEN.PARAMETROS_FORNECEDOR_UF P"),
                             QStringLiteral("  LEFT JOIN MIRVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = P.CODIGO_FORNECEDOR"),
                             QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                             QStringLiteral(" ORDER BY 1")});
    // With cached updates, Post and Delete change only the local data. Nothing reaches the table
    // until ApplyUpdates, so any new handler that edits this query has to call it as well.
    Q_parametros_uf->SetCachedUpdates(true);
    Q_parametros_uf->SetUpdateTableName(QStringLiteral("MIRVO_VEN.PARAMETROS_FORNECEDOR_UF"));
    Q_parametros_uf->SetKeyFields(QStringLiteral("ID_PARAMETROS_FORNECEDOR_UF"));
    // The supplier's name is only shown.
    Q_parametros_uf->SetProviderFlags(QStringLiteral("RAZAO_SOCIAL"), {});
    // The key is drawn here, before posting, because the duplicate check in BeforePost needs it to
    // leave the row itself out. A null company is stored as null and not turned into 0.
    Q_parametros_uf->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_PARAMETROS_FORNECEDOR_UF"))
            ->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SEQ_PARAMETROS_FORNECEDOR_UF")));
        const QVariant e = empresa_();
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(e.isNull() ? QVariant() : QVariant(e.toDouble()));
    };
    // Two checks stand between Post and the cache: the state must not be taken for this company,
    // and it must match the supplier's own. Each shows its message and then calls Abort, which
    // stops the Post with a silent exception.
    Q_parametros_uf->BeforePost = [](TDataSet *ds) {
        TFDQuery dup;
        dup.SetConnection(ConexaoModulo());
        // Reads the table and not the cached rows, so it also notices a state that another session
        // has saved since this list was opened. Comparing the key with <> lets an existing row be
        // posted again without clashing with itself.
        dup.SetSQL({QStringLiteral("SELECT 1 FROM MIRVO_VEN.PARAMETROS_FORNECEDOR_UF"),
                    QStringLiteral(" WHERE UF = :UF AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                    QStringLiteral("   AND ID_PARAMETROS_FORNECEDOR_UF <> :ID_PARAMETROS_FORNECEDOR_UF")});
        dup.ParamByName(QStringLiteral("UF"))->SetValue(ds->FieldByName(QStringLiteral("UF"))->Value());
        dup.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
        dup.ParamByName(QStringLiteral("ID_PARAMETROS_FORNECEDOR_UF"))
            ->SetValue(ds->FieldByName(QStringLiteral("ID_PARAMETROS_FORNECEDOR_UF"))->Value());
        dup.Open();
        if (!dup.IsEmpty()) {
            MessageDlg(QStringLiteral("Atenção! Já existe um fornecedor cadastrado com esta UF, por favor Verifique!"), mtError, mbOK, 0);
            Abort();
        }
        TFDQuery uf;
        uf.SetConnection(ConexaoModulo());
        uf.SetSQL({QStringLiteral("SELECT UF FROM MIRVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR")});
        uf.ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetValue(ds->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value());
        uf.Open();
        const QString daLinha = ds->FieldByName(QStringLiteral("UF"))->AsString();
        // A supplier code that is not found skips this check. On the normal add the state was
        // copied from the same column by retornaUF, so both sides agree; a row filled in another
        // way, say SP for a supplier in PR, is refused.
        if (!uf.IsEmpty() && uf.Fields(0)->AsString() != daLinha) {
            MessageDlg(QStringLiteral("UF escolhida %1 é diferente da UF %2 do Fornecedor! Por Favor Verifique!")
                           .arg(daLinha, uf.Fields(0)->AsString()),
                       mtError, mbOK, 0);
            Abort();
        }
    };
    dsParametrosUf = new TDataSource(this);
    dsParametrosUf->SetDataSet(Q_parametros_uf);

    auto *painel = new TPanel(this, this);
    painel->SetAlign(alTop);
    painel->SetHeight(32);
    btnAdiciona = new TSpeedButton(this, painel);
    btnAdiciona->SetName(QStringLiteral("btnAdiciona"));
    btnAdiciona->SetCaption(QStringLiteral("Adiciona"));
    btnAdiciona->SetHint(QStringLiteral("Adiciona Fornecedor de UF ainda não utilizada"));
    btnAdiciona->SetBounds(8, 4, 90, 24);
    btnAdiciona->OnClick = Handler(&TF_ParametrosVendaDetalheFornecedorUF::btnAdicionaClick);
    btnExcluir = new TSpeedButton(this, painel);
    btnExcluir->SetName(QStringLiteral("btnExcluir"));
    btnExcluir->SetCaption(QStringLiteral("Exclui"));
    btnExcluir->SetHint(QStringLiteral("Exclui Fornecedor"));
    btnExcluir->SetBounds(102, 4, 90, 24);
    btnExcluir->OnClick = Handler(&TF_ParametrosVendaDetalheFornecedorUF::btnExcluirClick);

    grdFornecedorUf = new TDBGrid(this, this);
    grdFornecedorUf->SetName(QStringLiteral("grdFornecedorUf"));
    grdFornecedorUf->SetAlign(alClient);
    grdFornecedorUf->SetReadOnly(true);
    grdFornecedorUf->SetDataSource(dsParametrosUf);
    grdFornecedorUf->AddColumn(QStringLiteral("UF"), QStringLiteral("UF"), 50)->SetTitleAlignment(taCenter);
    grdFornecedorUf->AddColumn(QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Código"), 90)->SetTitleAlignment(taCenter);
    grdFornecedorUf->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 380)->SetTitleAlignment(taCenter);
}

// Gives the company as text for the search statement. Format 'f' with no decimals avoids an
// exponent: 1234567 stays "1234567", where the default number format would give "1.23457e+06".
// Null becomes the word NULL, which keeps the SQL valid but equals no row, so the search then
// excludes no supplier.
QString TF_ParametrosVendaDetalheFornecedorUF::EmpresaSql() const
{
    const QVariant e = empresa_();
    return e.isNull() ? QStringLiteral("NULL") : QString::number(e.toDouble(), 'f', 0);
}

void TF_ParametrosVendaDetalheFornecedorUF::FormShow(TObject *Sender)
{
    TF_Print_FormXE::FormShow(Sender);
    // The base form's preview, print, send and export buttons have no use in this list. Each
    // pointer is tested before use, and the exit button then moves to the left edge they leave
    // free.
    for (TControl *c : {static_cast<TControl *>(B_Visualiza), static_cast<TControl *>(B_Imprime),
                        static_cast<TControl *>(B_Envia), static_cast<TControl *>(B_Exportar)})
        if (c)
            c->SetVisible(false);
    B_Sair->SetLeft(0);
    // Reopened on each show because the company may have changed since the last one. A null
    // company gives a null parameter, which matches no row, so the list comes up empty.
    Q_parametros_uf->Close();
    const QVariant e = empresa_();
    Q_parametros_uf->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(e.isNull() ? QVariant() : QVariant(e.toDouble()));
    Q_parametros_uf->Open();
}

// Copies the supplier's state and name into the current row, which must already be in insert or
// edit state. An unknown supplier clears both fields. The name is there just for the grid, as it
// is not written to the table.
void TF_ParametrosVendaDetalheFornecedorUF::retornaUF(const QVariant &fornecedor)
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT UF, RAZAO_SOCIAL FROM MIRVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR")});
    q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetValue(fornecedor);
    q.Open();
    Q_parametros_uf->FieldByName(QStringLiteral("UF"))->SetValue(q.IsEmpty() ? QVariant() : q.Fields(0)->Value());
    Q_parametros_uf->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetValue(q.IsEmpty() ? QVariant() : q.Fields(1)->Value());
}

void TF_ParametrosVendaDetalheFornecedorUF::btnAdicionaClick(TObject *)
{
    const QString empresa = EmpresaSql();
    // A supplier is left out when it is already listed or when its state is. If the company has
    // one supplier from SP, every other supplier from SP disappears from the search too, in line
    // with the one-per-state rule.
    const QVariant codigo = servicos_.Pesquisa(
        QStringLiteral("SELECT F.CODIGO_FORNECEDOR Código, F.UF, F.RAZAO_SOCIAL \"razão social\"\n"
                       "  FROM MIRVO_MAT.FORNECEDOR F\n"
                       "  JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                       " WHERE NOT EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS_FORNECEDOR_UF P\n"
                       "                    WHERE P.CODIGO_EMPRESA = %1\n"
                       "                      AND (P.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR OR P.UF = F.UF))\n"
                       " ORDER BY F.CODIGO_FORNECEDOR").arg(empresa),
        1, 3, 3);
    if (codigo.isNull())
        return;
    const QVariant entidade = servicos_.BuscaValorCampo(QStringLiteral("MIRVO_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"),
                                                        QStringLiteral("CODIGO_FORNECEDOR"), codigo, QString());
    // A supplier without an entity is treated like an inactive one, and the null test comes first
    // so that EntidadeAtiva is asked only about a real id. The refusal comes before Insert, so
    // Abort leaves no open row behind.
    if (entidade.isNull() || servicos_.EntidadeAtiva(entidade.toDouble()) == 0) {
        MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                   mtError, mbOK, 0);
        Abort();
    }
    Q_parametros_uf->Insert();
    Q_parametros_uf->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetValue(codigo);
    // Has to come after Insert and before Post: it writes to the new row, and the before-post
    // checks read the state it sets.
    retornaUF(codigo);
    try {
        Q_parametros_uf->Post();
    } catch (...) {
        // A check that refuses the row raises out of Post with the dataset still inserting. Cancel
        // discards that row, and rethrowing lets the silent abort or the real error travel on to
        // the caller.
        Q_parametros_uf->Cancel();
        throw;
    }
    // ApplyUpdates writes the cached row to the table; CommitUpdates then clears the change log,
    // so the next add or removal does not send the same change again.
    Q_parametros_uf->ApplyUpdates();
    Q_parametros_uf->CommitUpdates();
}

void TF_ParametrosVendaDetalheFornecedorUF::btnExcluirClick(TObject *)
{
    if (!Q_parametros_uf->Active() || Q_parametros_uf->IsEmpty())
        return;
    // Any answer but Yes leaves the list as it is. This question is the last stop, since the
    // removal below is applied immediately.
    if (MessageDlg(QStringLiteral("Deseja Realmente excluir este fornecedor?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Delete takes the row out of the local data only; the two calls after it carry the removal to
    // the table and clear the log, as on adding.
    Q_parametros_uf->Delete();
    Q_parametros_uf->ApplyUpdates();
    Q_parametros_uf->CommitUpdates();
}
