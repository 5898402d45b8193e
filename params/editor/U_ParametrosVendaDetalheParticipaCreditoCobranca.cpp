/*
 * Lists the head companies in a grid and writes one flag to the database each time a row is ticked
 * or unticked. The grid raises OnCheckChanging before the tick changes, the handler passes the row
 * to columnIncluirPropertiesEditValueChanged, and that runs a separate UPDATE. If the UPDATE
 * fails, the tick is refused. The list query keeps its own edits in its cache, which this code
 * does not apply.
 */
#include "U_ParametrosVendaDetalheParticipaCreditoCobranca.h"

#include <U_Global_Library.h>

#include <db/field.h>

TF_ParametrosVendaDetalheParticipaCreditoCobranca::TF_ParametrosVendaDetalheParticipaCreditoCobranca(TComponent *AOwner)
    : TCF_Single_FormXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheParticipaCreditoCobranca"));
    SetCaption(QStringLiteral("Participa Crédito e Cobrança"));
    SetBounds(0, 0, 640, 400);

    // Head companies only: a company that is some company's branch is never listed.
    Q_EmpresaFilial = new TFDQuery(this);
    Q_EmpresaFilial->setObjectName(QStringLiteral("Q_EmpresaFilial"));
    Q_EmpresaFilial->SetConnection(ConexaoModulo());
    Q_EmpresaFilial->SetSQL({QStringLiteral("SELECT E.CODIGO_EMPRESA \"Codigo\", E.RAZAO_SOCIAL \"Razão_Social\","),
                             QStringLiteral("       E.NOME_FANTASIA \"Nome Fantasia\", E.CGC, E.PARTICIPA_CREDITO_COBRANCA"),
                             QStringLiteral("  FROM MIRVO_FIS.EMPRESA E"),
                             QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM MIRVO_FIS.FILIAL F"),
                             QStringLiteral("                    WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)"),
                             QStringLiteral(" ORDER BY E.CODIGO_EMPRESA")});
    // The ticks live in the cache only for the display; the statement of each tick writes them.
    Q_EmpresaFilial->SetCachedUpdates(true);
    dsEmpresaFilial = new TDataSource(this);
    dsEmpresaFilial->SetDataSet(Q_EmpresaFilial);

    gridEmpresaFilial = new TDBGrid(this, this);
    gridEmpresaFilial->SetName(QStringLiteral("gridEmpresaFilial"));
    gridEmpresaFilial->SetAlign(alClient);
    gridEmpresaFilial->SetDataSource(dsEmpresaFilial);
    gridEmpresaFilial->AddColumn(QStringLiteral("Codigo"), QStringLiteral("Filial"), 60)->SetReadOnly(true);
    gridEmpresaFilial->AddColumn(QStringLiteral("Razão_Social"), QStringLiteral("Razão_Social"), 300)->SetReadOnly(true);
    gridEmpresaFilial->AddColumn(QStringLiteral("CGC"), QStringLiteral("CGC"), 140)->SetReadOnly(true);
    columnIncluir = gridEmpresaFilial->AddColumn(QStringLiteral("PARTICIPA_CREDITO_COBRANCA"), QStringLiteral("Incluir"), 70);
    // 1 shows as ticked and 0 as unticked, the same two values the UPDATE writes.
    columnIncluir->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
    // The two unnamed flags are ignored, because the new value is worked out from the record
    // itself.
    gridEmpresaFilial->OnCheckChanging = [this](TColumn *coluna, int linha, bool, bool &permite) {
        if (coluna != columnIncluir)
            return;
        try {
            columnIncluirPropertiesEditValueChanged(linha);
        } catch (...) {
            // The database keeps the previous value, and so does the tick.
            permite = false;
            throw;
        }
    };
}

// An already open query is left as it is, so showing the form again does not read the companies
// anew.
void TF_ParametrosVendaDetalheParticipaCreditoCobranca::FormShow(TObject *Sender)
{
    TCF_Single_FormXE::FormShow(Sender);
    if (!Q_EmpresaFilial->Active())
        Q_EmpresaFilial->Open();
}

void TF_ParametrosVendaDetalheParticipaCreditoCobranca::B_SairClick(TObject *)
{
    Close();
}

// Flips the flag of one row starting from the value the list still holds, so it must run before
// the grid stores the new tick; afterwards it would write the old value back.
void TF_ParametrosVendaDetalheParticipaCreditoCobranca::columnIncluirPropertiesEditValueChanged(int linha)
{
    // Grid rows count from 0 and RecNo from 1, so row 0 is record 1. Moving there makes both the
    // flag and the company code come from the clicked row.
    Q_EmpresaFilial->SetRecNo(linha + 1);
    TField *antes = Q_EmpresaFilial->FieldByName(QStringLiteral("PARTICIPA_CREDITO_COBRANCA"));
    // A null flag counts as 0 and so becomes 1; a stored 1, or another nonzero value, becomes 0.
    const double novo = !antes->IsNull() && antes->AsFloat() != 0 ? 0.0 : 1.0;
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("UPDATE MIRVO_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA = :PARTICIPA"),
              QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO")});
    q.ParamByName(QStringLiteral("PARTICIPA"))->SetAsFloat(novo);
    q.ParamByName(QStringLiteral("CODIGO"))->SetAsFloat(Q_EmpresaFilial->FieldByName(QStringLiteral("Codigo"))->AsFloat());
    q.ExecSQL();
}
