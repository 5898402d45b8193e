/*
 * Adapts the inherited record editor to this module: menu shortcuts, an empty commit hook, an
 * add/remove bar and sorting by a clicked column. The constructor points OnCreate at this class's
 * FormCreate, which runs the inherited setup and then clears OnCommit. CriaBarraIncluiExclui and
 * CliqueTitulo are helpers that take no part in that setup; a form calls them when it needs them.
 */
#include "C_DetailGridXE.h"

#include <SqlClausulas.h>

#include <core/exceptions.h>
#include <ui/application.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>
#include <ui/uitypes.h>

TCF_DetailGridXE::TCF_DetailGridXE(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetKeyPreview(true);
    Sair1->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+F4")));
    Adiciona1->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Ins")));
    Modifica1->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Enter")));
    OnCreate = Handler(&TCF_DetailGridXE::FormCreate);
}

void TCF_DetailGridXE::FormCreate(TObject *Sender)
{
    // The inherited create must run first, or a hook it sets would survive the reset below.
    TF_DetailGrid5::FormCreate(Sender);
    // No commit hook in this module: nothing runs between applying and committing.
    OnCommit = nullptr;
}

void TCF_DetailGridXE::CriaBarraIncluiExclui(const QString &dicaInclui, const QString &dicaExclui,
                                             TSpeedButton *&inclui, TSpeedButton *&exclui)
{
    auto *painel = new TPanel(this, this);
    painel->SetAlign(alTop);
    painel->SetHeight(32);
    inclui = new TSpeedButton(this, painel);
    inclui->SetName(QStringLiteral("btnAdicionarProduto"));
    inclui->SetCaption(QStringLiteral("+"));
    inclui->SetHint(dicaInclui);
    inclui->SetBounds(8, 4, 26, 24);
    exclui = new TSpeedButton(this, painel);
    exclui->SetName(QStringLiteral("btnExcluirProduto"));
    exclui->SetCaption(QStringLiteral("-"));
    exclui->SetHint(dicaExclui);
    exclui->SetBounds(36, 4, 26, 24);
}

// Rewrites the SQL of the query behind the column's grid and reopens it; a column with no grid, or
// whose source holds no query, is ignored.
void TCF_DetailGridXE::CliqueTitulo(TColumn *Column)
{
    if (!Column || !Column->Grid())
        return;
    TDataSource *fonte = Column->Grid()->DataSource();
    auto *query = fonte ? dynamic_cast<TQuery *>(fonte->DataSet()) : nullptr;
    if (!query)
        return;
    // The previous cursor is saved and put back on both ways out, so a failed reopening does not
    // leave the hourglass on.
    const TCursor antes = ScreenCursor();
    SetScreenCursor(crHourGlass);
    try {
        const QStringList linhas = SqlClausulas::OrdenaPorCampo(
            query->SQL(), Column->FieldName(), SqlClausulas::ModoOrdenacao::ConsultaDetalhe, QString(), query);
        query->Close();
        query->SetSQL(linhas);
        query->Open();
    } catch (...) {
        SetScreenCursor(antes);
        throw;
    }
    SetScreenCursor(antes);
}
