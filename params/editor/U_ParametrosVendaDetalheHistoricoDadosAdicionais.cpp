/*
 * Builds a read-only list of the logged values of one company's DANFE additional data, newest
 * first, and hands the chosen one to a callback. The constructor prepares the query, source and
 * grid but opens nothing, so AbreHistorico must be called to load a company. Double click and the
 * save button share one path, B_GravaClick, which passes the VERSAO text to RetornaVersao and
 * closes the form.
 */
#include "U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"

#include <db/field.h>

#include <U_Global_Library.h>

TF_ParametrosVendaDetalheHistoricoDadosAdicionais::TF_ParametrosVendaDetalheHistoricoDadosAdicionais(TComponent *AOwner)
    : TCF_DetailGridXE(AOwner)
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheHistoricoDadosAdicionais"));
    SetCaption(QStringLiteral("Detalhe Vendas  Histórico Dados Adicionais"));
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 760, 420);
    // Nothing is inserted here, so B_Novo goes; B_Grava returns a version instead of saving.
    B_Novo->SetVisible(false);
    B_Grava->SetCaption(QStringLiteral("&Retornar Observação para o Valor Selecionado"));

    Q_historico = new TFDQuery(this);
    Q_historico->setObjectName(QStringLiteral("Q_historico"));
    Q_historico->SetConnection(ConexaoModulo());
    // The log identifies a record by text, so the key is rebuilt by concatenation: company 12
    // matches the rows whose CHAVE_TABELA is 'CODIGO_EMPRESA: 12'. The space after the colon is
    // part of the match.
    Q_historico->SetSQL({QStringLiteral("SELECT /*PRG 8882*/ L.USUARIO, L.DATA_ALTERACAO, L.VALOR_ATUAL VERSAO"),
                         QStringLiteral("  FROM MIRVO.PARAMETRO_LOG L"),
                         QStringLiteral(" WHERE L.NOME_TABELA = 'MIRVO_VEN.PARAMETROS'"),
                         QStringLiteral("   AND L.NOME_CAMPO = 'DADOS_ADICIONAIS_DANFE'"),
                         QStringLiteral("   AND L.CHAVE_TABELA = 'CODIGO_EMPRESA: ' || :EMPRESA"),
                         QStringLiteral(" ORDER BY L.DATA_ALTERACAO DESC")});
    // The format is set after each opening, when the fields of the result exist; nn means minutes,
    // since mm is the month.
    Q_historico->AfterOpen = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("DATA_ALTERACAO"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    };
    dsHistorico = new TDataSource(this);
    dsHistorico->SetDataSet(Q_historico);

    cxGrid1DBTableView1 = new TDBGrid(this, this);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetAlign(alClient);
    cxGrid1DBTableView1->SetReadOnly(true);
    cxGrid1DBTableView1->SetDataSource(dsHistorico);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 120);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("DATA_ALTERACAO"), QStringLiteral("Data Alteração"), 150);
    cxGrid1DBTableView1->AddColumn(QStringLiteral("VERSAO"), QStringLiteral("Versão Anterior"), 440);
    cxGrid1DBTableView1->OnDblClick = Handler(&TF_ParametrosVendaDetalheHistoricoDadosAdicionais::cxGrid1DBTableView1DblClick);
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::AbreHistorico(const QString &empresa)
{
    Q_historico->Close();
    Q_historico->ParamByName(QStringLiteral("EMPRESA"))->SetAsString(empresa);
    Q_historico->Open();
}

// With a closed or empty list, or no callback set, nothing is returned and the form still closes.
// The inherited save is not called.
void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::B_GravaClick(TObject *)
{
    if (Q_historico->Active() && !Q_historico->IsEmpty() && RetornaVersao)
        RetornaVersao(Q_historico->FieldByName(QStringLiteral("VERSAO"))->AsString());
    Close();
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::cxGrid1DBTableView1DblClick(TObject *Sender)
{
    B_GravaClick(Sender);
}
